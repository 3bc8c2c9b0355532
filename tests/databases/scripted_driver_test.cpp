// The scripted driver, loaded by the real driver manager: what it is told to do reaches the caller,
// and its call log shows what the caller sent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/databases/scripted_fixture.h"

namespace ovdb::testing {
namespace {

// Scripts the driver through the connection string, calls it through an OdbcSession, and compares
// return codes, diagnostics and the call log with the script. ConnectionString puts the DSN and
// the test's own log first, and each test appends its settings. A Fail setting names a call, and
// after a further dot it can name one argument value that the failure is limited to; its records
// read SQLSTATE:native error:message. Diagnostics belong to the last call on the handle, so they
// are read before the next one.
TEST_F(ScriptedDriver, FailedConnectGivesEveryScriptedRecordInOrder) {
  OdbcSession session;
  // The braces keep the semicolon of "Link; lost" inside the value, and the | parts the two
  // records. The second one gives state 08S01, native error 10054 and the message "Link; lost".
  const auto text = ConnectionString(
      ";Fail.SQLDriverConnect={28000:18456:Login failed for user 'sa'.|08S01:10054:Link; lost}");
  EXPECT_EQ(session.DriverConnect(text), SQL_ERROR);
  const auto records = session.Diagnostics();
  // Stops the test here when a record is missing, since the lines below index the vector.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].sqlState, "28000");
  EXPECT_EQ(records[0].nativeError, 18456);
  EXPECT_EQ(records[0].message, "Login failed for user 'sa'.");
  EXPECT_EQ(records[1].sqlState, "08S01");
  EXPECT_EQ(records[1].nativeError, 10054);
  EXPECT_EQ(records[1].message, "Link; lost");
}

TEST_F(ScriptedDriver, ScriptThatCannotBeReadFailsTheConnect) {
  OdbcSession session;
  // The path is built from the test's unique log name, so no file is expected there.
  EXPECT_EQ(session.DriverConnect(ConnectionString(";Script=" + logPath_ + ".missing")), SQL_ERROR);
  EXPECT_NE(session.Why().find("cannot read the script"), std::string::npos) << session.Why();
}

TEST_F(ScriptedDriver, LogShowsWhatTheCallerSent) {
  {
    // The inner scope ends the session before the log is read, so the lines of its closing are in
    // the file too.
    OdbcSession session;
    // Set before the connect, when no driver is loaded yet: the driver manager keeps the value and
    // passes it on while connecting. The log must still show it as a call to the driver.
    ASSERT_TRUE(SQL_SUCCEEDED(session.SetAttribute(SQL_ATTR_ACCESS_MODE, SQL_MODE_READ_ONLY)));
    // Inside braces a } is written twice, so this is the password p;w}d.
    const auto text = ConnectionString(";UID=sa;PWD={p;w}}d}");
    ASSERT_EQ(session.DriverConnect(text), SQL_SUCCESS) << session.Why();
    // Without a Completed setting the driver hands back the string it was given.
    EXPECT_EQ(session.Completed(), text);
    ASSERT_TRUE(SQL_SUCCEEDED(session.SetAttribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF)));
    ASSERT_TRUE(SQL_SUCCEEDED(session.EndTransaction(SQL_COMMIT)));
    ASSERT_TRUE(SQL_SUCCEEDED(session.Disconnect()));
  }
  const auto log = Log();
  const auto in = "In=" + ConnectionString(";UID=sa;PWD={p;w}}d}");
  // Fields are parted by tabs, and attribute values appear as numbers: SQL_MODE_READ_ONLY is 1,
  // SQL_AUTOCOMMIT_OFF is 0. The connection string must arrive with its braces and doubled }
  // untouched.
  const std::vector<std::string> expectedLines = {
      "SQLSetConnectAttr\tSQL_ATTR_ACCESS_MODE=1\tReturn=SQL_SUCCESS",
      "SQLDriverConnect\tCompletion=SQL_DRIVER_NOPROMPT\tWindow=null\t" + in + "\tReturn=SQL_SUCCESS",
      "SQLSetConnectAttr\tSQL_ATTR_AUTOCOMMIT=0\tReturn=SQL_SUCCESS",
      "SQLEndTran\tHandleType=SQL_HANDLE_DBC\tCompletionType=SQL_COMMIT\tReturn=SQL_SUCCESS",
      "SQLDisconnect\tReturn=SQL_SUCCESS"};
  // Looks for each line whole but not for its place, so further calls that the driver manager
  // makes do not disturb the test.
  for (const auto& expected : expectedLines) {
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end()) << expected;
  }
}

