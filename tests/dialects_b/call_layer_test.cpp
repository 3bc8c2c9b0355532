// The call layers of DB2, the ERP systems and XML: what they refuse before the driver hears of it,
// and what they send in place of what they were given.
#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/dialects/xml.h"
#include "dbdll/odbc/exports/process_state.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "platform/process.h"
#include "platform/testing/thread_code_page.h"
#include "tests/dialects_b/dialect_fixture.h"
#include "tests/rowset/rowset_fixture.h"
#include "tests/support/english_texts.h"

namespace ovdb::testing {
namespace {

bool Contains(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

// The host kind of a start of the driver, kept by the process after the stop.
void StartWithHostKind(uint32_t hostMode) {
  // Zeroing the structure first leaves every field but the size and the host mode at zero, so the
  // host mode is the one thing that differs between two starts.
  DbInitInfo info{};
  info.size = sizeof info;
  info.hostMode = hostMode;
  InitializeDriver(info, u"en");
  TerminateDriver();
}

using CallLayers = DialectTest;

// A row reaches the driver here when the string gives DBQ, UID and a PWD with something in it. The
// second row has the keyword PWD with nothing after it and is refused like the first, which lacks
// the keyword; the third lacks the database.
TEST_F(CallLayers, JDEdwardsConnectsWithoutPromptOnlyWhenTheStringIsComplete) {
  struct Case {
    const char16_t* logon;
    bool useDsnProperties;
    bool reachesDriver;
  };
  const Case cases[] = {
      {u";DBQ=sales;UID=clerk", false, false},
      {u";DBQ=sales;UID=clerk;PWD=", false, false},
      {u";UID=clerk;PWD=secret", false, false},
      {u";DBQ=sales;UID=clerk;PWD=secret", false, true},
      // SQLConnect is refused at once; the connect without prompt follows.
      {u";DBQ=sales;UID=clerk;PWD=secret", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TQLib201::ToUtf8(c.logon));
    // The call log grows across the rows, so each row compares the count with the one taken before
    // its own connection.
    const std::size_t before = Calls("SQLDriverConnect").size();
    const auto connection = Open(ScriptedAs(u"JDEOWODA.DLL", c.logon), c.useDsnProperties);
    EXPECT_EQ(connection->isConnected != 0, c.reachesDriver);
    EXPECT_EQ(Calls("SQLDriverConnect").size() - before, c.reachesDriver ? 1u : 0u);
    // This looks at the whole log so far, so an SQLConnect sent for an earlier row would fail here
    // too.
    EXPECT_TRUE(Calls("SQLConnect").empty());
  }
  // Prompting may complete what is missing, so the driver is asked.
  const auto prompting = Open(ScriptedAs(u"JDEOWODA.DLL", u";UID=clerk"));
  // The object has to be left unconnected by the attempt without a prompt; otherwise the
  // DriverConnect below would not be what connects it.
  ASSERT_FALSE(prompting->isConnected);
  EXPECT_EQ(prompting->DriverConnect(SQL_DRIVER_COMPLETE), SQL_SUCCESS);
  ASSERT_FALSE(Calls("SQLDriverConnect").empty());
  // The rows above have already logged calls without a prompt, so the newest entry is the one to
  // read.
  EXPECT_TRUE(Contains(Calls("SQLDriverConnect").back(), "SQL_DRIVER_COMPLETE"));
}

// A user without a DBQ is refused in both host modes. An empty logon string is where the modes
// part: mode 1 connects through a prompt, mode 0 stays unconnected. The mode belongs to the
// process, so each StartWithHostKind has to come before the Open that depends on it.
TEST_F(CallLayers, PeopleSoftRefusesAUserWithoutDatabaseAndPromptsForAHostThatMay) {
  for (const uint32_t hostMode : {0u, 1u}) {
    SCOPED_TRACE(hostMode);
    StartWithHostKind(hostMode);
    const auto refused = Open(ScriptedAs(u"PSQODB32.DLL", u";UID=clerk;PWD=secret"));
    EXPECT_FALSE(refused->isConnected);
    EXPECT_TRUE(Calls("SQLDriverConnect").empty());
  }
  StartWithHostKind(1);
  const auto prompted = Open(ScriptedAs(u"PSQODB32.DLL", u""));
  EXPECT_TRUE(prompted->isConnected) << Why(*prompted);
  ASSERT_EQ(Calls("SQLDriverConnect").size(), 1u);
  // The tab that ends the field is part of the match; without it SQL_DRIVER_COMPLETE_REQUIRED
  // would pass as well.
  EXPECT_TRUE(Contains(Calls("SQLDriverConnect").back(), "Completion=SQL_DRIVER_COMPLETE\t"))
      << Calls("SQLDriverConnect").back();
  StartWithHostKind(0);
  const auto incomplete = Open(ScriptedAs(u"PSQODB32.DLL", u""));
  EXPECT_FALSE(incomplete->isConnected);
  const auto complete = Open(ScriptedAs(u"PSQODB32.DLL", u";DBQ=hr;UID=clerk;PWD=secret"));
  EXPECT_TRUE(complete->isConnected) << Why(*complete);
  EXPECT_TRUE(Contains(Calls("SQLDriverConnect").back(), "Completion=SQL_DRIVER_NOPROMPT"));
}

TEST_F(CallLayers, XmlUserAndPasswordGoUnderTheProvidersNames) {
  const ScopedEnglishTexts texts;
  const std::u16string key = u"Software\\ODBC\\ODBC.INI\\GUIDES\\Extended Properties";
  // A value of another provider under the same key must be passed over, so the prefix cannot be
  // just any value name found there.
  registry_.Set(platform::RegistryRoot::CurrentUser, key, u"Other", u"{Some Other Provider}");
  // The prefix is the value's name, Feed, and the provider is recognised in its data, here written
  // in lower case to show that case does not count.
  registry_.Set(platform::RegistryRoot::CurrentUser, key, u"Feed", u"{oravex xml data provider}");
  // NEWS exists under the local machine alone and is asked for below as "news", which covers both
  // the second registry root and the case of the data source's name.
  registry_.Set(platform::RegistryRoot::LocalMachine, u"Software\\ODBC\\ODBC.INI\\NEWS\\Extended Properties",
                u"Web", u"{Oravex Web Data Provider}");
  registry_.Set(platform::RegistryRoot::CurrentUser, u"Software\\ODBC\\ODBC.INI\\PLAIN\\Extended Properties",
                u"P", u"Oravex XML Data Provider");
  EXPECT_EQ(GetXmlProviderPrefix(u"GUIDES"), u"Feed");
  EXPECT_EQ(GetXmlProviderPrefix(u"news"), u"Web");
  EXPECT_EQ(GetXmlProviderPrefix(u"PLAIN"), u"") << "a provider's name is written in braces";
  EXPECT_EQ(GetXmlProviderPrefix(u"NONE"), u"");

  struct Case {
    const char16_t* in;
    const char16_t* sent;
  };
  // With a prefix, a UID and a PWD all found, the string is rebuilt as DSN, user, password, and
  // Timeout=5 is dropped. In the second row the keys are in lower case and another order, the
  // empty uid still counts as given, and the braced password passes unchanged, its semicolon not
  // ending the value. If the UID or the prefix is absent, the string comes back as it was.
  const Case cases[] = {
      {u"DSN=GUIDES;UID=u;PWD=p;Timeout=5", u"DSN=GUIDES;Feed.User ID=u;Feed.Password=p"},
      {u"pwd={a;b}}c};uid=;dsn=GUIDES", u"DSN=GUIDES;Feed.User ID=;Feed.Password={a;b}}c}"},
      // A key is found whole: DSN=GUIDES holds no UID.
      {u"DSN=GUIDES;PWD=p", u"DSN=GUIDES;PWD=p"},
      {u"DSN=GUIDES;XUID=u;PWD=p", u"DSN=GUIDES;XUID=u;PWD=p"},
      {u"DSN=NONE;UID=u;PWD=p", u"DSN=NONE;UID=u;PWD=p"},
  };
  for (const Case& c : cases) EXPECT_EQ(RewriteXmlConnectionString(c.in), c.sent) << TQLib201::ToUtf8(c.in);
}

TEST_F(CallLayers, Db2CharacterParametersGoAsNarrowText) {
  const auto connection = OpenScriptedAs(u"DB2CLI.DLL", u";Query.add=INSERT INTO notes VALUES (?, ?)");
  ASSERT_TRUE(connection);
  // An error list thrown on the way is reported as a failure without leaving the test, so the
  // checks of the logged calls below still run.
  try {
    CRowset rowset(*connection);
    rowset.Prepare(u"INSERT INTO notes VALUES (?, ?)");
    // Characters of two and three bytes in UTF-8: the narrow text is longer than twice its length.
    std::u16string text = u"\u20ac\u20ac\u20ac\u20ac\u00e9";
    CColumn character;
    character.sqlType = SQL_CHAR;
    // Five characters, four euro signs and one accented letter. In UTF-8 they take 4 * 3 + 2 = 14
    // bytes, more than the 12 bytes of the wide text with its terminator, so a buffer measured by
    // either the column or the wide text would cut the narrow one.
    character.columnSize = 5;
    TypedValuePtr textValue = NewTypedValue(DbValueType_String);
    InitTypedValueWith(*textValue, DbValueType_String, text.data(), true);
    {
      // The driver reads the text in the system's code page, whatever the thread's.
      platform::testing::OtherThreadCodePage otherCodePage;
      rowset.BindParameter(0, character, textValue.get());
    }
    CColumn number;
    number.sqlType = SQL_INTEGER;
    const int32_t seven = 7;
    TypedValuePtr numberValue = NewTypedValue(DbValueType_Int32);
    InitTypedValueWith(*numberValue, DbValueType_Int32, const_cast<int32_t*>(&seven), true);
    rowset.BindParameter(1, number, numberValue.get());
    // ODBC reads bound parameters when the statement is executed, not when they are bound, so the
    // text and both values must still be alive here.
    rowset.Execute();
  } catch (const CErrorList& failure) {
    ADD_FAILURE() << Describe(failure);
  }
  const std::vector<std::string> bindings = Calls("SQLBindParameter");
  ASSERT_EQ(bindings.size(), 2u);
  EXPECT_TRUE(Contains(bindings[0], "SQL_C_DEFAULT")) << bindings[0];
  // The size in bytes of the wide text with its terminator, counted again in narrow characters.
  EXPECT_TRUE(Contains(bindings[0], "ColumnSize=5\t")) << bindings[0];
  // The integer keeps its own C type, which shows that the narrow treatment is for the character
  // parameter.
  EXPECT_TRUE(Contains(bindings[1], "CType=SQL_C_LONG")) << bindings[1];
  const std::vector<std::string> executions = Calls("SQLExecute");
  ASSERT_EQ(executions.size(), 1u);
  // The expected bytes are computed, since the system's code page differs between machines. The
  // closing tab makes the match fail if anything follows the text.
  EXPECT_TRUE(Contains(executions[0],
                       "Parameter.1=" + platform::ToSystemAnsi(u"\u20ac\u20ac\u20ac\u20ac\u00e9") + "\t"))
      << executions[0];
  EXPECT_TRUE(Contains(executions[0], "Parameter.2=7")) << executions[0];
}

}  // namespace
}  // namespace ovdb::testing
