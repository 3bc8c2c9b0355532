// A prepared statement that runs asynchronously is polled with SQLExecute, the call that started it:
// sending its text again would start another statement.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbdll/odbc/rowset/rowset.h"
#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {
namespace {

class PreparedPoll : public ConnectionTest {
 protected:
  // The functions that the driver was sent for statements, with their answers.
  std::vector<std::string> StatementCalls() const {
    std::vector<std::string> calls;
    for (const std::string& line : CallLog()) {
      if (line.rfind("SQLExecute\t", 0) != 0 && line.rfind("SQLExecDirect\t", 0) != 0 &&
          line.rfind("SQLPrepare\t", 0) != 0)
        continue;
      calls.push_back(line.substr(0, line.find('\t')) + " " + line.substr(line.rfind("Return=") + 7));
    }
    return calls;
  }
};

TEST_F(PreparedPoll, APreparedStatementIsPolledWithSQLExecute) {
  const auto connection = Open(
      Scripted(u";GetInfo.SQL_ASYNC_MODE=2;Query.sales=SELECT id FROM sales;Columns.sales=id:SQL_INTEGER;"
               u"Row.sales.1=5;Busy.SQLExecute.sales=2"));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  CRowset rowset(*connection);
  rowset.SetAsyncEnable(true);
  rowset.Prepare(u"SELECT id FROM sales");
  EXPECT_EQ(rowset.Execute(), SQL_STILL_EXECUTING);
  EXPECT_TRUE(rowset.StillExecuting());
  EXPECT_EQ(rowset.Reexecute(), SQL_STILL_EXECUTING);
  EXPECT_EQ(rowset.Reexecute(), SQL_SUCCESS);
  EXPECT_FALSE(rowset.StillExecuting());
  EXPECT_EQ(StatementCalls(),
            (std::vector<std::string>{"SQLPrepare SQL_SUCCESS", "SQLExecute SQL_STILL_EXECUTING",
                                      "SQLExecute SQL_STILL_EXECUTING", "SQLExecute SQL_SUCCESS"}));
  rowset.SetCursorOpen(true);
  ASSERT_EQ(rowset.DescribeColumns(), 1);
  rowset.BindAllColumns();
  EXPECT_EQ(rowset.FetchRow(), SQL_SUCCESS);
  int32_t id = 0;
  std::memcpy(&id, rowset.DataAt(0).Buffer(), sizeof id);
  EXPECT_EQ(id, 5);
}

}  // namespace
}  // namespace ovdb::testing
