// Users, passwords and data-source names that begin with a quote or hold one, and passwords written
// where no pair begins: each reaches the driver as the host gave it, and none shows where it must not.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

struct Account {
  const char* user;  // the env settings of the user's name and its password
  const char* password;
};

// Accounts on both servers: a user that begins with a quote, a password that holds a double quote,
// and one that begins with a single quote.
const Account kAccounts[] = {
    {"OVDB_TEST_QUOTED_USER", "OVDB_TEST_QUOTED_USER_PASSWORD"},
    {"OVDB_TEST_DQUOTE_USER", "OVDB_TEST_DQUOTE_USER_PASSWORD"},
    {"OVDB_TEST_SQUOTE_USER", "OVDB_TEST_SQUOTE_USER_PASSWORD"},
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < text.size()) {
    const std::size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& text, std::string_view start) {
  std::vector<std::string> found;
  for (const std::string& line : Lines(text)) {
    if (line.starts_with(start)) found.push_back(line);
  }
  return found;
}

// SQLConnect is given only a data source, a user and a password, so the scripted driver finds the
// script of such a connect in a file named for the user.
class UserScript {
 public:
  UserScript(const std::u16string& user, const CallLog& log)
      : path_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + ToUtf8(user) + ".script") {
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << "Log=" << ToUtf8(log.Path()) << "\n";
  }
  ~UserScript() { std::remove(path_.c_str()); }
  UserScript(const UserScript&) = delete;
  UserScript& operator=(const UserScript&) = delete;

 private:
  std::string path_;
};

// With the data source's own settings the logon tries SQLConnect first; it must send the values as
// given, the right password the first time.
TEST(QuotedLogonValues, SqlConnectGetsEachValueAsGiven) {
  const StartedDriver driver;
  struct Case {
    std::u16string dsn;
    std::u16string user;
    std::u16string password;
  };
  const Case cases[] = {
      {Setting16("OVDB_TEST_SCRIPTED_DSN"), u"'cs_bob", u"hunter2"},
      {Setting16("OVDB_TEST_SCRIPTED_DSN"), u"cs_dq", u"pa\"ss;7"},
      {Setting16("OVDB_TEST_SCRIPTED_DSN"), u"cs_sq", u"'pw8"},
      {Setting16("OVDB_TEST_QUOTED_SCRIPTED_DSN"), u"cs_dsn", u"pw9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.dsn + u" " + c.user + u" " + c.password));
    const CallLog log("quoted_sqlconnect.log");
    const UserScript script(c.user, log);
    HostLogon logon;
    logon.Text(u"DSN", c.dsn)
        .Text(u"User ID", c.user)
        .Text(u"Password", c.password)
        .Text(u"Database", u"t")
        .Boolean(u"UseDSNProperties", true);
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(ServerName(answer.server).value_or(u"(failed)"), c.dsn);
    const std::string sent = log.Text();
    EXPECT_EQ(LinesStartingWith(sent, "SQLConnect\t"),
              std::vector<std::string>{"SQLConnect\tDSN=" + ToUtf8(c.dsn) + "\tUID=" + ToUtf8(c.user) +
                                       "\tPWD=" + ToUtf8(c.password) + "\tReturn=SQL_SUCCESS"})
        << sent;
    EXPECT_TRUE(LinesStartingWith(sent, "SQLDriverConnect\t").empty()) << sent;
  }
}

// A display name shows no password, wherever in the string it stands.
TEST(QuotedLogonValues, DisplayNameHidesEveryPassword) {
  const StartedDriver driver;
  const std::u16string start = u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};";
  const struct {
    std::u16string pairs;
    std::u16string secret;
  } cases[] = {
      {u"Opts={UID=a;PWD=Sekrit1}", u"Sekrit1"},
      {u"Description=PWD=Sekrit2", u"Sekrit2"},
      {u"UID=a PWD=Sekrit13", u"Sekrit13"},
      {u"UID=plain;DESCRIPTION='z;PWD=Sekrit4;DESCRIPTION='", u"Sekrit4"},
      {u"UID=a;PWD=Sekrit5", u"Sekrit5"},
  };
  for (const auto& [pairs, secret] : cases) {
    SCOPED_TRACE(ToUtf8(pairs));
    HostLogon logon;
    logon.Text(u"Connection String", start + pairs);
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_NE(name.find(u"DRIVER="), std::u16string::npos) << ToUtf8(name);
    EXPECT_EQ(name.find(secret), std::u16string::npos) << ToUtf8(name);
  }
}

struct Server {
  const char* name;
  const char* prefix;
  const char16_t* hostKeyword;
  // PostgreSQL's driver keeps the braces on a braced user name, so a user that must be braced
  // reaches it only through SQLConnect or as the driver reads a plain value.
  bool bracedUserReadAsGiven;
};

