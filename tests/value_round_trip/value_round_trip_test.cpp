// Generated values of every column type each database has, read whole by a bare ODBC loop and
// through the driver's exports as a host reads them: bound into its buffers, read by value with
// buffers of no size, of the reported size and too small, and BIGINTs kept as doubles. What the
// host receives must be what the bare loop read, by the host's rules.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/value_round_trip/host_rules.h"
#include "tests/value_round_trip/readings.h"

namespace ovdb::round_trip {
namespace {

using logon_testing::Setting;
using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

// Enough rows that every edge of every column comes up several times, few enough for seconds.
constexpr int kRows = 1200;
// The examples shown of each column and way of reading that goes wrong.
constexpr std::size_t kExamples = 2;

// The differences found, by column and way of reading, with the first few of each.
class Differences {
 public:
  // Each difference is counted, but only the first kExamples are kept as text: 1200 wrong values
  // in one group give a count of 1200 and two examples.
  void Add(const std::string& where, std::size_t row, const std::string& what) {
    Group& group = groups_[where];
    if (group.count++ == 0) order_.push_back(where);
    if (group.examples.size() < kExamples)
      group.examples.push_back("row " + std::to_string(row) + ": " + what);
    ++total_;
  }
  std::size_t Total() const { return total_; }
  std::string Summary() const {
    std::string text;
    for (const std::string& where : order_) {
      const Group& group = groups_.at(where);
      text += where + ": " + std::to_string(group.count) + " values\n";
      for (const std::string& example : group.examples) text += "    " + example + "\n";
    }
    return text;
  }

 private:
  struct Group {
    std::size_t count = 0;
    std::vector<std::string> examples;
  };
  std::map<std::string, Group> groups_;
  // The map alone would list the groups by name; this keeps the order in which they first went
  // wrong.
  std::vector<std::string> order_;
  std::size_t total_ = 0;
};

// The bare loop and the driver run this text separately, so it takes the ORDER BY to make row n of
// one the same record as row n of the other. The columns keep the order of the vector, whose index
// pairs them later.
std::string SelectOf(const std::vector<ColumnKind>& columns) {
  std::string sql = "SELECT ";
  for (std::size_t i = 0; i < columns.size(); ++i) sql += (i ? ", " : "") + ColumnName(columns[i]);
  return sql + " FROM " + TableName() + " ORDER BY id";
}

struct Reading {
  const char* name;
  HostPath path;
  bool keepBigIntAsDouble;
  // The columns it reads.
  bool (*reads)(const ColumnKind& column);
};

bool NotLong(const ColumnKind& column) {
  return !IsLong(column.kind);
}
bool Any(const ColumnKind&) {
  return true;
}
bool BigInt(const ColumnKind& column) {
  return (column.kind == Kind::Signed || column.kind == Kind::Unsigned) && column.width == 64;
}

// Long columns are left out where columns are bound, since a result with long columns may bind none.
const Reading kReadings[] = {
    {"bound", HostPath::Bound, false, NotLong},
    {"by value", HostPath::Unbound, false, Any},
    {"bound, BIGINT as double", HostPath::Bound, true, BigInt},
    {"by value, BIGINT as double", HostPath::Unbound, true, BigInt},
};

// The parameter is an index into kProfiles. SetUp makes the table over the bare connection, and
// the driver reads it through a session of its own. GoogleTest skips the body when SetUp fails
// fatally but still calls TearDown, which must therefore cope with a missing connection or table.
class ValueRoundTripTest : public ::testing::TestWithParam<int> {
 protected:
  ValueRoundTripTest()
      : profile_(kProfiles[GetParam()]),
        hostProfile_{profile_.name, profile_.prefix, profile_.needsCredentials, "", nullptr, nullptr} {}

  void SetUp() override {
    const std::string prefix = profile_.prefix;
    std::string connection = "DSN=" + Setting((prefix + "_DSN").c_str());
    if (profile_.needsCredentials)
      connection += ";UID=" + Setting((prefix + "_USER").c_str()) +
                    ";PWD=" + testing::Braced(Setting((prefix + "_PASSWORD").c_str()));
    const SQLRETURN connected = bare_.DriverConnect(connection);
    ASSERT_TRUE(SQL_SUCCEEDED(connected)) << bare_.Why();
    const auto start = std::chrono::steady_clock::now();
    // An ASSERT inside Execute returns only from Execute, so each call is wrapped to stop SetUp at
    // the first statement that fails.
    for (const std::string& statement : TableStatements(profile_, kRows))
      ASSERT_NO_FATAL_FAILURE(Execute(statement));
    insertMilliseconds_ = MillisecondsSince(start);
  }
  void TearDown() override {
    if (bare_.Connection()) Execute("DROP TABLE IF EXISTS " + TableName());
  }

