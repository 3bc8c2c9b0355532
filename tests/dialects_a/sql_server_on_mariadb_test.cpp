// The SQL Server dialect on a real server: MariaDB's driver installed under SQL Server's driver file
// name, used through the exports as a host uses them. The dialect reads exact decimals as the ODBC
// numeric structure, whether the column is bound or read at each record, and runs one statement at
// a time on a connection, so that a second open rowset gets a connection of its own.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::HostLogon;
using logon_testing::Setting16;
using logon_testing::ToUtf8;

constexpr char16_t kDataSource[] = u"ovdb_mariadb_as_SQLSRV32_DLL";

std::vector<std::byte> Decimal(uint64_t magnitude, uint8_t scale, bool negative = false) {
  return BytesOf(DbDecimal{DbDecimal_Signature, scale,
                           static_cast<uint8_t>(negative ? DbDecimal_Negative : 0), 0, magnitude});
}

class SqlServerOnMariaDb : public ::testing::Test {
 protected:
  void SetUp() override {
#ifdef _WIN32
    // Wine's registry knows the data source only when a test writes it there.
    registry_.Set(platform::RegistryRoot::CurrentUser,
                  std::u16string(u"Software\\ODBC\\ODBC.INI\\") + kDataSource, u"Driver",
                  std::u16string(u"SQLSRV32.DLL"));
#endif
    HostLogon logon;
    logon.Text(u"DSN", kDataSource)
        .Text(u"User ID", Setting16("OVDB_TEST_MARIADB_USER"))
        .Text(u"Password", Setting16("OVDB_TEST_MARIADB_PASSWORD"));
    logon_.emplace(logon_testing::LogOn(logon.get()));
    ASSERT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
    Run(u"DROP TABLE IF EXISTS dialect_a_amounts");
    Run(u"CREATE TABLE dialect_a_amounts (id int, amount decimal(12,2), note varchar(10))");
    Run(u"INSERT INTO dialect_a_amounts VALUES (1, 12.34, 'a'), (2, -98765.43, 'b'), (3, NULL, 'c'), "
        u"(4, 0.05, 'd')");
  }

  void TearDown() override {
    if (logon_ && logon_->result == DbErr_NoError) Run(u"DROP TABLE IF EXISTS dialect_a_amounts");
  }

  void Run(const std::u16string& sql) {
    Open(sql);
  }

  Rowset Open(const std::u16string& sql) {
    DbRowsetHandle* rowset = nullptr;
    Errors errors;
    EXPECT_EQ(DbExecuteQuery(logon_->server, DbExecuteMode_Direct, nullptr, nullptr, sql.c_str(), nullptr,
                             &rowset, nullptr, &errors.head),
              0u)
        << ToUtf8(errors.Text());
    return Rowset(rowset);
  }

  // The amounts of every record, read through the binding.
  std::vector<ReadValue> Amounts(DbRowsetHandle* rowset, const DbFieldBinding* binding) {
    std::vector<ReadValue> values;
    while (Fetch(rowset) == 0) values.push_back(Read(rowset, binding, 0));
    return values;
  }

  void ExpectTheAmounts(const std::vector<ReadValue>& values) {
    ASSERT_EQ(values.size(), 4u);
    const std::optional<std::vector<std::byte>> expected[] = {Decimal(1234, 2), Decimal(9876543, 2, true),
                                                              std::nullopt, Decimal(5, 2)};
    for (std::size_t row = 0; row < values.size(); ++row) {
      SCOPED_TRACE("record " + std::to_string(row + 1));
      EXPECT_EQ(values[row].result, 0u);
      if (!expected[row]) {
        EXPECT_EQ(values[row].isNull, 1u);
        continue;
      }
      EXPECT_EQ(values[row].isNull, 0u);
      EXPECT_EQ(values[row].type, static_cast<uint32_t>(DbValueType_Decimal));
      EXPECT_EQ(values[row].bytes, *expected[row]);
    }
  }

  logon_testing::StartedDriver driver_{1};
  platform::testing::ScopedRegistry registry_;
  std::optional<logon_testing::LogonAnswer> logon_;
};

TEST_F(SqlServerOnMariaDb, BoundDecimalsArriveExact) {
  Rowset rowset = Open(u"SELECT amount FROM dialect_a_amounts ORDER BY id");
  ASSERT_NE(rowset, nullptr);
  const Binding binding = Bind(rowset.get(), 1);
  ASSERT_NE(binding, nullptr);
  EXPECT_EQ(binding->bound, 1u);
  ExpectTheAmounts(Amounts(rowset.get(), binding.get()));
}

// A host that reads a column it left unbound passes a binding record that says so. Each record's
// value is fetched on its own; none of them may be lost to, or written over by, the next fetch.
TEST_F(SqlServerOnMariaDb, UnboundDecimalsArriveExactRecordAfterRecord) {
  Rowset rowset = Open(u"SELECT id, amount, note FROM dialect_a_amounts ORDER BY id");
  ASSERT_NE(rowset, nullptr);
  const Binding note = Bind(rowset.get(), 3);
  const DbFieldBinding amount{1, 0};
  std::vector<ReadValue> values;
  std::vector<std::vector<std::byte>> notes;
  while (Fetch(rowset.get()) == 0) {
    values.push_back(Read(rowset.get(), &amount, 0));
    notes.push_back(Read(rowset.get(), note.get(), 0).bytes);
  }
  ExpectTheAmounts(values);
  EXPECT_EQ(notes, (std::vector<std::vector<std::byte>>{TextBytes(u"a"), TextBytes(u"b"), TextBytes(u"c"),
                                                        TextBytes(u"d")}));
}

// SQL Server runs one statement at a time on a connection: a rowset that is still open keeps its
// connection, and the next statement runs on a clone.
TEST_F(SqlServerOnMariaDb, SecondOpenRowsetGetsAConnectionOfItsOwn) {
  Rowset first = Open(u"SELECT CONNECTION_ID() FROM dialect_a_amounts");
  ASSERT_NE(first, nullptr);
  const Binding firstId = Bind(first.get(), 1);
  ASSERT_EQ(Fetch(first.get()), 0u);
  const ReadValue firstConnection = Read(first.get(), firstId.get(), 0);

  Rowset second = Open(u"SELECT CONNECTION_ID()");
  ASSERT_NE(second, nullptr);
  const Binding secondId = Bind(second.get(), 1);
  ASSERT_EQ(Fetch(second.get()), 0u);
  const ReadValue secondConnection = Read(second.get(), secondId.get(), 0);
  ASSERT_EQ(firstConnection.result, 0u);
  ASSERT_EQ(secondConnection.result, 0u);
  EXPECT_FALSE(firstConnection.bytes.empty());
  EXPECT_NE(firstConnection.bytes, secondConnection.bytes);

  // The first rowset goes on reading on its own connection.
  EXPECT_EQ(Fetch(first.get()), 0u);
  EXPECT_EQ(Read(first.get(), firstId.get(), 0).bytes, firstConnection.bytes);
}

}  // namespace
}  // namespace ovdb::query_testing

// MariaDB's driver keeps 40 bytes of each value that SQLGetData converts to SQL_C_NUMERIC; the
// leak is the driver's, in its own module, and not ours to report.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:SQLSRV32.DLL\n";
}
