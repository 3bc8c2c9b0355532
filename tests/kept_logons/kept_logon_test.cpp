// What a logon keeps and where each secret goes, with the odd but legal values that hosts save and
// restore: braces and doubled braces, quotes, blanks, "=" in values, keywords in odd case, repeated
// keywords, letters beyond the Basic Multilingual Plane. The whole program traces at the highest
// level, and each case checks the trace for its own secrets.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"
#include "tests/support/test_databases.h"

namespace ovdb::logon_testing {
namespace {

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

// One fixed path for the whole program: SetUp gives it to the driver and ExpectNotInTrace reads it
// back. Runs that overlap would share the file.
std::filesystem::path TraceFile() {
  return std::filesystem::temp_directory_path() / "ovdb_kept_logon.log";
}

// The logger is bound at the first start of the driver, so it is set up once for the program.
class TracedProgram : public ::testing::Environment {
 public:
  // Runs before the first test, and so before a test's StartedDriver can bind the logger to other
  // settings. The trace of an earlier run is removed first, because the checks search the whole
  // file.
  void SetUp() override {
    const std::filesystem::path bin =
        std::filesystem::path(std::u16string(platform::ModuleFileName(platform::ThisModule()))).parent_path();
    std::filesystem::remove(TraceFile());
    testing::SetVariable("OVLOGGER_FILE", TraceFile().string());
    // The highest level writes every line that a lower one writes.
    testing::SetVariable("OVLOGGER_LEVEL", "30");
    // Held in a member until TearDown, since the entry has to be there whichever test is the first
    // to start the driver.
    registry_ = std::make_unique<platform::testing::ScopedRegistry>();
    // Appending an empty path adds the closing separator, so the value is a folder name that ends
    // in one.
    registry_->Set(platform::RegistryRoot::LocalMachine, kLoggerKey, u"CommonFiles", (bin / "").u16string());
  }
  void TearDown() override {
    registry_.reset();
    std::filesystem::remove(TraceFile());
  }