  void Execute(const std::string& sql) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, bare_.Connection(), &statement)));
    std::u16string text = ToUtf16(sql);
    const SQLRETURN rc = SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
    SQLCHAR state[6] = {};
    SQLCHAR message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    // The diagnostics belong to the statement handle, so they are fetched before it is freed. The
    // handle in turn is freed before the ASSERT, which would return past the release.
    if (!SQL_SUCCEEDED(rc))
      SQLGetDiagRecA(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    // SQL_NO_DATA is accepted because ODBC gives it for an update or delete that touches no row.
    ASSERT_TRUE(SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) << state << " " << message << "\n"
                                                        << sql.substr(0, 300);
  }

  static long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  }

  // Text columns hold their declared width in characters of any plane: four bytes a character.
  void CheckTextRoom(const HostReading& host, const std::vector<ColumnKind>& columns) {
    // A character beyond the basic plane takes two UTF-16 units, and the added 2 is the
    // terminator: a width of 10 needs 4 * 10 + 2 = 42 bytes. The finding concerns the column and
    // not a value, so it is filed under row 0.
    for (std::size_t i = 0; i < host.fields.size() && i < columns.size(); ++i)
      if (columns[i].kind == Kind::Text &&
          host.fields[i].nBytesInField < 4 * static_cast<uint32_t>(columns[i].width) + 2)
        differences_.Add(ColumnName(columns[i]) + " (" + columns[i].sqlType + "): nBytesInField", 0,
                         "expected at least " + std::to_string(4 * columns[i].width + 2) + "; got " +
                             std::to_string(host.fields[i].nBytesInField));
  }

  void Compare(const Reading& reading, const std::vector<ColumnKind>& columns, const Rows& bare,
               const HostReading& host) {
    const std::string name = std::string(reading.name);
    // After a failure the rows are incomplete, so only the failure is recorded, with the number of
    // rows received by then as its row.
    if (!host.failure.empty()) {
      differences_.Add(name, host.rows.size(), host.failure);
      return;
    }
    if (host.rows.size() != bare.size())
      differences_.Add(
          name, host.rows.size(),
          std::to_string(host.rows.size()) + " rows, the bare loop read " + std::to_string(bare.size()));
    // Rows that both sides have are compared even when the counts differ. The fault is part of the
    // group's key, so a column with two kinds of fault gives two entries, and a column that was
    // not bound on the bound path is kept apart.
    for (std::size_t row = 0; row < std::min(bare.size(), host.rows.size()); ++row)
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (const auto mismatch = Mismatch(columns[i], bare[row][i], host.rows[row][i]))
          differences_.Add(ColumnName(columns[i]) + " (" + columns[i].sqlType + "), " + name +
                               (host.boundFlags[i] || reading.path != HostPath::Bound ? "" : " (not bound)") +
                               ": " + mismatch->fault,
                           row, mismatch->detail);
  }

  // Must stay before hostProfile_, whose initializer reads it, since members are initialized in
  // the order of their declaration.
  const Profile& profile_;
  query_testing::DatabaseProfile hostProfile_;
  testing::OdbcSession bare_;
  Differences differences_;
  long long insertMilliseconds_ = 0;
};

TEST_P(ValueRoundTripTest, EveryValueArrivesAsTheBareReadingHasIt) {
  query_testing::QuerySession session(hostProfile_);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  const auto start = std::chrono::steady_clock::now();
  std::size_t values = 0;
  // Both sides select the same columns with the same text. A bare reading that fails or has the
  // wrong number of rows ends the test, since it gives nothing to compare with, while a failure of
  // the driver is only noted and the next reading goes on.
  for (const Reading& reading : kReadings) {
    std::vector<ColumnKind> columns;
    for (const ColumnKind& column : profile_.columns)
      if (reading.reads(column)) columns.push_back(column);
    std::string failure;
    const Rows bare = ReadBare(bare_.Connection(), SelectOf(columns), columns, &failure);
    ASSERT_TRUE(failure.empty()) << failure;
    ASSERT_EQ(bare.size(), static_cast<std::size_t>(kRows));
    const HostReading host = ReadThroughDriver(session.server(), ToUtf16(SelectOf(columns)), reading.path,
                                               reading.keepBigIntAsDouble);
    CheckTextRoom(host, columns);
    Compare(reading, columns, bare, host);
    values += bare.size() * columns.size();
  }
  std::printf("%s: %zu values of %zu columns inserted in %lld ms, read and compared in %lld ms\n",
              profile_.name, values, profile_.columns.size(), insertMilliseconds_, MillisecondsSince(start));
  // Checked once after the last reading, so a single run shows the differences of all four ways of
  // reading together.
  EXPECT_EQ(differences_.Total(), 0u) << profile_.name << ":\n" << differences_.Summary();
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, ValueRoundTripTest, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& param) {
                           // GoogleTest builds the test's name from this, so a profile's name may
                           // hold only letters, digits and underscores and must be unique.
                           return kProfiles[param.param].name;
                         });

}  // namespace
}  // namespace ovdb::round_trip
