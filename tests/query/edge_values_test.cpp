// Values at the edges of what the host's types hold, through the exports on every database: a field
// read twice on one record, 64-bit integers in the host's double buffers, with and without the query's
// wish to keep them as doubles, a text column's buffer size, binary values cut at the host's buffer,
// and times beyond a day.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

std::string NoLiteral(const std::string& hex) {
  return hex;
}

const DatabaseProfile kProfiles[] = {
    {"SQLite", "OVDB_TEST_SQLITE", false, "", NoLiteral, NoLiteral},
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", NoLiteral, NoLiteral},
    {"MariaDB", "OVDB_TEST_MARIADB", true, "", NoLiteral, NoLiteral},
};
enum Database { SQLite, PostgreSQL, MariaDB };

// 2^53 + 1, the first integer that a double does not hold.
constexpr int64_t kBeyondDouble = 9007199254740993;

struct HostRead {
  DbResult result = DbErr_Unexpected;
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
};

HostRead ReadRecord(DbRowsetHandle* rowset, DbFieldBinding* binding) {
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* bindings[] = {binding};
  HostRead read;
  read.result = DbReadRecordEx(rowset, DbReadDirection_Next, nullptr, &options, bindings, nullptr, nullptr, 1,
                               &read.isNull, &read.type, &read.kind, nullptr);
  return read;
}

Binding BindInto(DbRowsetHandle* rowset, uint32_t number, void* buffer, uint32_t size, uint32_t type,
                 uint16_t& bound) {
  const DbFieldBindingRequest request = ByNumber(number, buffer, size, type);
  DbFieldBinding* made = nullptr;
  EXPECT_EQ(DbBindToFieldEx(rowset, &request, &bound, &made, nullptr), 0u);
  return Binding(made);
}

// The first record of the rowset's one column, bound into a double buffer of the host's. A binding
// that the driver refuses reads as an answer of 11.
HostRead ReadIntoDouble(DbRowsetHandle* rowset, double& buffer) {
  uint16_t bound = 7;
  Binding binding = BindInto(rowset, 1, &buffer, sizeof buffer, DbValueType_Double, bound);
  EXPECT_EQ(bound, 1);
  if (bound != 1) return {};
  return ReadRecord(rowset, binding.get());
}

class EdgeValues : public ::testing::TestWithParam<Database> {
 protected:
  EdgeValues() : session_(kProfiles[GetParam()]) {}
  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }

  // A table of one row of the test's own, dropped at the end.
  void MakeTable(const std::string& columns, const std::string& values) {
    table_ = std::string("edge_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    table_ = table_.substr(0, table_.find('/'));
    session_.Run(ToUtf16("DROP TABLE IF EXISTS " + table_));
    session_.Run(ToUtf16("CREATE TABLE " + table_ + " (" + columns + ")"));
    session_.Run(ToUtf16("INSERT INTO " + table_ + " VALUES (" + values + ")"));
  }
  void TearDown() override {
    if (!table_.empty()) session_.Run(ToUtf16("DROP TABLE " + table_));
  }
  std::u16string SelectAll() const { return ToUtf16("SELECT * FROM " + table_); }

  Rowset OpenKeepingBigIntsAsDoubles(const std::u16string& sql) {
    DbQueryOptions options{};
    options.size = sizeof options;
    options.keepBigIntAsDouble = 1;
    DbRowsetHandle* rowset = nullptr;
    Errors errors;
    EXPECT_EQ(DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, &options, sql.c_str(), nullptr,
                             &rowset, nullptr, &errors.head),
              0u)
        << ToUtf8(errors.Text());
    return Rowset(rowset);
  }

  QuerySession session_;
  std::string table_;
};

// The columns of a result, described as a host first does.
void Describe(DbRowsetHandle* rowset) {
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset, &count, &fields, nullptr), 0u);
  DbFreeFieldList(count, fields);
}