// The retry with the driver's prompt passes where the silent connect was made to fail.
TEST_F(ScriptedDriver, FailureCanBeScriptedForOneCompletionOnly) {
  OdbcSession session;
  const auto text = ConnectionString(";Fail.SQLDriverConnect.SQL_DRIVER_NOPROMPT=28000:1:No prompt");
  EXPECT_EQ(session.DriverConnect(text), SQL_ERROR);
  // The same string on the same handle: a failed connect leaves the handle ready for another.
  EXPECT_EQ(session.DriverConnect(text, SQL_DRIVER_COMPLETE_REQUIRED), SQL_SUCCESS) << session.Why();
}

TEST_F(ScriptedDriver, CompletedConnectionStringIsTheScripted) {
  OdbcSession session;
  // The scripted string holds semicolons itself, so it needs the braces.
  ASSERT_EQ(session.DriverConnect(ConnectionString(";Completed={DSN=x;UID=sa;DATABASE=sales}")), SQL_SUCCESS);
  EXPECT_EQ(session.Completed(), "DSN=x;UID=sa;DATABASE=sales");
}

TEST_F(ScriptedDriver, GetInfoAnswersTheScriptedValues) {
  OdbcSession session;
  // The catalog is a connection attribute and not an SQLGetInfo value, hence its Attr prefix.
  const auto text = ConnectionString(
      ";GetInfo.SQL_DRIVER_NAME=sqlsrv32.dll;GetInfo.SQL_DBMS_NAME=Microsoft SQL Server"
      ";GetInfo.SQL_DBMS_VER=09.00.1399;GetInfo.SQL_DRIVER_ODBC_VER=02.50;GetInfo.SQL_OWNER_TERM="
      ";GetInfo.SQL_ASYNC_MODE=1;Attr.SQL_ATTR_CURRENT_CATALOG=sales");
  ASSERT_EQ(session.DriverConnect(text), SQL_SUCCESS) << session.Why();
  EXPECT_EQ(session.InfoText(SQL_DRIVER_NAME), "sqlsrv32.dll");
  EXPECT_EQ(session.InfoText(SQL_DBMS_NAME), "Microsoft SQL Server");
  EXPECT_EQ(session.InfoText(SQL_DBMS_VER), "09.00.1399");
  EXPECT_EQ(session.InfoText(SQL_DRIVER_ODBC_VER), "02.50");
  EXPECT_EQ(session.InfoText(SQL_OWNER_TERM), "");
  EXPECT_EQ(session.InfoNumber(SQL_ASYNC_MODE), 1u);
  EXPECT_EQ(session.CurrentCatalog(), "sales");
}

