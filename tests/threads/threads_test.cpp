// Eight hosts' threads in one process, each with its own start of the driver and its own logons,
// browsing and reading at the same time. The driver's process-wide state is shared between them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ChainText;
using logon_testing::HostLogon;
using logon_testing::LogonAnswer;
using logon_testing::Setting16;
using logon_testing::ToUtf8;

constexpr int kThreads = 8;
constexpr int kRounds = 3;
// MakeTable inserts ids 1 to this number, and ReadEachRow expects exactly as many rows back.
constexpr int32_t kRows = 50;

// The prefix is the stem of the names of a database's settings: LogOnTo appends _DSN, and _USER
// and _PASSWORD only where credentials are needed, so "OVDB_TEST_SQLITE" leads to
// OVDB_TEST_SQLITE_DSN.
struct Database {
  const char* name;
  const char* prefix;
  bool needsCredentials;
};

const Database kDatabases[] = {
    {"SQLite", "OVDB_TEST_SQLITE", false},
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true},
};

// Both the inserts and the check of the rows take their text from here, so the two sides cannot
// drift apart: number 7 gives "item 7".
std::u16string ItemName(int32_t number) {
  return logon_testing::ToUtf16("item " + std::to_string(number));
}

// One logon's work as a report does it: find the table, describe it, read its rows.
class Report {
 public:
  // The server handle is borrowed and not closed here, so the logon that owns it must outlive the
  // report.
  Report(DbServerHandle* server, std::string where) : server_(server), where_(std::move(where)) {}

  void Run() {
    Browse();
    ReadRows();
  }

 private:
  // Records a failure without ending the run, so callers go on to their clean-up. The error chain
  // is read here, so it must be passed in before it is freed.
  void Fail(const std::string& what, DbResult result, const DbErrorInfo* errors = nullptr) {
    ADD_FAILURE() << where_ << ": " << what << " answered " << result << " " << ChainText(errors);
  }

  // The fields are asked for while the list still holds the table's record.
  void Browse() {
    DbTableListOptions options{};
    options.size = sizeof(DbTableListOptions);
    options.includeTables = 1;
    options.secondPattern = const_cast<DbChar*>(u"th_items");
    DbTableInfo** tables = nullptr;
    uint32_t count = 0;
    DbErrorInfo* errors = nullptr;
    const DbResult listed = DbFetchTableList(server_, &options, nullptr, 0, &tables, &count, &errors);
    if (listed != DbErr_NoError || count != 1)
      Fail("a table list of " + std::to_string(count), listed, errors);
    DbFreeErrorInfo(errors);
    // Exactly one table must have been listed before the first entry is touched; an empty list has
    // none to describe.
    if (listed == DbErr_NoError && count == 1) DescribeTable(tables[0]);
    DbFreeTableList(&count, tables);
  }

  void DescribeTable(const DbTableInfo* table) {
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult result = DbFetchTableFields(server_, table, 0, nullptr, nullptr, &count, &fields, &errors);
    // The two fields are the id and name columns that MakeTable creates.
    if (result != DbErr_NoError || count != 2) Fail(std::to_string(count) + " fields", result, errors);
    DbFreeErrorInfo(errors);
    DbFreeFieldList(count, fields);
  }

  void ReadRows() {
    DbRowsetHandle* rowset = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult opened =
        DbExecuteQuery(server_, DbExecuteMode_Direct, nullptr, nullptr,
                       u"SELECT name FROM th_items ORDER BY id", nullptr, &rowset, nullptr, &errors);
    if (opened != DbErr_NoError) Fail("the query", opened, errors);
    DbFreeErrorInfo(errors);
    // Without a successful query there is no rowset to bind to or to close.
    if (opened != DbErr_NoError) return;
    const DbFieldBindingRequest request = ByNumber(1);
    DbFieldBinding* binding = nullptr;
    const DbResult bound = DbBindToField(rowset, &request, &binding, nullptr);
    if (bound != DbErr_NoError) Fail("the binding", bound);
    if (binding) ReadEachRow(rowset, binding);
    DbFreeFieldBinding(binding);
    const DbResult closed = DbCloseRowset(rowset, nullptr);
    if (closed != DbErr_NoError) Fail("closing", closed);
  }