// A report engine reads a field for a formula and again for its display.
TEST_P(EdgeValues, AFieldReadTwiceOnARecordGivesItsValueBothTimes) {
  MakeTable("n integer, t varchar(10), d double precision", "42, 'abc', 2.5");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  Describe(rowset.get());
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  for (uint32_t column = 0; column < 3; ++column) {
    const DbFieldBinding unbound{column, 0};
    const ReadValue first = Read(rowset.get(), &unbound, 0);
    const ReadValue second = Read(rowset.get(), &unbound, 0);
    ASSERT_EQ(first.result, 0u);
    ASSERT_EQ(second.result, 0u);
    EXPECT_EQ(second.isNull, 0) << column;
    EXPECT_TRUE(second.bytes == first.bytes) << column;
  }
  const DbFieldBinding text{1, 0};
  EXPECT_TRUE(Read(rowset.get(), &text, 0).bytes == TextBytes(u"abc"));
}

TEST_P(EdgeValues, ATextColumnsBufferHoldsItsWidthInAnyCharacters) {
  MakeTable("t varchar(10)", "'x'");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(fields[0]->nBytesInField, 42u) << "ten characters of two units each and a terminator";
  DbFreeFieldList(count, fields);
}

// The host's double buffer holds the number times 100, and the type says it is a double.
TEST_P(EdgeValues, A64BitIntegerInADoubleBufferIsReportedAsADouble) {
  MakeTable("v bigint", "11");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  double buffer = 0;
  const HostRead read = ReadIntoDouble(rowset.get(), buffer);
  ASSERT_EQ(read.result, 0u);
  EXPECT_EQ(read.isNull, 0);
  EXPECT_EQ(read.type, static_cast<uint32_t>(DbValueType_Double));
  EXPECT_EQ(buffer, 1100.0);
}

// MariaDB's driver refuses to hand out such an integer as a double; the driver reads the integer and
// makes the double itself, as it does where the query keeps integers as they are.
TEST_P(EdgeValues, IntegersKeptAsDoublesReadBeyondWhatADoubleHolds) {
  MakeTable("v bigint", std::to_string(kBeyondDouble));
  {
    Rowset rowset = OpenKeepingBigIntsAsDoubles(SelectAll());
    ASSERT_TRUE(rowset);
    double buffer = 0;
    const HostRead read = ReadIntoDouble(rowset.get(), buffer);
    ASSERT_EQ(read.result, 0u);
    EXPECT_EQ(read.type, static_cast<uint32_t>(DbValueType_Double));
    EXPECT_EQ(buffer, static_cast<double>(kBeyondDouble) * 100.0);
  }
  Rowset rowset = OpenKeepingBigIntsAsDoubles(SelectAll());
  ASSERT_TRUE(rowset);
  Binding binding = Bind(rowset.get(), 1);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  const ReadValue value = Read(rowset.get(), binding.get(), 0);
  ASSERT_EQ(value.result, 0u);
  EXPECT_EQ(value.type, static_cast<uint32_t>(DbValueType_Double));
  EXPECT_TRUE(value.bytes == BytesOf(static_cast<double>(kBeyondDouble)));
}

// A result with a long column is read unbound where the dialect binds nothing beside it: the host
// learns that from *bound, which is written whatever the column.
TEST_P(EdgeValues, ABindingBesideALongColumnSaysThatTheColumnIsNotBound) {
  MakeTable(std::string("a integer, b ") + (GetParam() == MariaDB ? "longtext" : "text"), "1, 'x'");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  int32_t number = 0;
  uint16_t bound = 7;
  Binding binding = BindInto(rowset.get(), 1, &number, sizeof number, DbValueType_Int32, bound);
  EXPECT_EQ(bound, 0);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_TRUE(Read(rowset.get(), binding.get(), 0).bytes == BytesOf(int32_t{1}));
}