 private:
  std::unique_ptr<platform::testing::ScopedRegistry> registry_;
};
// The initialiser runs before main and registers the environment in time. Googletest takes
// ownership of it, so nothing here deletes it.
const auto* const kTraced = ::testing::AddGlobalTestEnvironment(new TracedProgram);

// Searches all that the program has traced so far, not only the lines of the current case. Each
// case therefore needs a password text of its own, such as Zq1 or Zr1; one that an unrelated test
// writes openly would be reported here.
void ExpectNotInTrace(const std::u16string& secret) {
  const std::string trace = ReadFileText(TraceFile().string());
  EXPECT_EQ(trace.find(ToUtf8(secret)), std::string::npos) << ToUtf8(secret) << " in the trace:\n" << trace;
}

// The connection string that SQLDriverConnect received, as the call log writes it.
std::string DriverConnectInput(const std::string& log) {
  // Takes the first connect in the log and returns what stands between "In=" and the next tab:
  // from "In=DSN=x;UID=a" and a tab it gives "DSN=x;UID=a". An empty result means that the log has
  // no such call or no such field.
  const size_t call = log.find("SQLDriverConnect\t");
  if (call == std::string::npos) return {};
  const size_t start = log.find("In=", call);
  if (start == std::string::npos) return {};
  // The 3 skips "In=". If no tab follows, find gives npos and the length is still larger than what
  // is left, so substr runs to the end of the text.
  return log.substr(start + 3, log.find('\t', start) - start - 3);
}

// The pairs of a connection string as an ODBC driver reads them: braces enclose a value, "}}" inside
// them is one "}", and nothing else encloses anything. Keywords in upper case.
std::vector<std::pair<std::string, std::string>> DriverPairs(const std::string& text) {
  // For UID={a}}b};PWD=x the first key is UID; inside the braces "}}" adds one '}' and the next
  // single '}' closes the value, giving a}b. The ';' is skipped, and PWD with x follows as an
  // unbraced pair.
  std::vector<std::pair<std::string, std::string>> pairs;
  size_t at = 0;
  while (at < text.size()) {
    const size_t equals = text.find('=', at);
    // Text without a further '=' makes no pair and ends the reading, so a closing ';' or stray
    // blanks at the end do no harm.
    if (equals == std::string::npos) break;
    std::string key = text.substr(at, equals - at);
    // The cast matters for UTF-8 text: where char is signed, its bytes above 0x7F are negative,
    // and toupper is undefined for such values.
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::string value;
    at = equals + 1;
    if (at < text.size() && text[at] == '{') {
      ++at;
      while (at < text.size()) {
        // The doubled brace has to be tried before the closing one; otherwise a value such as p}}q
        // would end after p. Without a closing brace the value runs to the end of the text.
        if (text[at] == '}') {
          if (at + 1 < text.size() && text[at + 1] == '}') {
            value += '}';
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        value += text[at++];
      }
      // Only a ';' directly after the closing brace is skipped. Other text there becomes the
      // beginning of the next key.
      if (at < text.size() && text[at] == ';') ++at;
    } else {
      // Without an opening brace the next ';' ends the value whatever precedes it, and braces or
      // quotes further in are ordinary characters.
      const size_t end = text.find(';', at);
      value = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
      at = end == std::string::npos ? text.size() : end + 1;
    }
    pairs.emplace_back(key, value);
  }
  return pairs;
}

// Returns each occurrence in order, so comparing with a list of one value also proves that the key
// was sent once. The key must be given in upper case, because DriverPairs raises the keywords.
std::vector<std::string> ValuesOf(const std::string& text, const std::string& key) {
  std::vector<std::string> values;
  for (const auto& [k, v] : DriverPairs(text))
    if (k == key) values.push_back(v);
  return values;
}

// Compares two logons without logging on. The flag is the host's logonFlag, which decides whether
// the password takes part.
DbBool Match(const HostLogon& a, const HostLogon& b, DbBool flag) {
  const DbLogonOptions options{sizeof(DbLogonOptions), flag};
  // Neither answer is 7, so a call that leaves its result unwritten cannot pass for a 0 or a 1.
  DbBool same = 7;
  EXPECT_EQ(DbMatchLogonInfo(a.get(), b.get(), nullptr, nullptr, u"en", &options, &same),
            static_cast<DbResult>(DbErr_NoError));
  return same;
}

// Two logons whose passwords differ are never one when the password takes part, however the
// password is written; a driver that is handed an open connection for the wrong one lets anyone in.
TEST(KeptLogon, APasswordThatDiffersIsNeverMatched) {
  const StartedDriver driver;
  // All that stands before the password is the same on both sides, so only the password can keep
  // the two logons apart.
  const std::u16string front = u"DRIVER={X};SERVER=a;UID=ann;";
  // The pairs differ late on purpose. Cut at the first ';', {a;b} and {a;c} would both read {a;
  // cut at the first '}', {ab}}c} and {ab}}d} would both read ab. The repeated keywords differ
  // once in the first and once in the second value, so a match that looks at one of them alone is
  // caught in one of the rows.
  const struct {
    const char* what;
    std::u16string a;
    std::u16string b;
  } cases[] = {
      {"braced, differing after a ';'", front + u"PWD={a;b}", front + u"PWD={a;c}"},
      {"braced, differing after a doubled brace", front + u"PWD={ab}}c}", front + u"PWD={ab}}d}"},
      {"keyword in lower case", front + u"pwd=one", front + u"pwd=two"},
      {"keyword PASSWORD", front + u"PASSWORD=one", front + u"PASSWORD=two"},
      {"blank before '='", front + u"PWD =one", front + u"PWD =two"},
      {"the keyword repeated, the second differing", front + u"PWD=one;PWD=two",
       front + u"PWD=one;PWD=three"},
      {"the keyword repeated, the first differing", front + u"PWD=two;PWD=one", front + u"PWD=three;PWD=one"},
      {"beyond the plane", front + u"PWD=\U0001F511a", front + u"PWD=\U0001F511b"},
      {"'=' inside", front + u"PWD=a=b", front + u"PWD=a=c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon a;
    a.Text(u"Connection String", c.a);
    HostLogon b;
    b.Text(u"Connection String", c.b);
    EXPECT_EQ(Match(a, b, 1), 0);
  }
}

// The user and the password of a data-source logon under each name the logon reads them by.
TEST(KeptLogon, DataSourceLogonsWithOtherCredentialsAreNotMatched) {
  const StartedDriver driver;
  // Both sides may write the same item under different names, so the names have to be brought
  // together before the values are compared. In the row with the stale user, a reader that let
  // UserId replace User ID would see bob on both sides and find a match.
  const struct {
    const char* what;
    std::vector<std::pair<std::u16string, std::u16string>> a;
    std::vector<std::pair<std::u16string, std::u16string>> b;
  } cases[] = {
      {"password under PWD",
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"Password", u"pw"}},
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"PWD", u"other"}}},
      {"user under UID",
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"Password", u"pw"}},
       {{u"DSN", u"sales"}, {u"UID", u"bob"}, {u"Password", u"pw"}}},
      {"a stale legacy user beside the current one",
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"UserId", u"bob"}, {u"Password", u"pw"}},
       {{u"DSN", u"sales"}, {u"User ID", u"bob"}, {u"Password", u"pw"}}},
      {"the data source's own settings",
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"Password", u"pw"}, {u"UseDSNProperties", u"true"}},
       {{u"DSN", u"sales"}, {u"User ID", u"ann"}, {u"Password", u"other"}, {u"UseDSNProperties", u"true"}}},
      {"a file DSN",
       {{u"FILEDSN", u"/x/sales.dsn"}, {u"User ID", u"ann"}, {u"Password", u"pw"}},
       {{u"FILEDSN", u"/x/sales.dsn"}, {u"User ID", u"ann"}, {u"Password", u"other"}}},
      {"a password beside a typed connection string",
       {{u"Connection String", u"DSN=sales;UID=ann"}, {u"Password", u"pw"}},
       {{u"Connection String", u"DSN=sales;UID=ann"}, {u"Password", u"other"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon a;
    for (const auto& [name, value] : c.a) a.Text(name, value);
    HostLogon b;
    for (const auto& [name, value] : c.b) b.Text(name, value);
    EXPECT_EQ(Match(a, b, 1), 0);
  }
}

// logonFlag is a boolean of the host: any value but 0 is true.
TEST(KeptLogon, EveryTrueLogonFlagComparesThePassword) {
  const StartedDriver driver;
  HostLogon a;
  a.Text(u"DSN", u"sales").Text(u"User ID", u"ann").Text(u"Password", u"pw");
  HostLogon b;
  b.Text(u"DSN", u"sales").Text(u"User ID", u"ann").Text(u"Password", u"other");
  // The passwords differ, so the answer must be 0 for each flag. A test for exactly 1 would handle
  // the first value and leave the password out for the other three.
  for (const DbBool flag : {DbBool{1}, DbBool{2}, DbBool{255}, static_cast<DbBool>(-1)}) {
    SCOPED_TRACE(std::to_string(flag));
    EXPECT_EQ(Match(a, b, flag), 0);
  }
}

// Each typed string reaches the driver with the password the host wrote, and neither the display
// name nor the trace shows any of it.
TEST(KeptLogon, TypedStringsKeepTheirPasswordToThemselves) {
  const StartedDriver driver;
  const std::u16string start = u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};UID=ann;";
  // The secret is the piece that a wrong reading would let out. PWD={Qa1}};Zq1} is the one
  // password Qa1};Zq1, and a reader that stops at the first '}' leaves Zq1 standing outside.
  // Quotes do not enclose anything in these strings, so in PWD="Zq11;Zq12" the text Zq12 falls
  // outside the value, yet it must not show either.
  const struct {
    std::u16string pairs;
    std::u16string secret;  // a piece of the password that must show nowhere
  } cases[] = {
      {u"PWD={Qa1}};Zq1}", u"Zq1"},  {u"PWD={Qa2}};Zq2}", u"Qa2"},    {u"Pwd = Zq3", u"Zq3"},
      {u"PASSWORD={Zq4;x}", u"Zq4"}, {u"PWD=Zq5;PWD=Zq6", u"Zq5"},    {u"PWD=Zq5;PWD=Zq6", u"Zq6"},
      {u"PASSWD=Zq7", u"Zq7"},       {u"PWD=\U0001F511Zq8", u"Zq8"},  {u"PWD=a=Zq9", u"Zq9"},
      {u"PWD={ Zq10 }", u"Zq10"},    {u"PWD=\"Zq11;Zq12\"", u"Zq12"}, {u"PWD='Zq13;Zq14'", u"Zq14"},
      {u"PWD=Zq15}", u"Zq15"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.pairs));
    // The log's path goes into the connection string as Log=, which is how the calls of this logon
    // come to be written where the test reads them.
    const CallLog log("kept_typed.log");
    HostLogon logon;
    logon.Text(u"Connection String", start + c.pairs + u";Log=" + log.Path());
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_EQ(name.find(c.secret), std::u16string::npos) << ToUtf8(name);
    // The completed logon logs on again and sends the same string.
    const std::string first = DriverConnectInput(log.Text());
    // The completed logon still carries the first path in its string, so the second log needs the
    // same name to receive the calls. What the first logon sent has been taken out before this.
    const CallLog again("kept_typed.log");
    const LogonAnswer second = LogOn(answer.completed);
    EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
    EXPECT_EQ(DriverConnectInput(again.Text()), first);
    ExpectNotInTrace(c.secret);
  }
}

