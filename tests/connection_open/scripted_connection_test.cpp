// What a connection sends to its driver and makes of the answers, seen through the scripted
// driver's call log.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {
namespace {

using ScriptedConnect = ConnectionTest;

// SQLConnect is given only a DSN, a user and a password, so its script is a file named for the user.
void WriteUserScript(const std::string& user, const std::string& lines) {
  // The user becomes a file name, so it must hold no "/"; UniqueName sees to that. An existing
  // script of the same name is replaced, not extended.
  std::ofstream file(LocalPath(DatabaseSetting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + user + ".script"),
                     std::ios::binary | std::ios::trunc);
  file << lines;
  ASSERT_TRUE(file.good());
}

TEST_F(ScriptedConnect, FailedSqlConnectIsFollowedByDriverConnectWhoseErrorsAreKept) {
  const std::string user = UniqueName();
  // The log path is needed in the script as well as in the connection string, because SQLConnect
  // never sees the string's Log pair. Both calls then write to one file, which lets their order be
  // compared below.
  WriteUserScript(user, "Log=" + logPath_ + "\nFail.SQLConnect=08001:1:SQLConnect refused\n");
  // SQLConnect gets the password as the driver reads it, without the string's escaping.
  const std::unique_ptr<CConnection> connection = Open(
      Scripted(u";UID=" + Wide(user) + u";PWD={a;b}}c};Fail.SQLDriverConnect={28000:2:Login refused}"), true);
  EXPECT_FALSE(connection->isConnected);
  const CErrorList errors = connection->GetLastErrors();
  // Two calls failed but one error is left: native code 2 from SQLDriverConnect, not code 1 from
  // SQLConnect. The second call's diagnostics replace the first's rather than being added to them.
  ASSERT_EQ(errors.errors.size(), 1u);
  EXPECT_EQ(errors.errors[0].message, u"Login refused");
  EXPECT_EQ(errors.errors[0].code, 2);

  const std::vector<std::string> log = CallLog();
  // The string holds {a;b}}c}. Without the outer braces, and with "}}" read as "}", the driver
  // must receive a;b}c.
  const std::size_t connect = LineIndex(log, "SQLConnect\tDSN=" + DatabaseSetting("OVDB_TEST_SCRIPTED_DSN") +
                                                 "\tUID=" + user + "\tPWD=a;b}c\tReturn=SQL_ERROR");
  const std::size_t driverConnect = LineIndex(log, "SQLDriverConnect\tCompletion=SQL_DRIVER_NOPROMPT\t");
  // LineIndex gives log.size() for a line that is missing. Without these two checks a missing
  // SQLDriverConnect would count as coming after SQLConnect, and the comparison below would pass.
  ASSERT_LT(connect, log.size());
  ASSERT_LT(driverConnect, log.size());
  EXPECT_LT(connect, driverConnect);
}

TEST_F(ScriptedConnect, SucceededSqlConnectNeedsNoDriverConnect) {
  const std::string user = UniqueName();
  WriteUserScript(user, "Log=" + logPath_ + "\n");
  const std::unique_ptr<CConnection> connection = Open(Scripted(u";UID=" + Wide(user) + u";PWD=pw"), true);
  EXPECT_TRUE(connection->isConnected) << Why(*connection);
  const std::vector<std::string> log = CallLog();
  // This also shows that the log was written at all; an empty log would satisfy the next check by
  // itself.
  EXPECT_TRUE(HasLineStartingWith(log, "SQLConnect\t")) << "connected through SQLConnect";
  EXPECT_FALSE(HasLineStartingWith(log, "SQLDriverConnect\t"));
}

// The connect's trace line names the data source and the user, but nothing of the password.
TEST_F(ScriptedConnect, TraceMasksThePassword) {
  // The logger has to be loaded before Open, since the line looked for is written during the
  // connect.
  StartTracing(20);
  const std::unique_ptr<CConnection> connection = Open(Scripted(u";UID=sa;PWD={se;cret}"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  const std::vector<std::string> trace = TraceLines();
  const std::string expected =
      "SQLDriverConnect succeeded: DSN = " + DatabaseSetting("OVDB_TEST_SCRIPTED_DSN") +
      ", User ID = sa, Password = (hidden)";
  EXPECT_TRUE(std::any_of(trace.begin(), trace.end(),
                          [&](const std::string& line) { return line.find(expected) != std::string::npos; }));
  // The password is se;cret, and the search is for the part after the semicolon. Masking that
  // ended at the first ";" and ignored the braces would leave "cret" in the trace and fail here.
  for (const std::string& line : trace) EXPECT_EQ(line.find("cret"), std::string::npos) << line;
}

// One run of the loop below: the registry values to set as name and value, then the line starts
// that the call log must contain and those it must not.
struct SettingsCase {
  std::vector<std::pair<std::u16string, std::u16string>> settings;
  std::vector<std::string> sent;
  std::vector<std::string> notSent;
};

// Reports read, so a connection is read-only unless the settings say otherwise; the transaction
// settings are sent only when they hold a value the driver can take.
TEST_F(ScriptedConnect, SettingsBecomeConnectionAttributes) {
  // Each prefix ends at "=", so used alone it matches the attribute with any value, which suits
  // the notSent lists. The sent lists add the value and a tab, so that "1\t" does not also match a
  // value such as 16.
  const std::string accessMode = "SQLSetConnectAttr\tSQL_ATTR_ACCESS_MODE=";
  const std::string autoCommit = "SQLSetConnectAttr\tSQL_ATTR_AUTOCOMMIT=";
  const std::string isolation = "SQLSetConnectAttr\tSQL_ATTR_TXN_ISOLATION=";
  const std::string commit = "SQLEndTran\tHandleType=SQL_HANDLE_DBC\tCompletionType=SQL_COMMIT";
  const SettingsCase cases[] = {
      {{}, {accessMode + "1\t"}, {autoCommit, isolation, commit}},
      {{{u"AccessMode", u"0"}}, {accessMode + "0\t"}, {}},
      // Auto-commit off is committed before the disconnect.
      {{{u"AutoCommit", u"0"}}, {autoCommit + "0\t", commit}, {}},
      {{{u"AutoCommit", u"5"}}, {}, {autoCommit, commit}},
      {{{u"IsolationLevel", u"2"}}, {isolation + "2\t"}, {}},
      {{{u"IsolationLevel", u"16"}}, {}, {isolation}},
  };
  for (const SettingsCase& c : cases) {
    // These must be in the registry before Open, as the connection turns them into attributes
    // while it connects.
    for (const auto& [name, value] : c.settings) Setting(name, value);
    SCOPED_TRACE(c.settings.empty() ? std::string("no settings")
                                    : TQLib201::ToUtf8(c.settings[0].first + u"=" + c.settings[0].second));
    // The cases share one log path. Without this, the AutoCommit=0 line of one case would still be
    // there for the next, which expects no such line.
    std::remove(LocalPath(logPath_).c_str());
    {
      // The inner block destroys the connection before the log is read. The commit for
      // AutoCommit=0 belongs to the disconnect, so it would be missing from a log read while the
      // connection was open.
      const std::unique_ptr<CConnection> connection = Open(Scripted(u""));
      ASSERT_TRUE(connection->isConnected) << Why(*connection);
    }
    const std::vector<std::string> log = CallLog();
    for (const std::string& line : c.sent) EXPECT_TRUE(HasLineStartingWith(log, line)) << line;
    for (const std::string& line : c.notSent) EXPECT_FALSE(HasLineStartingWith(log, line)) << line;
    // The value is emptied so that it does not act on the following cases, which test other
    // settings.
    for (const auto& [name, value] : c.settings) Setting(name, u"");
  }
}

TEST_F(ScriptedConnect, DriverFactsShapeTheConnection) {
  const std::unique_ptr<CConnection> connection = Open(Scripted(
      u";GetInfo.SQL_DRIVER_NAME=C:\\Drivers\\sqora32.dll;GetInfo.SQL_DBMS_NAME=Oracle;GetInfo.SQL_OWNER_"
      u"TERM="
      u";GetInfo.SQL_CATALOG_NAME=N;GetInfo.SQL_CATALOG_NAME_SEPARATOR=:;GetInfo.SQL_CATALOG_LOCATION=2"
      u";GetInfo.SQL_IDENTIFIER_QUOTE_CHAR=`;GetInfo.SQL_PROCEDURES=N;GetInfo.SQL_DRIVER_ODBC_VER=02.50"
      u";GetInfo.SQL_ASYNC_MODE=1;Attr.SQL_ATTR_CURRENT_CATALOG=sales"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  EXPECT_EQ(connection->GetDriverFileName(), u"sqora32.dll");
  EXPECT_EQ(connection->dbmsName, u"Oracle");
  // The script answers SQL_OWNER_TERM with an empty text, and that alone turns owners off.
  EXPECT_EQ(connection->ownersSupported, 0u) << "no word for owners";
  EXPECT_EQ(connection->catalogsSupported, 0u);
  EXPECT_EQ(connection->catalogSeparator, u":");
  EXPECT_EQ(connection->catalogLocation, SQL_CL_END);
  // The separators stand in the order in which a qualified name uses them. With the catalog at the
  // end, the owner's "." comes first and the catalog's ":" second; further down, with the catalog
  // at the start, the same two give ":.".
  EXPECT_EQ(connection->qualifierSeparators, u".:");
  EXPECT_EQ(connection->identifierQuoteChar, u"`");
  EXPECT_EQ(connection->proceduresSupported, 0u);
  EXPECT_EQ(connection->driverOdbcMajor, 2u);
  // A new connection starts with SQL_AM_STATEMENT, so 1 can only come from the driver's answer.
  EXPECT_EQ(connection->asyncMode, 1u);
  // Without catalogs the current one is not even asked for.
  EXPECT_EQ(connection->GetCurrentCatalog(), u"");
  // This has to be checked before the second connection opens, because that one uses the same log
  // and does ask for its catalog.
  EXPECT_FALSE(HasLineStartingWith(CallLog(), "SQLGetConnectAttr\t"));

  const std::unique_ptr<CConnection> withCatalogs =
      Open(Scripted(u";GetInfo.SQL_CATALOG_NAME_SEPARATOR=:;Attr.SQL_ATTR_CURRENT_CATALOG=sales"));
  ASSERT_TRUE(withCatalogs->isConnected) << Why(*withCatalogs);
  EXPECT_EQ(withCatalogs->ownersSupported, 1u);
  EXPECT_EQ(withCatalogs->qualifierSeparators, u":.") << "the catalog stands first";
  EXPECT_EQ(withCatalogs->GetCurrentCatalog(), u"sales");
}

// The per-driver switches follow the lists of driver and database names. An empty name would be
// found inside every list, so a driver that names neither itself nor its database has none of them.
TEST_F(ScriptedConnect, DriverSwitchesFollowTheNamesTheDriverGives) {
  // The listed names differ in case from those the driver gives, hab32.dll against HAB32.DLL and
  // XML against xml, so the match must ignore case. The first list is matched by the database
  // name, the second by the driver's file name.
  Setting(u"TreatMemoAsString", u"XML");
  Setting(u"NoBindingForSQLColumn", u"hab32.dll");
  Setting(u"TableNameMayHaveCatalog", u"adsodbc.dll");
  Setting(u"BytesLeftUnavailableForMemo", u"velqam32.dll");
  const std::unique_ptr<CConnection> listed =
      Open(Scripted(u";GetInfo.SQL_DRIVER_NAME=HAB32.DLL;GetInfo.SQL_DBMS_NAME=xml"));
  ASSERT_TRUE(listed->isConnected) << Why(*listed);
  EXPECT_TRUE(listed->magicWand->longTextAsWide);
  EXPECT_EQ(listed->noBindingForSqlColumn, 1u);

  // The four lists are still filled here, so the zeros below come from the empty names and not
  // from empty lists.
  const std::unique_ptr<CConnection> unnamed =
      Open(Scripted(u";GetInfo.SQL_DRIVER_NAME=;GetInfo.SQL_DBMS_NAME="));
  ASSERT_TRUE(unnamed->isConnected) << Why(*unnamed);
  EXPECT_FALSE(unnamed->magicWand->longTextAsWide);
  EXPECT_EQ(unnamed->noBindingForSqlColumn, 0u);
  EXPECT_EQ(unnamed->tableNameMayHaveCatalog, 0u);
  EXPECT_EQ(unnamed->bytesLeftUnavailableForMemo, 0u);
}

// A driver fact that cannot be read fails the connect after the fact, with the driver's words.
TEST_F(ScriptedConnect, UnreadableDriverNameIsThrown) {
  CConnection connection;
  // Initialize stays outside the try block, so only an error thrown by Connect can satisfy the
  // test. A refused login makes Connect return SQL_ERROR, whereas a fact that cannot be read after
  // the login is thrown.
  connection.Initialize(Scripted(u";Fail.SQLGetInfo.SQL_DBMS_NAME=HY000:9:No name"));
  try {
    connection.Connect();
    ADD_FAILURE() << "connected";
  } catch (const CErrorList& errors) {
    ASSERT_FALSE(errors.errors.empty());
    EXPECT_EQ(errors.errors[0].message, u"No name");
  }
}

// Answers SQL_ODBC_VER as a driver manager of ODBC 2 would; every other call goes through.
class Odbc2DriverManager : public COdbcapi {
 public:
  SQLRETURN GetInfo(SQLHDBC hdbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                    SQLSMALLINT* outLength) override {
    if (infoType != SQL_ODBC_VER) return COdbcapi::GetInfo(hdbc, infoType, value, bufferLength, outLength);
    const std::u16string version = u"02.50";
    std::copy(version.begin(), version.end(), static_cast<char16_t*>(value));
    // The terminator is written but not counted in the length, which ODBC gives in bytes: "02.50"
    // has 5 characters, so 10 is reported. The caller's buffer must have room for 6 characters,
    // and neither pointer may be null.
    static_cast<char16_t*>(value)[version.size()] = u'\0';
    *outLength = static_cast<SQLSMALLINT>(version.size() * sizeof(char16_t));
    return SQL_SUCCESS;
  }
};

TEST_F(ScriptedConnect, DriverManagerOfOdbc2IsNotAskedForTheAsyncMode) {
  // Declared before the connection and so destroyed after it, because the connection keeps a plain
  // pointer to it.
  Odbc2DriverManager api;
  CConnection connection;
  connection.Initialize(Scripted(u";GetInfo.SQL_ASYNC_MODE=1"));
  // Put in place before Connect, so that the version question asked there is answered by this
  // object.
  connection.odbcApi = &api;
  ASSERT_TRUE(Succeeded(connection.Connect())) << Why(connection);
  EXPECT_EQ(connection.driverManagerOdbcMajor, 2u);
  // The driver is scripted to answer 1, so keeping the default shows that its answer was not used;
  // the log check then shows that the question was not sent.
  EXPECT_EQ(connection.asyncMode, static_cast<uint32_t>(SQL_AM_STATEMENT));
  EXPECT_FALSE(HasLineStartingWith(CallLog(), "SQLGetInfo\tInfoType=SQL_ASYNC_MODE"));
}

// The host's own handle is used and identified, but never closed.
TEST_F(ScriptedConnect, AttachedHandleIsIdentifiedAndStaysTheHosts) {
  COdbcapi api;
  SQLHENV henv = SQL_NULL_HENV;
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv)));
  // ODBC requires the version to be set on the environment before a connection handle is allocated
  // from it.
  api.SetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), SQL_IS_INTEGER);
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_DBC, henv, &hdbc)));
  {
    CConnection unconnected;
    // The handle is allocated but not yet connected, so no driver stands behind it to give a name.
    // The refused attach must leave the handle usable, as the host connects with it next.
    EXPECT_FALSE(unconnected.AttachConnectionHandle(hdbc)) << "a driver that cannot be asked its name";
  }
  std::u16string completed;
  SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
  ASSERT_TRUE(Succeeded(api.DriverConnect(hdbc, nullptr, Scripted(u";GetInfo.SQL_DRIVER_NAME=SQORA32.DLL"),
                                          completed, completion)));
  {
    CConnection connection;
    ASSERT_TRUE(connection.AttachConnectionHandle(hdbc));
    // The server type follows from the driver name SQORA32.DLL in the string above; no database
    // name is scripted.
    EXPECT_EQ(connection.serverType, ServerType_OOracle);
    EXPECT_EQ(connection.henv, nullptr);
    EXPECT_NE(connection.magicWand, nullptr);
  }
  // The attached connection is already destroyed here, so a disconnect of its own would be in the
  // log. The check comes before the host's own Disconnect, which must not be mistaken for it.
  EXPECT_FALSE(HasLineStartingWith(CallLog(), "SQLDisconnect"));
  EXPECT_TRUE(Succeeded(api.Disconnect(hdbc))) << "the host's connection is still open";
  // ODBC wants this order: disconnect, free the connection handle, then free the environment it
  // was allocated from.
  api.FreeHandle(SQL_HANDLE_DBC, hdbc);
  api.FreeHandle(SQL_HANDLE_ENV, henv);
}

}  // namespace
}  // namespace ovdb::testing