// A number whose hundredfold no double holds cannot be represented in the host's double buffer.
TEST_P(EdgeValues, ADoubleBeyondWhatItsHundredfoldHoldsArrivesAsNull) {
  MakeTable(GetParam() == PostgreSQL ? "v double precision" : "v double", "1e308");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  double buffer = 0;
  const HostRead read = ReadIntoDouble(rowset.get(), buffer);
  ASSERT_EQ(read.result, 0u);
  EXPECT_EQ(read.isNull, 1) << buffer;
}

// After the last record, and in a result of none, there is no value to read.
TEST_P(EdgeValues, NoValueIsReadAfterTheLastRecord) {
  for (const char16_t* sql :
       {u"SELECT 1 AS a UNION ALL SELECT 2", u"SELECT 1 AS a FROM (SELECT 1 AS b) t WHERE 1 = 0"}) {
    Rowset rowset = session_.Open(sql);
    ASSERT_TRUE(rowset);
    Describe(rowset.get());
    Binding binding = Bind(rowset.get(), 1);
    while (Fetch(rowset.get()) == 0) {
    }
    const ReadValue value = Read(rowset.get(), binding.get(), 0);
    EXPECT_EQ(value.result, static_cast<DbResult>(DbErr_EndOfData)) << ToUtf8(sql);
  }
}

// Before the first record there is no value either, whichever way the column is bound, also after a
// read of the first record that asked not to fetch it; the refusal says why.
TEST_P(EdgeValues, NoValueIsReadBeforeTheFirstRecord) {
  MakeTable(std::string("a integer, d ") + (GetParam() == PostgreSQL ? "double precision" : "double") +
                ", t varchar(10), u varchar(10)",
            "7, 2.5, 'x', 'y'");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  int32_t number = 0;
  double amount = 0;
  uint16_t directly = 0;
  uint16_t converted = 0;
  const Binding direct = BindInto(rowset.get(), 1, &number, sizeof number, DbValueType_Int32, directly);
  const Binding hundredfold =
      BindInto(rowset.get(), 2, &amount, sizeof amount, DbValueType_Double, converted);
  ASSERT_EQ(directly + converted, 2);
  const Binding own = Bind(rowset.get(), 3);
  const DbFieldBinding unbound{3, 0};
  const DbFieldBinding* const bindings[] = {direct.get(), hundredfold.get(), own.get(), &unbound};

  // Each binding's answer, with the null flag and kind it leaves and whether *value stayed.
  const auto readAll = [&](const char* when, DbResult expected) {
    for (const DbFieldBinding* binding : bindings) {
      SCOPED_TRACE(std::string(when) + ", column " + std::to_string(binding->columnIndex + 1) +
                   (binding->bound ? "" : " unbound"));
      Errors errors;
      std::byte buffer[64] = {};
      void* value = buffer;
      uint16_t isNull = 7;
      uint32_t type = 777;
      uint32_t kind = 777;
      EXPECT_EQ(DbReadFieldValue(rowset.get(), binding, 0, 0, &value, sizeof buffer, &isNull, &type, &kind,
                                 &errors.head),
                expected);
      if (expected == DbErr_NoError) {
        EXPECT_EQ(isNull, 0);
        EXPECT_EQ(kind, static_cast<uint32_t>(DbValueKind_HostBuffer));
        continue;
      }
      EXPECT_FALSE(errors.Text().empty());
      EXPECT_EQ(isNull, 7);
      EXPECT_EQ(kind, 777u);
      EXPECT_EQ(value, static_cast<void*>(buffer));
    }
  };
  readAll("before any read", DbErr_Unexpected);
  const DbReadOptions withoutFetch{0, 0, 0};
  ASSERT_EQ(DbReadRecord(rowset.get(), DbReadDirection_First, nullptr, &withoutFetch, nullptr),
            static_cast<DbResult>(DbErr_FetchFailed));
  readAll("after a first read without a fetch", DbErr_Unexpected);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(amount, 0.0);

  ASSERT_EQ(Fetch(rowset.get()), 0u);
  readAll("on the first record", DbErr_NoError);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(amount, 250.0);
  EXPECT_TRUE(Read(rowset.get(), own.get(), 0).bytes == TextBytes(u"x"));
  EXPECT_TRUE(Read(rowset.get(), &unbound, 0).bytes == TextBytes(u"y"));
}