// A data-source logon with values that must be braced: the driver reads back exactly what the host
// gave, and the completed logon logs on again with the same.
TEST(KeptLogon, DataSourceValuesArriveWhole) {
  const StartedDriver driver;
  // Each row has something that would be lost or misread without braces or their doubling: a
  // closing brace, an opening brace in front, blanks at the ends, '=' or ';'. Others hold letters
  // that take two UTF-16 units, and quotes that belong to the password.
  const struct {
    std::u16string user;
    std::u16string password;
  } cases[] = {
      {u"a}b", u"p}}q;Zr1"},
      {u"{ann}", u"{Zr2}"},
      {u" ann", u" Zr3 "},
      {u"ann=1", u"=Zr4="},
      {u"\U0001D4B3ann", u"Zr5\U0001F511"},
      {u"ann", u"Zr6}"},
      {u"ann", u"}Zr7"},
      {u"ann;x", u"\"Zr8\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.user + u" / " + c.password));
    const CallLog log("kept_dsn.log");
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
        .Text(u"User ID", c.user)
        .Text(u"Password", c.password)
        .Text(u"Log", log.Path());
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::string sent = DriverConnectInput(log.Text());
    // Compares the values as DriverPairs reads them and not the raw text, so the user a}b may
    // arrive as {a}}b}. The keywords must each occur once.
    EXPECT_EQ(ValuesOf(sent, "UID"), std::vector<std::string>{ToUtf8(c.user)}) << sent;
    EXPECT_EQ(ValuesOf(sent, "PWD"), std::vector<std::string>{ToUtf8(c.password)}) << sent;
    // The completed logon holds the plain values, without the braces that the connection string
    // needed. Braces kept here would be wrapped again at the next logon.
    EXPECT_EQ(PropertyText(answer.completed->properties, u"User ID"), c.user);
    EXPECT_EQ(PropertyText(answer.completed->properties, u"Password"), c.password);
    const CallLog again("kept_dsn.log");
    const LogonAnswer second = LogOn(answer.completed);
    EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
    // This time the whole strings are compared, since the second logon has to write the same text
    // and not just the same values.
    EXPECT_EQ(DriverConnectInput(again.Text()), sent);
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_EQ(name.find(c.password), std::u16string::npos) << ToUtf8(name);
    ExpectNotInTrace(c.password);
  }
}

// A logon that fails tells why without the password.
TEST(KeptLogon, FailuresNameNoPassword) {
  const StartedDriver driver;
  const std::u16string start = u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};";
  // The brace of the user never closes, then that of the password; the third has text after its
  // closing brace, and the last names a data source that does not exist. In the first row the
  // password is well formed and the fault lies elsewhere, so a message that quotes the string
  // around the fault could still show it.
  const struct {
    std::u16string text;
    std::u16string secret;
  } cases[] = {
      {start + u"PWD=Zs1;UID={unclosed", u"Zs1"},
      {start + u"UID=ann;PWD={Zs2", u"Zs2"},
      {start + u"PWD={Zs3}x;UID=a", u"Zs3"},
      {u"DSN=no_such_source_anywhere;PWD=Zs4", u"Zs4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    HostLogon logon;
    logon.Text(u"Connection String", c.text);
    const LogonAnswer answer = LogOn(logon.get());
    // Any failure will do. What counts is that a reason is given and that the password is in
    // neither the reason nor the trace.
    EXPECT_NE(answer.result, static_cast<DbResult>(DbErr_NoError));
    EXPECT_FALSE(answer.ErrorTexts().empty());
    EXPECT_EQ(answer.AllErrorText().find(c.secret), std::u16string::npos) << ToUtf8(answer.AllErrorText());
    ExpectNotInTrace(c.secret);
  }
}

// A file DSN as the host's users save them: the driver reads each value whole.
TEST(KeptLogon, FileDsnValuesArriveWhole) {
  const StartedDriver driver;
  const std::string folder = Setting("OVDB_TEST_SCRIPTED_FOLDER");
  // In the file each line holds one key, so ';' and braces have no special meaning. The user is
  // fa;fb, and the password is the text {Zf1}};Zf2} with its braces.
  const std::string body_tail = "UID=fa;fb\nPWD={Zf1}};Zf2}\nDescription=x=y\n";
  // The rows differ only in the section line and the encoding of the file; the same keys follow
  // and the same values are expected. With both switches false the bytes are written as they stand
  // in head.
  const struct {
    const char* what;
    std::string head;  // the bytes before the keys
    bool utf16le;
    bool utf16be;
  } cases[] = {
      {"plain", "[ODBC]\n", false, false},
      {"UTF-8 with its mark", "\xEF\xBB\xBF[ODBC]\n", false, false},
      {"a note after the section", "[ODBC] ; saved by hand\n", false, false},
      {"lower-case section", "[odbc]\n", false, false},
      {"UTF-16 little-endian", "[ODBC]\r\n", true, false},
      {"UTF-16 big-endian", "[ODBC]\r\n", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CallLog log("kept_file.log");
    std::string text = c.head;
    text.append("DRIVER=")
        .append(Setting("OVDB_TEST_SCRIPTED_DRIVER"))
        .append("\nScriptFolder=")
        .append(folder);
    text.append("\nLog=").append(ToUtf8(log.Path())).append("\n").append(body_tail);
    std::string bytes = text;
    if (c.utf16le || c.utf16be) {
      // The byte order mark comes first and then two bytes for each unit: '[' is 0x5B and becomes
      // 5B 00 in little-endian and 00 5B in big-endian order.
      bytes = c.utf16le ? "\xFF\xFE" : "\xFE\xFF";
      for (const char16_t unit : ToUtf16(text)) {
        const char lo = static_cast<char>(unit & 0xFF);
        const char hi = static_cast<char>(unit >> 8);
        // A string made from the two characters keeps the zero byte that each ASCII letter has
        // here; appended as a C string, the text would end at it.
        bytes += c.utf16le ? std::string{lo, hi} : std::string{hi, lo};
      }
    }
    const std::string path = folder + "/kept_logon.dsn";
    // Binary mode keeps Windows from adding a carriage return byte, which would shift the byte
    // pairs of the UTF-16 files. The stream is a temporary and closes at the end of the statement,
    // so the file is complete before the logon opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    HostLogon logon;
    logon.Text(u"FILEDSN", HostPath(path));
    const LogonAnswer answer = LogOn(logon.get());
    // Removed before the assertion below can leave the test, so a failed logon leaves no file in
    // the scripted folder.
    std::remove(path.c_str());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::string sent = DriverConnectInput(log.Text());
    EXPECT_EQ(ValuesOf(sent, "UID"), std::vector<std::string>{"fa;fb"}) << sent;
    // The password reads back with its own braces, so the connection string had to wrap it once
    // more, for example as {{Zf1}}}};Zf2}}}. Passed on as it stands in the file, it would be read
    // as Zf1};Zf2.
    EXPECT_EQ(ValuesOf(sent, "PWD"), std::vector<std::string>{"{Zf1}};Zf2}"}) << sent;
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_EQ(name.find(u"Zf"), std::u16string::npos) << ToUtf8(name);
    ExpectNotInTrace(u"Zf1");
    ExpectNotInTrace(u"Zf2");
  }
}

// A saved logon reopened in the dialog and confirmed unchanged is the same logon as the saved one.
TEST(KeptLogon, ASavedLogonReopenedInTheDialogLogsOnTheSame) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  // With ownSettings true the logon also switches on UseDSNProperties; the user and password must
  // survive the dialog in that case too.
  const struct {
    const char* what;
    std::u16string user;
    std::u16string password;
    bool ownSettings;
  } cases[] = {
      {"plain", u"ann", u"Zd1", false},
      {"braces and ';'", u"a}b;c", u"{Zd2}};x", false},
      {"blanks and '='", u" a=b ", u" Zd3= ", false},
      {"beyond the plane", u"\U0001D4B3", u"\U0001F511Zd4", false},
      {"the data source's own settings", u"a'b", u"Zd5\"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon saved;
    saved.Text(u"DSN", dsn).Text(u"User ID", c.user).Text(u"Password", c.password);
    if (c.ownSettings) saved.Boolean(u"UseDSNProperties", true);
    const LogonAnswer first = LogOn(saved.get());
    ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(first.AllErrorText());

    // Receives a tree of its own, which the test has to give back with DbFreeLogonInfo. The inner
    // block below ends the second answer before that happens.
    DbLogonInfo* dialog = nullptr;
    ASSERT_EQ(DbFetchLogonUIInfo(nullptr, first.completed, nullptr, u"en", &dialog), 0u);
    ASSERT_NE(dialog, nullptr);
    {
      const LogonAnswer second = LogOn(dialog);
      ASSERT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
      // Compares the completed properties of both logons as a whole, so a property that the dialog
      // dropped, added or changed shows up, not only the user and the password.
      EXPECT_EQ(DescribeProperties(second.completed->properties),
                DescribeProperties(first.completed->properties));
      const DbLogonOptions options{sizeof(DbLogonOptions), 1};
      DbBool same = 7;
      // The dialog has been neither edited nor completed here, and the password takes part because
      // the option is 1. A dialog that had lost the password or altered a brace would give 0.
      EXPECT_EQ(DbMatchLogonInfo(first.completed, dialog, nullptr, nullptr, u"en", &options, &same), 0u);
      EXPECT_EQ(same, 1);
    }
    DbFreeLogonInfo(dialog);
    ExpectNotInTrace(c.password);
  }
}

// A saved logon whose account stands under the short names that the logon also reads: reopened in
// the dialog it still carries them.
TEST(KeptLogon, ShortNamesSurviveTheDialog) {
  const StartedDriver driver;
  const CallLog log("kept_short.log");
  HostLogon saved;
  // UID and PWD are names of host properties here, not keywords of a typed string. The driver must
  // still get both.
  saved.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
      .Text(u"UID", u"ann")
      .Text(u"PWD", u"Zj1")
      .Text(u"Log", log.Path());
  const LogonAnswer first = LogOn(saved.get());
  ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(first.AllErrorText());
  const std::string sent = DriverConnectInput(log.Text());
  EXPECT_EQ(ValuesOf(sent, "UID"), std::vector<std::string>{"ann"}) << sent;
  EXPECT_EQ(ValuesOf(sent, "PWD"), std::vector<std::string>{"Zj1"}) << sent;
  DbLogonInfo* dialog = nullptr;
  ASSERT_EQ(DbFetchLogonUIInfo(nullptr, first.completed, nullptr, u"en", &dialog), 0u);
  // The dialog shows the account under the long names, so the values given as UID and PWD must
  // have moved there.
  EXPECT_EQ(PropertyText(dialog->properties, u"User ID"), u"ann");
  EXPECT_EQ(PropertyText(dialog->properties, u"Password"), u"Zj1");
  DbFreeLogonInfo(dialog);
  ExpectNotInTrace(u"Zj1");
}

// Host property names in another case and switches as numbers reach the driver as the host meant.
TEST(KeptLogon, NamesInOtherCaseAndSwitchesAsNumbers) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  {
    const CallLog log("kept_case.log");
    HostLogon logon;
    logon.Text(u"dsn", dsn).Text(u"user id", u"ann").Text(u"PASSWORD", u"Zc1").Text(u"Log", log.Path());
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::string sent = DriverConnectInput(log.Text());
    EXPECT_EQ(ValuesOf(sent, "UID"), std::vector<std::string>{"ann"}) << sent;
    EXPECT_EQ(ValuesOf(sent, "PWD"), std::vector<std::string>{"Zc1"}) << sent;
    // The calls of this logon go to the same log; the first connect string was read out before it.
    const LogonAnswer again = LogOn(answer.completed);
    EXPECT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
  }
}

// Looks only at the list's own entries, not at their children, and compares names with their case.
// The first entry of that name decides. A missing one and one that is not a boolean both give no
// value, which equals neither true nor false, so a switch that stayed a number fails the
// comparison.
std::optional<bool> TopLevelBoolean(const DbPropertyCollection* collection, std::u16string_view name) {
  if (!collection) return std::nullopt;
  for (uint32_t i = 0; i < collection->count; ++i) {
    const DbProperty* property = collection->items[i];
    if (!property || !property->name || name != property->name) continue;
    const TypedValue* value = property->value;
    // The data pointer carries no type, so the value's own type has to be checked before the cast.
    if (!value || value->valueType != DbValueType_Boolean || !value->data) return std::nullopt;
    return *static_cast<const DbBool*>(value->data) != 0;
  }
  return std::nullopt;
}

// The data source's own settings switched on by a number: the logon, the reopened dialog, the
// completed logon and the match read it alike.
TEST(KeptLogon, UseDsnPropertiesAsANumber) {
  const StartedDriver driver;
  // The value is held in 64 bits and wide chooses the property that is made from it. The row with
  // 2 shows that any number other than 0 switches on, not just 1.
  const struct {
    const char* what;
    int64_t value;
    bool wide;
    bool on;
  } cases[] = {
      {"32-bit 1", 1, false, true}, {"32-bit 0", 0, false, false}, {"32-bit 2", 2, false, true},
      {"64-bit 1", 1, true, true},  {"64-bit 0", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CallLog log("kept_switch.log");
    HostLogon saved;
    saved.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"Log", log.Path());
    if (c.wide)
      saved.Int64(u"UseDSNProperties", c.value);
    else
      saved.Int32(u"UseDSNProperties", static_cast<int32_t>(c.value));
    DbLogonInfo* dialog = nullptr;
    ASSERT_EQ(DbFetchLogonUIInfo(nullptr, saved.get(), nullptr, u"en", &dialog), 0u);
    EXPECT_EQ(TopLevelBoolean(dialog->properties, u"UseDSNProperties"), c.on) << "the reopened dialog";
    DbFreeLogonInfo(dialog);
    const LogonAnswer answer = LogOn(saved.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(TopLevelBoolean(answer.completed->properties, u"UseDSNProperties"), c.on)
        << "the completed logon";
    // Covers both directions in one check: switched on, the log must hold no SQLDriverConnect;
    // switched off, it must hold one. So the switch has to change the call itself and not just the
    // stored property.
    EXPECT_EQ(log.Text().find("SQLDriverConnect") == std::string::npos, c.on) << log.Text();
    // The same logon with a true boolean in place of the number. A match that compared type or raw
    // value would see 1 and true, or 2 and true, as different.
    HostLogon asBoolean;
    asBoolean.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"Log", log.Path());
    asBoolean.Boolean(u"UseDSNProperties", c.on);
    EXPECT_EQ(Match(saved, asBoolean, 1), 1);
  }
}

// Legacy names beside current ones on both roads: a current property with text wins, the legacy one
// fills in for an empty one.
TEST(KeptLogon, LegacyNamesGiveWayToCurrentOnes) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  // In the row with the empty database the legacy value "stale" is the expected one; in the others
  // it must vanish behind cur_db or cur_srv.
  const struct {
    const char* what;
    std::u16string current;
    std::u16string legacy;
    std::u16string currentValue;
    std::vector<const char*> keys;  // that the string the driver gets may carry it under
    const char* expected;
  } cases[] = {
      {"database", u"Database", u"PreQEDatabaseName", u"cur_db", {"DATABASE", "DB"}, "cur_db"},
      {"empty database", u"Database", u"PreQEDatabaseName", u"", {"DATABASE", "DB"}, "stale"},
      {"server", u"Server", u"PreQEServerName", u"cur_srv", {"SERVER", "SRVR"}, "cur_srv"},
  };
  for (const bool typed : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(typed ? "typed string, " : "data source, ") + c.what);
      const CallLog log("kept_legacy.log");
      HostLogon logon;
      if (typed)
        logon.Text(u"Connection String", u"DSN=" + dsn + u";Log=" + log.Path());
      else
        logon.Text(u"DSN", dsn).Text(u"Log", log.Path());
      logon.Text(u"User ID", u"ann").Text(u"Password", u"pw");
      logon.Text(c.current, c.currentValue).Text(c.legacy, u"stale");
      const LogonAnswer answer = LogOn(logon.get());
      ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
      const std::string sent = DriverConnectInput(log.Text());
      // Values are gathered from each permitted keyword, so the string may use DATABASE or DB.
      // Comparing with a list of one value fails if both are sent, or if the legacy value travels
      // beside the current one.
      std::vector<std::string> values;
      for (const char* key : c.keys)
        for (const std::string& value : ValuesOf(sent, key)) values.push_back(value);
      EXPECT_EQ(values, std::vector<std::string>{c.expected}) << sent;
      EXPECT_EQ(PropertyText(answer.completed->properties, c.current), ToUtf16(c.expected));
      // No value means that the legacy property itself is gone. If it stayed, the completed logon
      // would carry two values for one setting into the next logon.
      EXPECT_EQ(PropertyText(answer.completed->properties, c.legacy), std::nullopt);
    }
  }
}

