// The call layer against the real driver manager and the SQLite driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "tests/odbc_api/odbc_fixture.h"

namespace odbc_api_test {
namespace {

using ovdb::COdbcapi;
using ovdb::Succeeded;

// Calls COdbcapi and checks its return codes and the texts it hands back. Most tests open a
// SqliteConnection, which supplies the api object and the environment, connection and statement
// handles; its connectResult has to be checked before those are used. Tests that connect by
// themselves allocate a further connection handle on the same environment. The reserved operations
// and SelectHandleByType need no driver and get plain addresses.
TEST(CallLayer, SucceededAcceptsOnlyTheTwoSuccessCodes) {
  EXPECT_TRUE(Succeeded(SQL_SUCCESS));
  EXPECT_TRUE(Succeeded(SQL_SUCCESS_WITH_INFO));
  // Some of these are no errors in ODBC: SQL_NO_DATA, for one, ends a fetch. They still do not
  // count as success.
  const SQLRETURN failures[] = {SQL_ERROR, SQL_INVALID_HANDLE, SQL_STILL_EXECUTING, SQL_NEED_DATA,
                                SQL_NO_DATA};
  for (const SQLRETURN result : failures) {
    EXPECT_FALSE(Succeeded(result)) << result;
  }
}

TEST(CallLayer, CatalogCallsPassEmptyNamesAsNoRestriction) {
  SqliteConnection sqlite(u"catalog.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  // Three names match al%, two tables and a view, and beta does not, so the filters below give
  // different results.
  ASSERT_TRUE(sqlite.Run({u"CREATE TABLE alpha (id INTEGER, name TEXT)", u"CREATE TABLE alpine (id INTEGER)",
                          u"CREATE TABLE beta (id INTEGER)", u"CREATE VIEW alview AS SELECT id FROM alpha"}));

  ASSERT_TRUE(Succeeded(sqlite.api.Tables(sqlite.hstmt, u"", u"", u"al%", u"")));
  // Column 3 of the Tables result is the table name. The statement is used again right after, so
  // fetching must not leave its cursor open.
  EXPECT_EQ(sqlite.FetchColumnTexts(3), (std::vector<std::u16string>{u"alpha", u"alpine", u"alview"}));

  // An empty pattern given as text would match no table at all.
  ASSERT_TRUE(Succeeded(sqlite.api.Tables(sqlite.hstmt, u"", u"", u"", u"")));
  // The three tables and the view: an empty type leaves the kind unrestricted as well.
  EXPECT_EQ(sqlite.FetchColumnTexts(3).size(), 4u);

  ASSERT_TRUE(Succeeded(sqlite.api.Tables(sqlite.hstmt, u"", u"", u"al%", u"VIEW")));
  EXPECT_EQ(sqlite.FetchColumnTexts(3), std::vector<std::u16string>{u"alview"});

  ASSERT_TRUE(Succeeded(sqlite.api.Columns(sqlite.hstmt, u"", u"", u"alpha", u"")));
  // Column 4 of the Columns result is the column name.
  EXPECT_EQ(sqlite.FetchColumnTexts(4), (std::vector<std::u16string>{u"id", u"name"}));
}

TEST(CallLayer, DescribesTheColumnsOfAResult) {
  SqliteConnection sqlite(u"describe.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  // The second name has letters outside ASCII, to show that it survives the conversion between
  // driver and caller.
  ASSERT_TRUE(Succeeded(sqlite.api.ExecDirect(sqlite.hstmt, u"SELECT 42 AS answer, 'x' AS Grüße")));
  SQLSMALLINT count = 0;
  ASSERT_TRUE(Succeeded(sqlite.api.NumResultCols(sqlite.hstmt, &count)));
  EXPECT_EQ(count, 2);
  // Text from before shows that the name is replaced and not appended to.
  std::u16string name = u"left over";
  SQLSMALLINT nameLength = 0, sqlType = 0, digits = 0, nullable = 0;
  SQLULEN size = 0;
  // ODBC counts result columns from 1, so 2 is the last one here.
  ASSERT_TRUE(Succeeded(
      sqlite.api.DescribeCol(sqlite.hstmt, 2, name, &nameLength, &sqlType, &size, &digits, &nullable)));
  EXPECT_EQ(name, u"Grüße");
  // Describing the columns does not use up the row, which can still be fetched.
  EXPECT_EQ(sqlite.FetchColumnTexts(1), std::vector<std::u16string>{u"42"});
}

TEST(CallLayer, DriverConnectHandsOutTheCompletedStringOnlyOnSuccess) {
  COdbcapi api;
  SqliteConnection sqlite(u"connect.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));

  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_DBC, sqlite.henv, &hdbc)));
  std::u16string completed = u"untouched";
  // Forbids the driver manager to ask the user, so an incomplete or wrong string fails at once.
  SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
  EXPECT_EQ(
      api.DriverConnect(hdbc, nullptr, u"DRIVER=ovdb-no-such-driver.so;Database=x", completed, completion),
      SQL_ERROR);
  EXPECT_EQ(completed, u"untouched");

  // The handle whose first attempt failed is used again, so a failure must leave it unconnected
  // and usable.
  ASSERT_TRUE(Succeeded(
      api.DriverConnect(hdbc, nullptr, SqliteConnectionString(u"connect.db"), completed, completion)));
  EXPECT_NE(completed.find(u"connect.db"), std::u16string::npos) << "completed: " << completed.size();
  // A connection has to be closed before its handle is freed; ODBC refuses to free a connected
  // one.
  EXPECT_TRUE(Succeeded(api.Disconnect(hdbc)));
  api.FreeHandle(SQL_HANDLE_DBC, hdbc);
}

TEST(CallLayer, ConnectsToAConfiguredSourceWithAnEmptyUserAndPassword) {
  COdbcapi api;
  // Needed here for its environment handle; the database itself plays no part.
  SqliteConnection sqlite(u"unused.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  SQLHDBC hdbc = SQL_NULL_HDBC;
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_DBC, sqlite.henv, &hdbc)));
  EXPECT_TRUE(Succeeded(api.Connect(hdbc, ConfiguredSources().front().name, u"", u"")));
  EXPECT_TRUE(Succeeded(api.Disconnect(hdbc)));
  // An unknown source fails on the same handle, which Disconnect has made available again.
  EXPECT_EQ(api.Connect(hdbc, u"No Such Source", u"", u""), SQL_ERROR);
  api.FreeHandle(SQL_HANDLE_DBC, hdbc);
}

