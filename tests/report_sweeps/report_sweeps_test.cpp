// The whole report, once clean and then with each allocation and each ODBC call failing in turn.
// Every run must end in a code that the failing export documents or in the clean run's rows, release
// every block and every ODBC handle it made, and leave the driver able to run the report again.
//
// The driver is started once for the program: starting and stopping are outside the sweeps.
#include <gtest/gtest.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"
#include "tests/report_sweeps/odbc_call_failure.h"
#include "tests/report_sweeps/report_play.h"
#include "tests/support/allocation_failure.h"

namespace ovdb::report_testing {
namespace {

using logon_testing::ToUtf16;
using platform::RegistryRoot;

constexpr char16_t kDataSource[] = u"ovdb_sweep_sqlite";
constexpr char16_t kDriverName[] = u"OVDB Sweep SQLite";

// Items of two customers: a long text and a long binary value of more than one piece each, short
// ones, and a row of NULLs. Text beyond ASCII is written as its UTF-8 bytes, since SQLite's driver
// loses some of it in the text of a statement.
constexpr const char16_t* kSchema[] = {
    u"CREATE TABLE customers (id INTEGER PRIMARY KEY, name VARCHAR(40) NOT NULL)",
    u"CREATE TABLE items (id INTEGER PRIMARY KEY, customer_id INTEGER REFERENCES customers (id), "
    u"name VARCHAR(40), amount DOUBLE, note TEXT, picture LONGVARBINARY)",
    u"CREATE INDEX items_by_name ON items (name)",
    u"INSERT INTO customers VALUES (1, 'Ada'), (2, CAST(X'5A6FC3AB' AS TEXT))",
    u"INSERT INTO items VALUES (1, 1, 'first', 12.5, replace(hex(zeroblob(20000)), '00', 'Åa'), "
    u"CAST(replace(hex(zeroblob(40000)), '00', 'xy') AS BLOB))",
    u"INSERT INTO items VALUES (2, 2, CAST(X'5A6FC3AB20C385737472C3B66D' AS TEXT), -3.25, 'short', "
    u"x'0a0b0c')",
    u"INSERT INTO items VALUES (3, NULL, NULL, NULL, NULL, NULL)",
};

const SQLWCHAR* Wide(const char16_t* text) {
  return reinterpret_cast<const SQLWCHAR*>(text);
}

// Makes the database through the ODBC driver itself, before any run is counted.
void MakeDatabase(const std::u16string& connectionString) {
  SQLHENV environment = SQL_NULL_HENV;
  SQLHDBC connection = SQL_NULL_HDBC;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment)));
  ASSERT_TRUE(SQL_SUCCEEDED(
      SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, environment, &connection)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(connection, nullptr,
                                              const_cast<SQLWCHAR*>(Wide(connectionString.c_str())), SQL_NTS,
                                              nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)));
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement)));
  for (const char16_t* sql : kSchema)
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(statement, const_cast<SQLWCHAR*>(Wide(sql)), SQL_NTS)))
        << logon_testing::ToUtf8(sql);
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  SQLDisconnect(connection);
  SQLFreeHandle(SQL_HANDLE_DBC, connection);
  SQLFreeHandle(SQL_HANDLE_ENV, environment);
}