// A legacy user beside a current one on the road of a typed string, where the match renames legacy
// names too: the current name decides.
TEST(KeptLogon, TheMatchReadsTheCurrentUserOverALegacyOne) {
  const StartedDriver driver;
  // If the legacy UserId replaced User ID, this logon would read as bob and match b. It must read
  // as ann.
  HostLogon a;
  a.Text(u"Connection String", u"DSN=sales")
      .Text(u"User ID", u"ann")
      .Text(u"UserId", u"bob")
      .Text(u"Password", u"pw");
  HostLogon b;
  b.Text(u"Connection String", u"DSN=sales").Text(u"User ID", u"bob").Text(u"Password", u"pw");
  EXPECT_EQ(Match(a, b, 1), 0);
  // Has the same current user and no legacy one. A match of 1 shows that the stale name is ignored
  // and not counted as a difference, which the 0 above could not tell.
  HostLogon c;
  c.Text(u"Connection String", u"DSN=sales").Text(u"User ID", u"ann").Text(u"Password", u"pw");
  EXPECT_EQ(Match(a, c, 1), 1);
}

// A password of the host beside a typed string that has its own: the driver gets one password, and
// a logon with another password beside the same string is another logon.
TEST(KeptLogon, APasswordBesideATypedStringTakesPartInTheMatch) {
  const StartedDriver driver;
  const std::u16string start = u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};UID=ann";
  const CallLog log("kept_beside.log");
  HostLogon logon;
  logon.Text(u"Connection String", start + u";Log=" + log.Path()).Text(u"Password", u"Zb1");
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  const std::string sent = DriverConnectInput(log.Text());
  HostLogon other;
  other.Text(u"Connection String", start + u";Log=" + log.Path()).Text(u"Password", u"Zb2");
  // Whether the driver gets the password from beside the string is left open; if it does, another
  // password there must make another logon.
  if (sent.find("Zb1") != std::string::npos) {
    EXPECT_EQ(Match(logon, other, 1), 0) << "the password was sent: " << sent;
  }
  EXPECT_EQ(ServerName(answer.server).value_or(u"").find(u"Zb1"), std::u16string::npos);
  // A typed string with a password of its own and another beside it: the driver gets one of them,
  // and a logon that differs in the other is another logon whenever the driver could take that one.
  {
    const CallLog both("kept_both.log");
    HostLogon twice;
    // Zb3 is in the string and Zb4 stands beside it. Of the two variants below, one changes only
    // the password beside it, to Zb5, and the other only the typed one, to Zb6.
    twice.Text(u"Connection String", start + u";PWD=Zb3;Log=" + both.Path()).Text(u"Password", u"Zb4");
    const LogonAnswer answerTwice = LogOn(twice.get());
    ASSERT_EQ(answerTwice.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answerTwice.AllErrorText());
    const std::string sentTwice = DriverConnectInput(both.Text());
    const std::vector<std::string> passwords = ValuesOf(sentTwice, "PWD");
    // Two PWD pairs would leave it to the driver which one counts, and the comparisons below could
    // not tell which password opened the connection.
    EXPECT_EQ(passwords.size(), 1u) << sentTwice;
    HostLogon otherBeside;
    otherBeside.Text(u"Connection String", start + u";PWD=Zb3;Log=" + both.Path()).Text(u"Password", u"Zb5");
    HostLogon otherTyped;
    otherTyped.Text(u"Connection String", start + u";PWD=Zb6;Log=" + both.Path()).Text(u"Password", u"Zb4");
    // Only the password that was sent has to separate the logons. If Zb4 went out, the variant
    // with Zb5 beside the string must differ; if Zb3 did, the variant with Zb6 typed must.
    for (const std::string& password : passwords) {
      if (password == "Zb4") {
        EXPECT_EQ(Match(twice, otherBeside, 1), 0) << sentTwice;
      }
      if (password == "Zb3") {
        EXPECT_EQ(Match(twice, otherTyped, 1), 0) << sentTwice;
      }
    }
    EXPECT_EQ(ServerName(answerTwice.server).value_or(u"").find(u"Zb"), std::u16string::npos);
  }
  ExpectNotInTrace(u"Zb1");
}