  void ReadEachRow(DbRowsetHandle* rowset, const DbFieldBinding* binding) {
    const DbReadOptions options{0, 1, 0};
    int32_t rows = 0;
    DbResult fetched = DbErr_NoError;
    // Any answer but success ends the loop, the regular end of the data as well as an error; the
    // check after the loop tells them apart.
    while ((fetched = DbReadRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr)) ==
           DbErr_NoError) {
      // Counted before the comparison, because the ids start at 1: the first row must read "item
      // 1".
      ++rows;
      void* value = nullptr;
      uint16_t isNull = 0;
      uint32_t type = 0;
      uint32_t kind = 0;
      const DbResult read =
          DbReadFieldValue(rowset, binding, 0, 0, &value, 0, &isNull, &type, &kind, nullptr);
      // A failed read or a missing value becomes an empty text, which equals no item name, so the
      // comparison below reports it too. The text is a copy, so the value can be freed afterwards.
      const std::u16string text = read == DbErr_NoError && value ? static_cast<const char16_t*>(value) : u"";
      if (text != ItemName(rows))
        Fail("row " + std::to_string(rows) + " read as \"" + ToUtf8(text) + "\"", read);
      DbFreeFieldValue(value);
    }
    // Both must hold: an error after 50 good rows fails the test, and so does a clean end after
    // 49.
    if (fetched != DbErr_EndOfData || rows != kRows)
      Fail(std::to_string(rows) + " rows, then a fetch", fetched);
  }

  DbServerHandle* server_;
  std::string where_;
};

LogonAnswer LogOnTo(const Database& database) {
  const std::string prefix = database.prefix;
  HostLogon logon;
  logon.Text(u"DSN", Setting16((prefix + "_DSN").c_str()));
  if (database.needsCredentials) {
    logon.Text(u"User ID", Setting16((prefix + "_USER").c_str()))
        .Text(u"Password", Setting16((prefix + "_PASSWORD").c_str()));
  }
  return logon_testing::LogOn(logon.get());
}

// GoogleTest's assertions may be used from any thread here; the logons' answers log off when they
// go, expecting 0.
void RunHost(int thread) {
  // Each thread makes 3 rounds of start, two logons and stop, so starts and stops of one thread
  // fall among the work of the others. A failed start leaves the function at once, without the
  // matching DbTerminate.
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  for (int round = 0; round < kRounds; ++round) {
    const std::string where = "thread " + std::to_string(thread) + ", round " + std::to_string(round);
    ASSERT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError)) << where;
    for (const Database& database : kDatabases) {
      // Declared inside the loop, so that each logon is gone before the next one begins and before
      // DbTerminate ends the round.
      const LogonAnswer logon = LogOnTo(database);
      EXPECT_EQ(logon.result, static_cast<DbResult>(DbErr_NoError))
          << where << ", " << database.name << ": " << ToUtf8(logon.AllErrorText());
      if (logon.result == DbErr_NoError) Report(logon.server, where + ", " + database.name).Run();
    }
    EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError)) << where;
  }
}

// The table that every thread lists, describes and reads, made once before they start.
void MakeTable(const Database& database) {
  // Declared before the session, so that it is destroyed after it.
  logon_testing::StartedDriver driver;
  QuerySession session(
      DatabaseProfile{database.name, database.prefix, database.needsCredentials, "", nullptr, nullptr});
  // A fatal assertion leaves only this function; the test itself looks at HasFatalFailure to stop
  // before any thread starts.
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  DbRowsetHandle* leftover = nullptr;
  // An earlier run may have left it.
  if (DbExecuteQuery(session.server(), DbExecuteMode_Direct, nullptr, nullptr, u"DROP TABLE th_items",
                     nullptr, &leftover, nullptr, nullptr) == DbErr_NoError) {
    // A failed drop is ignored, since the table does not exist on a first run; only a successful
    // one leaves a rowset to close.
    DbCloseRowset(leftover, nullptr);
  }
  session.Run(u"CREATE TABLE th_items (id integer, name varchar(20))");
  for (int32_t id = 1; id <= kRows; ++id) {
    // For id 7 the statement ends in VALUES (7, 'item 7').
    session.Run(u"INSERT INTO th_items VALUES (" + logon_testing::ToUtf16(std::to_string(id)) + u", '" +
                ItemName(id) + u"')");
  }
}

TEST(Threads, EachStartsLogsOnBrowsesQueriesAndStops) {
  for (const Database& database : kDatabases) {
    MakeTable(database);
    if (HasFatalFailure()) return;
  }
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  // The thread's number is copied into the new thread, so the loop's increment cannot change what
  // RunHost sees.
  for (int thread = 0; thread < kThreads; ++thread) threads.emplace_back(RunHost, thread);
  // Every thread must be joined before the vector goes, since destroying a joinable std::thread
  // terminates the program.
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace ovdb::query_testing