TEST(CallLayer, EndTranTakesOnlyAnEnvironmentOrAConnection) {
  SqliteConnection sqlite(u"transactions.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  // Both handles are valid, so the error can come from the handle type alone.
  EXPECT_EQ(sqlite.api.EndTran(SQL_HANDLE_STMT, sqlite.henv, sqlite.hdbc, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(sqlite.api.EndTran(SQL_HANDLE_DESC, sqlite.henv, sqlite.hdbc, SQL_COMMIT), SQL_ERROR);
  // A missing connection is an error even though the environment is valid; the call does not fall
  // back to it.
  EXPECT_EQ(sqlite.api.EndTran(SQL_HANDLE_DBC, sqlite.henv, SQL_NULL_HDBC, SQL_COMMIT), SQL_ERROR);
  EXPECT_EQ(sqlite.api.EndTran(SQL_HANDLE_DBC, sqlite.henv, sqlite.hdbc, SQL_COMMIT), SQL_SUCCESS);
  // For an environment the connection handle is not needed and may be null.
  EXPECT_EQ(sqlite.api.EndTran(SQL_HANDLE_ENV, sqlite.henv, SQL_NULL_HDBC, SQL_ROLLBACK), SQL_SUCCESS);
}

TEST(CallLayer, ReservedOperationsCallNothingAndSucceed) {
  COdbcapi api;
  int anything = 0;
  EXPECT_EQ(api.Reserved18(nullptr, nullptr, 0), SQL_SUCCESS);
  // Extreme and non-null arguments give the same result as nulls and zeros, so nothing is made of
  // them.
  EXPECT_EQ(api.Reserved18(&anything, &anything, ~uint64_t{0}), SQL_SUCCESS);
  EXPECT_EQ(api.Reserved30(nullptr, 0, 0), SQL_SUCCESS);
  EXPECT_EQ(api.Reserved30(&anything, 0xFFFF, 0xFFFFFFFF), SQL_SUCCESS);
  EXPECT_EQ(api.Reserved34(nullptr, 0, nullptr), SQL_SUCCESS);
  EXPECT_EQ(api.Reserved34(&anything, 7, &anything), SQL_SUCCESS);
}

TEST(CallLayer, SelectHandleByTypeOffersTheThreeKinds) {
  // Three distinct addresses take the place of handles. They are compared and not read, so the
  // values do not matter.
  int env = 0, dbc = 0, stmt = 0;
  EXPECT_EQ(COdbcapi::SelectHandleByType(SQL_HANDLE_ENV, &env, &dbc, &stmt), &env);
  EXPECT_EQ(COdbcapi::SelectHandleByType(SQL_HANDLE_DBC, &env, &dbc, &stmt), &dbc);
  EXPECT_EQ(COdbcapi::SelectHandleByType(SQL_HANDLE_STMT, &env, &dbc, &stmt), &stmt);
  // A descriptor is a valid ODBC handle type but has no place among the three, so the answer is
  // null, as it is for the unknown type 0.
  EXPECT_EQ(COdbcapi::SelectHandleByType(SQL_HANDLE_DESC, &env, &dbc, &stmt), nullptr);
  EXPECT_EQ(COdbcapi::SelectHandleByType(0, &env, &dbc, &stmt), nullptr);
}

TEST(CallLayer, GetDiagRecKeepsTheCallersTextsWhenThereIsNoRecord) {
  SqliteConnection sqlite(u"diagnostics.db");
  ASSERT_TRUE(Succeeded(sqlite.connectResult));
  // Both texts start non-empty, so that clearing them would be noticed.
  std::u16string state = u"keep";
  std::u16string message = u"this";
  SQLINTEGER native = 0;
  // Diagnostic records count from 1. No call has failed on this statement, so even the first does
  // not exist.
  EXPECT_EQ(sqlite.api.GetDiagRec(SQL_HANDLE_STMT, sqlite.henv, sqlite.hdbc, sqlite.hstmt, 1, state, &native,
                                  message),
            SQL_NO_DATA);
  EXPECT_EQ(state, u"keep");
  EXPECT_EQ(message, u"this");
}

}  // namespace
}  // namespace odbc_api_test