// A trusted switch given as a number sends no user or password, as the boolean does.
TEST(KeptLogon, TrustedSwitchAsANumber) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  for (const bool typed : {true, false}) {
    SCOPED_TRACE(typed ? "typed string" : "data source");
    const CallLog log("kept_trusted.log");
    HostLogon logon;
    if (typed)
      logon.Text(u"Connection String", u"DSN=" + dsn + u";Log=" + log.Path());
    else
      logon.Text(u"DSN", dsn).Text(u"Log", log.Path());
    logon.Text(u"User ID", u"DOMAIN\\me").Text(u"Password", u"Zt1").Int32(u"Trusted_Connection", 1);
    // The result of the logon is not checked, for only the fate of the password matters here. If
    // no connect was made, the string below is empty and meets the condition as well.
    const LogonAnswer answer = LogOn(logon.get());
    const std::string sent = DriverConnectInput(log.Text());
    EXPECT_EQ(sent.find("Zt1"), std::string::npos) << sent;
    ExpectNotInTrace(u"Zt1");
  }
}

// A saved typed string reopened in the dialog: it logs on with the same string, and a dialog is
// never matched to a logon with another password.
TEST(KeptLogon, ATypedStringReopenedInTheDialog) {
  const StartedDriver driver;
  const std::u16string start = u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};UID=ann;";
  // The plain password and its place in the string are two different texts. The second one,
  // {Zg2}};x, has two closing braces, and its form in the string doubles both and adds an outer
  // pair, which gives {{Zg2}}}};x}.
  for (const std::u16string& password : {std::u16string(u"Zg1"), std::u16string(u"{Zg2}};x")}) {
    SCOPED_TRACE(ToUtf8(password));
    const CallLog log("kept_dialog_typed.log");
    const std::u16string typed =
        start + u"PWD=" + (password.front() == u'{' ? u"{{Zg2}}}};x}" : password) + u";Log=" + log.Path();
    HostLogon saved;
    saved.Text(u"Connection String", typed);
    const LogonAnswer first = LogOn(saved.get());
    ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(first.AllErrorText());
    const std::string sent = DriverConnectInput(log.Text());
    DbLogonInfo* dialog = nullptr;
    ASSERT_EQ(DbFetchLogonUIInfo(nullptr, first.completed, nullptr, u"en", &dialog), 0u);
    {
      // Both the saved string and the dialog carry the path of the first log, so the new log takes
      // the same name. The block ends it, together with the second answer, before the dialog is
      // matched and freed.
      const CallLog again("kept_dialog_typed.log");
      const LogonAnswer second = LogOn(dialog);
      ASSERT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
      EXPECT_EQ(DriverConnectInput(again.Text()), sent);
      const std::u16string name = ServerName(second.server).value_or(u"(failed)");
      EXPECT_EQ(name.find(u"Zg"), std::u16string::npos) << ToUtf8(name);
    }
    HostLogon other;
    other.Text(u"Connection String", start + u"PWD=Zg9;Log=" + log.Path());
    const DbLogonOptions options{sizeof(DbLogonOptions), 1};
    DbBool same = 7;
    EXPECT_EQ(DbMatchLogonInfo(dialog, other.get(), nullptr, nullptr, u"en", &options, &same), 0u);
    EXPECT_EQ(same, 0);
    // The result still holds 0 from the call before, so this call has to write the 1 itself. The
    // dialog is equal to the logon it was made from, which shows that the 0 came from the password
    // and not from the form of the tree.
    EXPECT_EQ(DbMatchLogonInfo(dialog, first.completed, nullptr, nullptr, u"en", &options, &same), 0u);
    EXPECT_EQ(same, 1);
    DbFreeLogonInfo(dialog);
    ExpectNotInTrace(u"Zg");
  }
}