const Server kServers[] = {
    {"PostgreSQL", "OVDB_TEST_POSTGRES", u"SERVERNAME", false},
    {"MariaDB", "OVDB_TEST_MARIADB", u"SERVER", true},
};

std::u16string Of(const Server& server, const char* suffix) {
  return Setting16((std::string(server.prefix) + "_" + suffix).c_str());
}

std::u16string DriverString(const Server& server, std::u16string_view user, std::u16string_view password) {
  std::u16string text = u"DRIVER={" + Of(server, "DRIVER") + u"};";
  text.append(server.hostKeyword).append(u"=").append(Of(server, "HOST"));
  text.append(u";PORT=").append(Of(server, "PORT")).append(u";DATABASE=").append(Of(server, "DATABASE"));
  text.append(u";UID=").append(user).append(u";PWD=").append(password);
  return text;
}

void ExpectLogon(const HostLogon& logon, const char* road) {
  SCOPED_TRACE(road);
  const LogonAnswer answer = LogOn(logon.get());
  EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  if (answer.result != DbErr_NoError) return;
  // The completed logon logs on again as it stands.
  const LogonAnswer again = LogOn(answer.completed);
  EXPECT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
}

TEST(QuotedLogonValues, RealAccountsLogOnByDsnAndByConnectionString) {
  const StartedDriver driver;
  for (const Server& server : kServers) {
    for (const Account& account : kAccounts) {
      const std::u16string user = Setting16(account.user);
      const std::u16string password = Setting16(account.password);
      SCOPED_TRACE(std::string(server.name) + " " + ToUtf8(user) + " " + ToUtf8(password));
      const bool userNeedsBraces = user.front() == u'\'';
      HostLogon byDsn;
      byDsn.Text(u"DSN", Of(server, "DSN")).Text(u"User ID", user).Text(u"Password", password);
      if (server.bracedUserReadAsGiven || !userNeedsBraces) {
        ExpectLogon(byDsn, "DSN");
      } else {
        // The driver looks for the user with its braces: the logon fails, and says so.
        const LogonAnswer answer = LogOn(byDsn.get());
        EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed)) << "DSN";
        EXPECT_NE(answer.errors, nullptr) << "DSN";
      }
      HostLogon byDsnSettings;
      byDsnSettings.Text(u"DSN", Of(server, "DSN"))
          .Text(u"User ID", user)
          .Text(u"Password", password)
          .Boolean(u"UseDSNProperties", true);
      ExpectLogon(byDsnSettings, "DSN with its own settings");

      // A typed string written as the drivers read it, the quotes plain text.
      HostLogon byString;
      byString.Text(u"Connection String", DriverString(server, user, password));
      ExpectLogon(byString, "connection string");
    }
  }
}

TEST(QuotedLogonValues, DataSourceWhoseNameBeginsWithAQuote) {
  const StartedDriver driver;
  const Account& account = kAccounts[0];
  for (const bool ownSettings : {false, true}) {
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_QUOTED_MARIADB_DSN"))
        .Text(u"User ID", Setting16(account.user))
        .Text(u"Password", Setting16(account.password))
        .Boolean(u"UseDSNProperties", ownSettings);
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(ServerName(answer.server).value_or(u"(failed)"), Setting16("OVDB_TEST_QUOTED_MARIADB_DSN"));
  }
}

// Quotes enclose nothing for the driver, so it logs on with the password that stands between two
// descriptions; a logon whose password differs there is another logon.
TEST(QuotedLogonValues, APasswordBetweenQuotesIsOneForMatching) {
  const StartedDriver driver;
  const Account& account = kAccounts[2];
  const std::u16string front = u"DSN=" + Setting16("OVDB_TEST_MARIADB_DSN") + u";UID=" +
                               Setting16(account.user) + u";DESCRIPTION='z;PWD=";
  const std::u16string password = Setting16(account.password);
  std::u16string upper = password;
  for (char16_t& c : upper) c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
  const std::u16string back = u";DESCRIPTION='";

  HostLogon logon;
  logon.Text(u"Connection String", front + password + back);
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());

  HostLogon same;
  same.Text(u"Connection String", front + password + back);
  HostLogon other;
  other.Text(u"Connection String", front + upper + back);
  const DbLogonOptions options{sizeof(DbLogonOptions), 1};
  DbBool match = 7;
  ASSERT_EQ(DbMatchLogonInfo(logon.get(), same.get(), nullptr, nullptr, u"en", &options, &match),
            static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(match, 1);
  ASSERT_EQ(DbMatchLogonInfo(logon.get(), other.get(), nullptr, nullptr, u"en", &options, &match),
            static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(match, 0);
}

}  // namespace
}  // namespace ovdb::logon_testing