// The program's registry names SQLite's driver and one data source on a fresh database; the driver
// is started for all tests.
class SweepEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string folder = (std::filesystem::temp_directory_path() / "ovdb-sweeps.XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    folder_ = folder;
    const std::u16string database = ToUtf16(folder_ + "/report.db");
    registry_ = std::make_unique<platform::testing::ScopedRegistry>();
    registry_->Set(RegistryRoot::LocalMachine,
                   u"Software\\ODBC\\ODBCINST.INI\\" + std::u16string(kDriverName), u"Driver",
                   ToUtf16(OVDB_SQLITE_ODBC_DRIVER));
    const std::u16string sourceKey = u"Software\\ODBC\\ODBC.INI\\" + std::u16string(kDataSource);
    registry_->Set(RegistryRoot::CurrentUser, sourceKey, u"Driver", std::u16string(kDriverName));
    registry_->Set(RegistryRoot::CurrentUser, sourceKey, u"Database", database);
    MakeDatabase(u"DRIVER=" + ToUtf16(OVDB_SQLITE_ODBC_DRIVER) + u";Database=" + database);
    driver_ = std::make_unique<logon_testing::StartedDriver>();
  }

  void TearDown() override {
    driver_.reset();
    registry_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
  std::unique_ptr<platform::testing::ScopedRegistry> registry_;
  std::unique_ptr<logon_testing::StartedDriver> driver_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new SweepEnvironment);

std::string Describe(const ReportOutcome& outcome) {
  std::string text;
  for (const Answer& answer : outcome.answers)
    text += answer.call + "=" + std::to_string(answer.result) + (answer.withChain ? "+chain " : " ");
  for (const std::string& problem : outcome.problems) text += "\n  problem: " + problem;
  return text;
}

// The catalog and the rows as a clean run reads them: the rows once into bound buffers (numbers
// there arrive times 100 and are shown divided back), once field by field with the long values.
std::vector<std::string> CleanValues() {
  std::u16string longText;
  for (int i = 0; i < 20000; ++i) longText += u"Åa";
  std::string longBlob;
  for (int i = 0; i < 40000; ++i) longBlob += "xy";
  const std::vector<std::string> catalog = {
      "table customers type 1",
      "table items type 1",
      "info items items type 1",
      "field id type 4 size 4",
      "field customer_id type 4 size 4",
      "field name type 11 size 162",
      "field amount type 6 size 8",
      "field note type 13 size 65536",
      "field picture type 14 size 65536",
      "index sqlite_autoindex_0 unique 1 on id",
      "index items_by_name unique 0 on name",
      "key customer_id->customers.id",
  };
  const std::vector<std::string> bound = {
      "4:1", "11:first", "6:12.5", "4:2", "11:Zoë Åström", "6:-3.25", "4:3", "NULL", "NULL",
  };
  const std::vector<std::string> fieldByField = {
      "4:1",
      "11:first",
      "6:12.5",
      "13:40000 units, " + BytesText(longText.data(), longText.size() * sizeof(char16_t)),
      "14:" + BytesText(longBlob.data(), longBlob.size()),
      "4:2",
      "11:Zoë Åström",
      "6:-3.25",
      "13:short",
      "14:" + BytesText("\x0a\x0b\x0c", 3),
      "4:3",
      "NULL",
      "NULL",
      "NULL",
      "NULL",
  };
  std::vector<std::string> values = catalog;
  values.insert(values.end(), bound.begin(), bound.end());
  values.insert(values.end(), fieldByField.begin(), fieldByField.end());
  return values;
}

// Which runs of a sweep this process makes: every one, or (with OVDB_SWEEP_SLICE=k/n) those whose
// number leaves the remainder k when divided by n, so that slices of a sweep run in parallel.
struct Slice {
  std::size_t first = 0;
  std::size_t step = 1;
};

Slice SliceOfThisRun() {
  Slice slice;
  const char* text = std::getenv("OVDB_SWEEP_SLICE");
  if (text && std::sscanf(text, "%zu/%zu", &slice.first, &slice.step) != 2) slice = {};
  if (slice.step == 0 || slice.first >= slice.step) slice = {};
  return slice;
}

class ReportSweep : public ::testing::Test {
 protected:
  // Plays the report clean: nothing wrong, every export answered 0, the fixed values read.
  static ReportOutcome PlayClean() {
    ReportOutcome outcome = PlayReport(kDataSource);
    EXPECT_TRUE(outcome.problems.empty() && outcome.Completed()) << Describe(outcome);
    return outcome;
  }