// A dialog tree filled with one password is not the logon of another password.
TEST(KeptLogon, ADialogTreeIsNotMatchedToAnotherPassword) {
  const StartedDriver driver;
  HostLogon saved;
  saved.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"User ID", u"ann").Text(u"Password", u"Zh1");
  // The tree is filled from the host's properties directly, without a logon in between.
  DbLogonInfo* dialog = nullptr;
  ASSERT_EQ(DbFetchLogonUIInfo(nullptr, saved.get(), nullptr, u"en", &dialog), 0u);
  HostLogon other;
  other.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"User ID", u"ann").Text(u"Password", u"Zh2");
  const DbLogonOptions options{sizeof(DbLogonOptions), 1};
  DbBool same = 7;
  EXPECT_EQ(DbMatchLogonInfo(dialog, other.get(), nullptr, nullptr, u"en", &options, &same), 0u);
  EXPECT_EQ(same, 0);
  // Asked in both orders, because only one of the two sides is a dialog tree and its password has
  // to be found on whichever side it stands.
  EXPECT_EQ(DbMatchLogonInfo(other.get(), dialog, nullptr, nullptr, u"en", &options, &same), 0u);
  EXPECT_EQ(same, 0);
  // The counterpart: the same tree matches the logon that filled it, so the two zeros above are
  // owed to Zh2 and not to the tree's different shape.
  EXPECT_EQ(DbMatchLogonInfo(dialog, saved.get(), nullptr, nullptr, u"en", &options, &same), 0u);
  EXPECT_EQ(same, 1);
  DbFreeLogonInfo(dialog);
}

// A key given twice names two logons when either value differs: the match cannot know which one a
// driver takes.
TEST(KeptLogon, RepeatedKeysThatDifferAreNotMatched) {
  const StartedDriver driver;
  // A reader that took only the first value would find each pair equal, for the first values
  // agree. In the rows with flag 0 the difference must count although the password is left out;
  // the user row has equal passwords, so only the user can separate it.
  const struct {
    const char* what;
    std::u16string a;
    std::u16string b;
    DbBool flag;
  } cases[] = {
      {"user", u"DSN=s;UID=ann;UID=bob;PWD=pw", u"DSN=s;UID=ann;UID=carl;PWD=pw", 1},
      {"database", u"DSN=s;DATABASE=a;DATABASE=b", u"DSN=s;DATABASE=a;DATABASE=c", 0},
      {"database in another case", u"DSN=s;DATABASE=a;database=b", u"DSN=s;DATABASE=a;database=c", 0},
      {"data source", u"DSN=s;DSN=t", u"DSN=s;DSN=u", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon a;
    a.Text(u"Connection String", c.a);
    HostLogon b;
    b.Text(u"Connection String", c.b);
    EXPECT_EQ(Match(a, b, c.flag), 0);
  }
}

// Texts that no reader should trip on: a lone surrogate and a very long password.
TEST(KeptLogon, BrokenAndLongPasswords) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  std::u16string lone = u"Zl1";
  // A high surrogate followed by an ordinary x forms no pair, so the password is not well-formed
  // UTF-16. The pieces around it are plain, and the checks look for Zl.
  lone += static_cast<char16_t>(0xD83D);
  lone += u"x";
  const std::u16string longOne = u"Zl2" + std::u16string(100000, u'q');
  for (const std::u16string& password : {lone, longOne}) {
    // Names the case by its length, 5 or 100003, since printing the password itself would swamp
    // the message.
    SCOPED_TRACE(password.size());
    for (const bool typed : {false, true}) {
      HostLogon logon;
      if (typed)
        logon.Text(u"Connection String",
                   (u"DSN=" + dsn).append(u";UID=ann;PWD={").append(password).append(u"}"));
      else
        logon.Text(u"DSN", dsn).Text(u"User ID", u"ann").Text(u"Password", password);
      const LogonAnswer answer = LogOn(logon.get());
      EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
      // The expectation above has already recorded the failure. The rest needs a completed logon,
      // and the remaining combinations should still run.
      if (answer.result != DbErr_NoError) continue;
      const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
      EXPECT_EQ(name.find(u"Zl"), std::u16string::npos) << ToUtf8(name.substr(0, 200));
      const LogonAnswer again = LogOn(answer.completed);
      EXPECT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
      // Only the data-source logon has a Password property to compare; the typed one carries it
      // inside its string. The comparison is unit for unit, so the lone surrogate must not have
      // been replaced on the way.
      if (!typed) {
        EXPECT_EQ(PropertyText(answer.completed->properties, u"Password"), password);
      }
    }
  }
  ExpectNotInTrace(u"Zl1");
  ExpectNotInTrace(u"Zl2");
}

