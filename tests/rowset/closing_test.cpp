// Closing a rowset whose driver refuses to close the cursor with HY010: a statement that still runs
// is polled to its end with the call that started it, and one that has finished is never run again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "tests/connection_open/connection_fixture.h"
#include "tests/rowset/rowset_fixture.h"

namespace ovdb::testing {
namespace {

// Starts with a semicolon and ends without one, so each test can append its own setting, which
// begins with a semicolon. The query's one row holds the id 5, the value that the tests bind.
constexpr std::u16string_view kSales =
    u";GetInfo.SQL_ASYNC_MODE=2;Query.sales=SELECT id FROM sales WHERE id = ?;Columns.sales=id:SQL_INTEGER;"
    u"Row.sales.1=5";

class ClosingRowsets : public ConnectionTest {
 protected:
  // The log lines of the function's calls.
  std::vector<std::string> Calls(const std::string& function) const {
    std::vector<std::string> calls;
    // A line counts only if it begins with the whole name: the tab keeps out a longer name with
    // the same beginning, and rfind from position 0 looks nowhere but at the start.
    for (const std::string& line : CallLog())
      if (line.rfind(function + "\t", 0) == 0) calls.push_back(line);
    return calls;
  }

  // The typed value ends with this function, before any test executes the statement, so the rowset
  // cannot rely on the pointer it is given here.
  static void BindId(CRowset& rowset, const int32_t& id) {
    CColumn parameter;
    parameter.sqlType = SQL_INTEGER;
    parameter.columnSize = 10;
    TypedValuePtr value = NewTypedValue(DbValueType_Int32);
    InitTypedValueWith(*value, DbValueType_Int32, const_cast<int32_t*>(&id), true);
    rowset.BindParameter(0, parameter, value.get());
  }
};

bool Contains(const std::string& line, const std::string& text) {
  return line.find(text) != std::string::npos;
}

TEST_F(ClosingRowsets, ARunningPreparedStatementIsPolledWithItsParameters) {
  const auto connection = Open(Scripted(std::u16string(kSales) + u";Busy.SQLExecute.sales=2"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  try {
    CRowset rowset(*connection);
    rowset.SetAsyncEnable(true);
    rowset.Prepare(u"SELECT id FROM sales WHERE id = ?");
    // The host's value is gone before the statement has run; the rowset's copy is not.
    {
      const int32_t id = 5;
      BindId(rowset, id);
    }
    // The script keeps SQLExecute busy for two calls. This is the first, so closing has to make
    // the second, still busy, and the third, which succeeds.
    ASSERT_EQ(rowset.Execute(), SQL_STILL_EXECUTING);
    rowset.SetCursorOpen(true);
    rowset.Close();
    EXPECT_FALSE(rowset.statementOpen);
    // Checked while the rowset is still in scope, so it is Close and not the destructor that must
    // have brought the count back to 0.
    EXPECT_EQ(connection->busy, 0u);
  } catch (const CErrorList& failure) {
    // Not fatal: the checks of the call log below still run and show how far the calls went.
    ADD_FAILURE() << Describe(failure);
  }
  const std::vector<std::string> executions = Calls("SQLExecute");
  ASSERT_EQ(executions.size(), 3u);
  // The last poll must still carry the 5, although the variable it came from went out of scope
  // before the first call.
  EXPECT_TRUE(Contains(executions.back(), "Parameter.1=5")) << executions.back();
  EXPECT_TRUE(Contains(executions.back(), "Return=SQL_SUCCESS")) << executions.back();
  const std::vector<std::string> closes = Calls("SQLCloseCursor");
  // Earlier attempts to close may have been refused; only the last one has to succeed.
  ASSERT_FALSE(closes.empty());
  EXPECT_TRUE(Contains(closes.back(), "Return=SQL_SUCCESS")) << closes.back();
}

TEST_F(ClosingRowsets, AFinishedStatementIsNotRunAgain) {
  // Only the first close is refused, with the same HY010 that a running statement would give, but
  // here the execution has already returned SQL_SUCCESS.
  const auto connection = Open(
      Scripted(std::u16string(kSales) + u";FailAt.SQLCloseCursor.sales=1:HY010:0:Function sequence error"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  try {
    CRowset rowset(*connection);
    const int32_t id = 5;
    BindId(rowset, id);
    ASSERT_EQ(rowset.ExecDirect(u"SELECT id FROM sales WHERE id = ?"), SQL_SUCCESS);
    rowset.SetCursorOpen(true);
    rowset.Close();
    EXPECT_FALSE(rowset.statementOpen);
  } catch (const CErrorList& failure) {
    ADD_FAILURE() << Describe(failure);
  }
  EXPECT_EQ(Calls("SQLExecDirect").size(), 1u);
  EXPECT_EQ(Calls("SQLCloseCursor").size(), 2u) << "closed once more";
}

// Any other refusal to close leaves nothing that freeing the statement does not end.
TEST_F(ClosingRowsets, AnyOtherCloseFailureIsDroppedAndTheStatementFreed) {
  const auto connection =
      Open(Scripted(std::u16string(kSales) + u";FailAt.SQLCloseCursor.sales=1:24000:0:Invalid cursor state"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  try {
    CRowset rowset(*connection);
    const int32_t id = 5;
    BindId(rowset, id);
    ASSERT_EQ(rowset.ExecDirect(u"SELECT id FROM sales WHERE id = ?"), SQL_SUCCESS);
    rowset.SetCursorOpen(true);
    rowset.Close();
    EXPECT_FALSE(rowset.statementOpen);
    EXPECT_EQ(connection->busy, 0u);
  } catch (const CErrorList& failure) {
    ADD_FAILURE() << Describe(failure);
  }
  const std::vector<std::string> closes = Calls("SQLCloseCursor");
  ASSERT_EQ(closes.size(), 1u) << "not closed again";
  EXPECT_TRUE(Contains(closes.front(), "Return=SQL_ERROR")) << closes.front();
  const std::vector<std::string> frees = Calls("SQLFreeHandle");
  // The connection outlives the rowset and is still held here, so the first handle freed has to be
  // the statement.
  ASSERT_FALSE(frees.empty());
  EXPECT_TRUE(Contains(frees.front(), "SQL_HANDLE_STMT")) << frees.front();
  EXPECT_TRUE(Contains(frees.front(), "Return=SQL_SUCCESS")) << frees.front();
}

}  // namespace
}  // namespace ovdb::testing