  // Runs the report with the nth fault of the kind, for n from the slice's first on, until a run
  // meets no fault. Answers how many runs met theirs.
  template <typename Fault>
  static std::size_t Sweep(const char* kind, bool (*check)(const ReportOutcome&)) {
    const std::vector<std::string> clean = PlayClean().values;
    EXPECT_EQ(clean, CleanValues());
    const Slice slice = SliceOfThisRun();
    std::size_t runs = 0;
    for (std::size_t n = slice.first;; n += slice.step) {
      SCOPED_TRACE(std::string(kind) + " " + std::to_string(n));
      const int64_t blocks = testing::LiveBlocks();
      const int64_t handles = OpenOdbcHandles();
      bool hit = false;
      const char* failed = "";
      const auto play = [&] {
        ReportOutcome outcome;
        {
          Fault fault(n);
          outcome = PlayReport(kDataSource);
          hit = fault.Hit();
          if constexpr (requires { fault.FailedFunction(); }) failed = fault.FailedFunction();
        }
        SCOPED_TRACE(failed);
        EXPECT_TRUE(outcome.problems.empty()) << Describe(outcome);
        if (outcome.Completed()) {
          EXPECT_EQ(outcome.values, clean) << Describe(outcome);
        } else {
          EXPECT_TRUE(hit) << "the report stopped without a fault: " << Describe(outcome);
          EXPECT_TRUE(check(outcome)) << Describe(outcome);
        }
      };
      play();
      // What a path is the first to need stays loaded (the query-builder companion, for one): the
      // run is played again, and only blocks that it leaves once more are lost.
      if (testing::LiveBlocks() != blocks && !::testing::Test::HasFailure()) {
        const int64_t kept = testing::LiveBlocks();
        play();
        EXPECT_EQ(testing::LiveBlocks(), kept) << failed;
      }
      EXPECT_EQ(OpenOdbcHandles(), handles) << failed;
      EXPECT_EQ(PlayClean().values, clean);
      if (::testing::Test::HasFailure() || !hit) break;
      ++runs;
    }
    std::printf("%s sweep: %zu runs met their fault (from %zu in steps of %zu)\n", kind, runs, slice.first,
                slice.step);
    return runs;
  }
};

TEST_F(ReportSweep, CleanReportReadsTheCatalogAndTheRows) {
  const ReportOutcome outcome = PlayClean();
  EXPECT_EQ(outcome.values, CleanValues()) << Describe(outcome);
  EXPECT_EQ(OpenOdbcHandles(), 0);
}

// Out of memory answers 10 wherever it strikes, whatever the export was doing.
bool AnsweredOutOfMemory(const ReportOutcome& outcome) {
  const Answer* stopper = outcome.Stopper();
  return stopper && stopper->result == DbErr_OutOfMemory;
}

// A report makes thousands of allocations and hundreds of ODBC calls; a sweep that meets far fewer
// faults never reached the driver.
constexpr std::size_t kFewestRuns = 50;

TEST_F(ReportSweep, EachFailingAllocationEndsInADocumentedCodeOrTheRightRows) {
  EXPECT_GT(Sweep<testing::FailingAllocation>("allocation", AnsweredOutOfMemory), kFewestRuns);
}

// A failed ODBC call is no lack of memory, and an export that hands out error chains gives one, even
// if all it can say is that the server gave no message.
bool AnsweredAnError(const ReportOutcome& outcome) {
  const Answer* stopper = outcome.Stopper();
  if (!stopper || stopper->result == DbErr_OutOfMemory) return false;
  return HandsOutNoChain(stopper->call) || stopper->withChain;
}

TEST_F(ReportSweep, EachFailingOdbcCallEndsInADocumentedCodeOrTheRightRows) {
  EXPECT_GT(Sweep<FailingOdbcCall>("ODBC call", AnsweredAnError), kFewestRuns);
}

}  // namespace
}  // namespace ovdb::report_testing