// A host's slips in the records it hands in: a property without a name or a value, a value without
// data, of another kind or another type than it says, a hole in the list. Each export answers and
// crashes on none.
TEST(KeptLogon, SlippedRecordsAreAnsweredNotFollowed) {
  const StartedDriver driver;
  // The records are built by hand because HostLogon is meant for well-formed ones. These strings
  // and the number are variables since the records point at writable data, and they have to
  // outlive each logon that refers to them.
  std::u16string dsnName = u"DSN";
  std::u16string dsnValue = Setting16("OVDB_TEST_SCRIPTED_DSN");
  std::u16string passwordName = u"Password";
  std::u16string passwordValue = u"Zx1";
  int32_t number = 5;
  // Each row breaks one thing. A property and its value each state a type, and two rows let them
  // disagree: in one the property says text and the value is the number 5, in the other it is the
  // reverse.
  const struct {
    const char* what;
    bool nullName;
    bool nullValue;
    bool nullData;
    bool hole;
    uint32_t kind;
    uint32_t declaredType;  // the property's valueType
    uint32_t valueType;     // the value's own
  } cases[] = {
      {"no name", true, false, false, false, TypedValueKind_Scalar, DbValueType_String, DbValueType_String},
      {"no value", false, true, false, false, TypedValueKind_Scalar, DbValueType_String, DbValueType_String},
      {"no data", false, false, true, false, TypedValueKind_Scalar, DbValueType_String, DbValueType_String},
      {"a list", false, false, false, false, TypedValueKind_List, DbValueType_String, DbValueType_String},
      {"a number where text is said", false, false, false, false, TypedValueKind_Scalar, DbValueType_String,
       DbValueType_Int32},
      {"text where a number is said", false, false, false, false, TypedValueKind_Scalar, DbValueType_Int32,
       DbValueType_String},
      {"a hole in the list", false, false, false, true, TypedValueKind_Scalar, DbValueType_String,
       DbValueType_String},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The data source stays intact in each row, so the exports get past it and meet the broken
    // password.
    TypedValue dsnTyped{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, dsnValue.data()};
    DbProperty dsn{};
    dsn.size = sizeof(DbProperty);
    dsn.name = dsnName.data();
    dsn.valueType = DbValueType_String;
    dsn.value = &dsnTyped;
    // The slipped property is the password, in each of the ways.
    const bool textData = c.valueType == DbValueType_String;
    // A list is a list of one text.
    TypedValue element{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, passwordValue.data()};
    TypedValue* elements[] = {&element};
    ValueList list{sizeof(ValueList), 1, elements};
    // Follows the type that the value itself states, not the one declared by the property. The
    // value thus describes its data truthfully, and only the property contradicts it.
    void* data = textData ? static_cast<void*>(passwordValue.data()) : &number;
    if (c.kind == TypedValueKind_List) data = &list;
    TypedValue slippedValue{sizeof(TypedValue), c.kind, c.valueType, c.nullData ? nullptr : data};
    DbProperty slipped{};
    slipped.size = sizeof(DbProperty);
    slipped.name = c.nullName ? nullptr : passwordName.data();
    slipped.valueType = c.declaredType;
    slipped.value = c.nullValue ? nullptr : &slippedValue;
    // With a hole the list is data source, null, password; the intact password after the null
    // shows whether reading goes on past it. Without a hole the password would stand there twice,
    // so the last entry is dropped.
    std::vector<DbProperty*> items{&dsn, c.hole ? nullptr : &slipped, &slipped};
    if (!c.hole) items.pop_back();
    // Points into the vector, which must not grow after this.
    DbPropertyCollection collection{sizeof(DbPropertyCollection), static_cast<uint32_t>(items.size()),
                                    items.data()};
    DbLogonInfo logon{};
    logon.size = sizeof(DbLogonInfo);
    logon.properties = &collection;

    {
      LogonAnswer answer;
      answer.result =
          DbLogonServer(&logon, &answer.completed, nullptr, nullptr, u"en", &answer.server, &answer.errors);
      // The logon may succeed or fail, but a failure has to come with a text.
      EXPECT_TRUE(answer.result == DbErr_NoError || !answer.ErrorTexts().empty()) << answer.result;
      EXPECT_EQ(answer.AllErrorText().find(u"Zx1"), std::u16string::npos);
      // What the driver made of the broken record must be usable again, so a completed logon has
      // to log on without error.
      if (answer.result == DbErr_NoError) {
        const LogonAnswer again = LogOn(answer.completed);
        EXPECT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
      }
    }
    const DbLogonOptions options{sizeof(DbLogonOptions), 1};
    DbBool same = 7;
    const DbResult matched = DbMatchLogonInfo(&logon, &logon, nullptr, nullptr, u"en", &options, &same);
    EXPECT_TRUE(matched == DbErr_NoError || matched == 12u) << matched;
    // Starts as null, so that a fetch that writes nothing still leaves a defined pointer for
    // DbFreeLogonInfo.
    DbLogonInfo* dialog = nullptr;
    const DbResult fetched = DbFetchLogonUIInfo(nullptr, &logon, nullptr, u"en", &dialog);
    EXPECT_TRUE(fetched == 0u || fetched == 12u) << fetched;
    DbFreeLogonInfo(dialog);
    DbBool threadSafe = 7;
    // Neither the return value nor the answer is compared; the point is that the call comes back.
    DbCanMakeThreadSafeConnection(&logon, nullptr, nullptr, &threadSafe);
  }
  ExpectNotInTrace(u"Zx1");
}

// Typed strings in the shapes users type them: the completed logon keeps the string as typed and
// logs on with what the first logon sent.
TEST(KeptLogon, TypedStringsAreKeptAsTyped) {
  const StartedDriver driver;
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  // A closing ';', blanks around keywords and values, doubled ';', an empty user and password, a
  // doubled brace inside braces, and braces around values that need none.
  const std::u16string shapes[] = {
      u"DSN=" + dsn + u";UID=ann;PWD=Zk1;",        u" dsn = " + dsn + u" ; uid = ann ; pwd = Zk2 ",
      u"DSN=" + dsn + u";;UID=ann;;PWD=Zk3",       u"DSN=" + dsn + u";UID=;PWD=",
      u"DSN=" + dsn + u";UID=ann;PWD={Zk4}};Zk5}", u"DSN={" + dsn + u"};UID={ann};PWD={Zk6}",
  };
  for (const std::u16string& shape : shapes) {
    SCOPED_TRACE(ToUtf8(shape));
    const CallLog log("kept_shape.log");
    // A ';' is added only where the shape does not end in one, so the closing ';' of the first
    // shape is not doubled by accident.
    const std::u16string typed = shape + (shape.back() == u';' ? u"" : u";") + u"Log=" + log.Path();
    // The driver manager's own reading of the string.
    testing::OdbcSession plain;
    // The expected outcome is not written in the table: whatever the driver manager does with the
    // string, accept or refuse, the logon must do too.
    const bool plainly = SQL_SUCCEEDED(plain.DriverConnect(ToUtf8(typed)));
    HostLogon logon;
    logon.Text(u"Connection String", typed);
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result == DbErr_NoError, plainly) << ToUtf8(answer.AllErrorText()) << plain.Why();
    if (answer.result != DbErr_NoError) continue;
    // Compares the text with its blanks, doubled separators and braces, so a string that was taken
    // apart and put together again would show, even with the same values.
    EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"), typed);
    const std::string sent = DriverConnectInput(log.Text());
    const CallLog again("kept_shape.log");
    const LogonAnswer second = LogOn(answer.completed);
    ASSERT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
    EXPECT_EQ(DriverConnectInput(again.Text()), sent);
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_EQ(name.find(u"Zk"), std::u16string::npos) << ToUtf8(name);
  }
  ExpectNotInTrace(u"Zk");
}