// The calls that close a connection fail on demand; a FailOnce failure lets the retry through.
TEST_F(ScriptedDriver, ClosingCallsFailOnDemand) {
  OdbcSession session;
  // Each failure is narrowed: a commit fails but a rollback passes, and SQL_ATTR_AUTOCOMMIT fails
  // while the isolation level can be set.
  const auto text = ConnectionString(
      ";Fail.SQLEndTran.SQL_COMMIT={40001:1205:Deadlock};FailOnce.SQLDisconnect={08S01:0:Link lost}"
      ";Fail.SQLSetConnectAttr.SQL_ATTR_AUTOCOMMIT=HY000:7:No autocommit");
  ASSERT_EQ(session.DriverConnect(text), SQL_SUCCESS) << session.Why();
  EXPECT_EQ(session.SetAttribute(SQL_ATTR_AUTOCOMMIT, SQL_AUTOCOMMIT_OFF), SQL_ERROR);
  EXPECT_EQ(session.Diagnostics().at(0).nativeError, 7);
  EXPECT_TRUE(SQL_SUCCEEDED(session.SetAttribute(SQL_ATTR_TXN_ISOLATION, SQL_TXN_READ_COMMITTED)));
  EXPECT_EQ(session.EndTransaction(SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(session.Diagnostics().at(0).sqlState, "40001");
  EXPECT_TRUE(SQL_SUCCEEDED(session.EndTransaction(SQL_ROLLBACK)));
  // This failure leaves the connection open; the second SQLDisconnect below is the one that closes
  // it.
  EXPECT_EQ(session.Disconnect(), SQL_ERROR);
  EXPECT_EQ(session.Diagnostics().at(0).message, "Link lost");
  EXPECT_TRUE(SQL_SUCCEEDED(session.Disconnect())) << session.Why();
}

TEST_F(ScriptedDriver, DriverFactThatCannotBeReadFails) {
  OdbcSession session;
  ASSERT_EQ(session.DriverConnect(ConnectionString(";Fail.SQLGetInfo.SQL_DBMS_NAME=HY000:8:No name")),
            SQL_SUCCESS);
  EXPECT_EQ(session.QueryInfo(SQL_DBMS_NAME), SQL_ERROR);
  EXPECT_EQ(session.Why(), "HY000: No name");
  // Another fact on the same connection still answers, so the failure is tied to SQL_DBMS_NAME.
  EXPECT_EQ(session.QueryInfo(SQL_DBMS_VER), SQL_SUCCESS);
}

// SQLConnect sees only a DSN, a user and a password: its script is the user's file in the DSN's
// script folder. A failed SQLConnect lets SQLDriverConnect follow on the same handle.
TEST_F(ScriptedDriver, SqlConnectFollowsTheUsersScript) {
  // The user's name is also the script's file name, so it must be unique in the folder that tests
  // share.
  const auto user = UniqueName();
  const auto script = DatabaseSetting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + user + ".script";
  // A script file holds one setting per line, with # for a comment. Just the first two colons of a
  // failure part its fields, so the message keeps its own: "Login failed: bad password".
  WriteTextFile(LocalPath(script), "# SQLConnect's script\nLog = " + logPath_ +
                                       "\nFail.SQLConnect = 28000:18456:Login failed: bad password\n");
  OdbcSession session;
  EXPECT_EQ(session.Connect(DatabaseSetting("OVDB_TEST_SCRIPTED_DSN"), user, "p;w}d"), SQL_ERROR);
  const auto records = session.Diagnostics();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].sqlState, "28000");
  // unixODBC puts its own mark before the message of a failed SQLConnect, not of SQLDriverConnect.
  EXPECT_THAT(records[0].message, ::testing::EndsWith("Login failed: bad password"));
  // The user's script fails SQLConnect alone, so SQLDriverConnect succeeds with the same user.
  EXPECT_EQ(session.DriverConnect(ConnectionString(";UID=" + user)), SQL_SUCCESS) << session.Why();
  const auto log = Log();
  // SQLConnect takes the password as an argument of its own, so it is logged without braces or
  // doubling.
  const auto sqlConnect = "SQLConnect\tDSN=" + DatabaseSetting("OVDB_TEST_SCRIPTED_DSN") + "\tUID=" + user +
                          "\tPWD=p;w}d\tReturn=SQL_ERROR";
  EXPECT_NE(std::find(log.begin(), log.end(), sqlConnect), log.end()) << sqlConnect;
  RemoveFile(LocalPath(script));
}

}  // namespace
}  // namespace ovdb::testing