// A statement without a result, such as a table's creation, has no record to read, whether or not
// the host asked for its columns first.
TEST_P(EdgeValues, AStatementWithoutAResultHasNoRecordToRead) {
  MakeTable("a integer", "1");
  for (const bool describedFirst : {false, true}) {
    SCOPED_TRACE(describedFirst ? "columns asked for first" : "read at once");
    Rowset rowset = session_.Open(ToUtf16("UPDATE " + table_ + " SET a = 2"));
    ASSERT_TRUE(rowset);
    if (describedFirst) {
      uint32_t count = 0;
      DbFieldInfo** fields = nullptr;
      ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr),
                static_cast<DbResult>(DbErr_FieldNotFound));
    }
    Errors errors;
    const DbReadOptions options{0, 1, 0};
    EXPECT_EQ(DbReadRecord(rowset.get(), DbReadDirection_Next, nullptr, &options, &errors.head),
              static_cast<DbResult>(DbErr_EndOfData))
        << ToUtf8(errors.Text());
  }
}

// PostgreSQL's driver reads bytea as a long value, which no host buffer takes.
using ShortBinaryValues = EdgeValues;

// The host's text buffer takes as many whole bytes as it holds, two capitals each.
TEST_P(ShortBinaryValues, AreCutAtTheHostsBufferAtAWholeByte) {
  MakeTable(GetParam() == SQLite ? "b blob" : "b varbinary(10)", "X'00FF10'");
  Rowset rowset = session_.Open(SelectAll());
  ASSERT_TRUE(rowset);
  std::vector<char16_t> buffer(5, u'#');
  uint16_t bound = 7;
  Binding binding = BindInto(rowset.get(), 1, buffer.data(), 5 * sizeof(char16_t), DbValueType_String, bound);
  ASSERT_EQ(bound, 1);
  const HostRead read = ReadRecord(rowset.get(), binding.get());
  ASSERT_EQ(read.result, 0u);
  EXPECT_EQ(read.isNull, 0);
  EXPECT_EQ(read.type, static_cast<uint32_t>(DbValueType_String));
  EXPECT_EQ(std::u16string(buffer.data()), u"00FF");
}

std::string DatabaseName(const ::testing::TestParamInfo<Database>& param) {
  return kProfiles[param.param].name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, EdgeValues, ::testing::Values(SQLite, PostgreSQL, MariaDB),
                         DatabaseName);
INSTANTIATE_TEST_SUITE_P(SQLiteAndMariaDB, ShortBinaryValues, ::testing::Values(SQLite, MariaDB),
                         DatabaseName);

// MariaDB keeps times from -838 to 838 hours, which no time of day holds: such a value arrives as one
// that cannot be represented, beside a time that can.
TEST(EdgeTimes, ATimeBeyondADayOrBeforeItArrivesAsNull) {
  QuerySession session(kProfiles[MariaDB]);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  Rowset rowset =
      session.Open(u"SELECT CAST('838:59:59' AS TIME), CAST('-01:00:00' AS TIME), CAST('12:00:00' AS TIME)");
  ASSERT_TRUE(rowset);
  Describe(rowset.get());
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  for (uint32_t column : {0u, 1u}) {
    const DbFieldBinding beyond{column, 0};
    const ReadValue value = Read(rowset.get(), &beyond, 0);
    ASSERT_EQ(value.result, 0u);
    EXPECT_EQ(value.isNull, 1) << column;
    EXPECT_TRUE(value.pointerNull);
  }
  const DbFieldBinding noon{2, 0};
  const ReadValue time = Read(rowset.get(), &noon, 0);
  ASSERT_EQ(time.result, 0u);
  EXPECT_EQ(time.isNull, 0);
  EXPECT_TRUE(time.bytes == BytesOf(DbDateTime{0, 12 * 3600, 0}));
}

}  // namespace
}  // namespace ovdb::query_testing