// A file DSN whose path holds what a connection string treats specially.
TEST(KeptLogon, FileDsnPathsWithSpecialCharacters) {
  const StartedDriver driver;
  const std::string folder = Setting("OVDB_TEST_SCRIPTED_FOLDER");
  // In a connection string ';' ends a value, '}' closes one, '{' at the front opens one, '=' parts
  // key from value, and a leading blank may be trimmed. Each would spoil the path if it were
  // passed on bare.
  for (const std::string& name : {std::string("a;b.dsn"), std::string("a}b.dsn"), std::string("{ab}.dsn"),
                                  std::string("a=b.dsn"), std::string(" ab.dsn")}) {
    SCOPED_TRACE(name);
    const CallLog log("kept_path.log");
    // The + is done first and makes a temporary, to which the name is then appended; folder itself
    // does not change.
    const std::string path = folder + "/" += name;
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << "[ODBC]\nDRIVER=" << Setting("OVDB_TEST_SCRIPTED_DRIVER") << "\nScriptFolder=" << folder
        << "\nLog=" << ToUtf8(log.Path()) << "\n";
    HostLogon logon;
    logon.Text(u"FILEDSN", HostPath(path)).Text(u"User ID", u"ann").Text(u"Password", u"Zp1");
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    if (answer.result == DbErr_NoError) {
      // The server is shown under the path as the host gave it, without the braces that protect it
      // on the way to the driver.
      EXPECT_EQ(ServerName(answer.server).value_or(u"(failed)"), HostPath(path));
      const LogonAnswer again = LogOn(answer.completed);
      EXPECT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
      DbLogonInfo* dialog = nullptr;
      ASSERT_EQ(DbFetchLogonUIInfo(nullptr, answer.completed, nullptr, u"en", &dialog), 0u);
      {
        const LogonAnswer reopened = LogOn(dialog);
        EXPECT_EQ(reopened.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(reopened.AllErrorText());
        EXPECT_EQ(ServerName(reopened.server).value_or(u"(failed)"), HostPath(path));
      }
      DbFreeLogonInfo(dialog);
    }
    // The file stays until the repeated logon and the one from the dialog are done.
    std::remove(path.c_str());
  }
  ExpectNotInTrace(u"Zp1");
}

// With operating-system authentication a logon that names another account either runs as that
// account or fails; it never sends that account's password, and never answers 0 as the process's
// own account, whichever way the switch, the account and the password are written.
TEST(KeptLogon, ATrustedLogonForAnotherAccountNeverRunsAsTheProcess) {
  const StartedDriver driver(2);
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  // Each function adds the switch, the account and the password to a logon that already has its
  // data source, so one row serves both roads. The rows vary one of the three at a time, in its
  // name, its type or its absence.
  const struct {
    const char* what;
    std::function<void(HostLogon&)> fill;
  } cases[] = {
      {"switch as text Yes",
       [](HostLogon& l) {
         l.Text(u"Trusted_Connection", u"Yes").Text(u"User ID", u"other").Text(u"Password", u"Zw1");
       }},
      {"switch as number",
       [](HostLogon& l) {
         l.Int32(u"Trusted_Connection", 1).Text(u"User ID", u"other").Text(u"Password", u"Zw2");
       }},
      {"account under UID",
       [](HostLogon& l) {
         l.Boolean(u"Trusted_Connection", true).Text(u"UID", u"other").Text(u"Password", u"Zw3");
       }},
      {"account under the legacy name",
       [](HostLogon& l) {
         l.Boolean(u"Trusted_Connection", true).Text(u"UserId", u"other").Text(u"Password", u"Zw4");
       }},
      {"password under PASSWORD",
       [](HostLogon& l) {
         l.Boolean(u"Trusted_Connection", true).Text(u"User ID", u"other").Text(u"PASSWORD", u"Zw5");
       }},
      {"no password",
       [](HostLogon& l) { l.Boolean(u"Trusted_Connection", true).Text(u"User ID", u"other"); }},
  };
  for (const auto& c : cases) {
    // The road of a typed string fails as the data-source road does, with the same reasons.
    std::u16string dataSourceReasons;
    // The data-source road has to come first: it fills dataSourceReasons, with which the typed
    // road compares its own errors.
    for (const bool typed : {false, true}) {
      SCOPED_TRACE(std::string(typed ? "typed string, " : "data source, ") + c.what);
      const CallLog log("kept_trusted_other.log");
      HostLogon logon;
      if (typed)
        logon.Text(u"Connection String", u"DSN=" + dsn + u";Log=" + log.Path());
      else
        logon.Text(u"DSN", dsn).Text(u"Log", log.Path());
      c.fill(logon);
      const LogonAnswer answer = LogOn(logon.get());
      // The whole log and not just the connect string, so the password is looked for in each call
      // that was written.
      const std::string sent = log.Text();
      EXPECT_EQ(sent.find("Zw"), std::string::npos) << sent;
#ifndef _WIN32
      // Outside Windows the logon has to fail before any connect, because connecting would run as
      // the process's account. On Windows the outcome is left open, and only the checks on the
      // password and the kept account apply.
      EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed)) << sent;
      EXPECT_FALSE(answer.AllErrorText().empty());
      EXPECT_EQ(sent.find("SQLDriverConnect"), std::string::npos) << "connected as the process";
      if (typed)
        EXPECT_EQ(ToUtf8(answer.AllErrorText()), ToUtf8(dataSourceReasons));
      else
        dataSourceReasons = answer.AllErrorText();
#endif
      EXPECT_EQ(answer.AllErrorText().find(u"Zw"), std::u16string::npos);
      // A failed logon may bring no completed one. If there is one, it must still name the other
      // account; without it, the next logon from it would have no account left to refuse and could
      // run as the process.
      if (answer.completed) {
        const std::vector<std::u16string> kept = DescribeProperties(answer.completed->properties);
        std::u16string all;
        for (const std::u16string& line : kept) all += line + u"\n";
        EXPECT_NE(all.find(u"=other"), std::u16string::npos) << "the completed logon lost the account:\n"
                                                             << ToUtf8(all);
      }
    }
  }
  ExpectNotInTrace(u"Zw");
}

}  // namespace
}  // namespace ovdb::logon_testing
