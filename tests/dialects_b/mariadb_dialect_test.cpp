// The MySQL, Access and vendor DB2 dialects on the real MariaDB, its driver installed under each of
// their drivers' file names, through the exports as a host uses them.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/db2.h"
#include "dbdll/odbc/dialects/desktop.h"
#include "dbdll/odbc/dialects/mysql_teradata.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/dates.h"
#include "platform/decimal.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/support/test_databases.h"

// MariaDB's driver leaks a few small blocks of its own on the MySQL dialect's statements; only
// leaks inside that driver, under the file name of the MySQL dialect's driver, are let pass.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer finds this function by its exact, unmangled name, hence the C linkage. The
  // pattern matches on part of a module's name, so leaks in other modules are still reported.
  return "leak:MYODBC8W.so\n";
}

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

// A logon to MariaDB through the data source of its driver installed as the file.
class MariaDbAs {
 public:
  // The steps depend on their order: the driver member is constructed first, on Windows the data
  // source is then registered, and only then does the logon look it up by name.
  MariaDbAs(const char16_t* dataSource, const char16_t* driverFile) : driver_(0) {
#ifdef _WIN32
    // Wine's registry knows no data sources; the driver manager behind it reads unixODBC's.
    registry_.Set(platform::RegistryRoot::CurrentUser,
                  u"Software\\ODBC\\ODBC.INI\\" + std::u16string(dataSource), u"Driver",
                  std::u16string(driverFile));
#else
    static_cast<void>(driverFile);
#endif
    logon_testing::HostLogon logon;
    logon.Text(u"DSN", dataSource)
        .Text(u"User ID", logon_testing::Setting16("OVDB_TEST_MARIADB_USER"))
        .Text(u"Password", logon_testing::Setting16("OVDB_TEST_MARIADB_PASSWORD"));
    // The answer is optional because it can only be made here in the body, once the logon's
    // properties are filled in. From here on it holds a value, so the accessors may dereference
    // it.
    logon_.emplace(logon_testing::LogOn(logon.get()));
  }
  DbServerHandle* server() const {
    return logon_->server;
  }
  bool LoggedOn() const {
    return logon_->result == DbErr_NoError;
  }
  std::u16string Errors() const {
    return logon_->AllErrorText();
  }
  // Follows the server's primary connection without checks, so a test asserts LoggedOn() before
  // calling it.
  const CMagicWand& Dialect() const {
    return *server()->PrimaryConnection()->magicWand;
  }

  // An empty sql is passed on as null, for calls that are described by the query definition alone.
  // A failed execution is only recorded, with the server's errors and the statement, and the test
  // goes on, so callers that read rows must check the rowset first.
  Rowset Open(const std::u16string& sql, uint32_t mode = DbExecuteMode_Direct,
              const DbQueryDefinition* query = nullptr) {
    DbRowsetHandle* rowset = nullptr;
    query_testing::Errors errors;
    const DbResult result =
        DbExecuteQuery(server(), mode, query, nullptr, sql.empty() ? nullptr : sql.c_str(), nullptr, &rowset,
                       nullptr, &errors.head);
    EXPECT_EQ(result, 0u) << ToUtf8(errors.Text()) << "\n" << ToUtf8(sql);
    return Rowset(rowset);
  }
  // The rowset is a temporary that is gone at the end of the statement, so it does not stay open
  // into the next one.
  void Run(const std::u16string& sql) {
    Open(sql);
  }

 private:
#ifdef _WIN32
  platform::testing::ScopedRegistry registry_;
#endif
  // Members are destroyed in reverse order of declaration: the logon's answer goes first, then the
  // driver and, on Windows, the registry entries last. Keep the logon below what it relies on.
  logon_testing::StartedDriver driver_;
  std::optional<logon_testing::LogonAnswer> logon_;
};

// Bytes of any other size leave the structure zeroed, so a wrong layout fails the caller's
// comparison instead of being read out of bounds.
DbDateTime DateTimeOf(const ReadValue& value) {
  DbDateTime dateTime{};
  if (value.bytes.size() == sizeof dateTime) std::memcpy(&dateTime, value.bytes.data(), sizeof dateTime);
  return dateTime;
}

TEST(MariaDbDialects, TheMySqlDialectReadsDatesAndTimes) {
  MariaDbAs session(u"ovdb_mariadb_as_MYODBC8W_so", u"MYODBC8W.so");
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.Errors());
  // Applied to a reference to a polymorphic class, typeid gives the object's own type, so a class
  // derived from the expected dialect would fail as well.
  EXPECT_EQ(typeid(session.Dialect()), typeid(CMySQLMagicWand));
  Rowset rowset = session.Open(u"SELECT CAST('2024-02-29' AS DATE), CAST('13:45:06' AS TIME)");
  ASSERT_TRUE(rowset);
  Binding date = Bind(rowset.get(), 1);
  Binding time = Bind(rowset.get(), 2);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  const ReadValue dateValue = Read(rowset.get(), date.get(), 0);
  const ReadValue timeValue = Read(rowset.get(), time.get(), 0);
  ASSERT_EQ(dateValue.result, 0u);
  ASSERT_EQ(timeValue.result, 0u);
  EXPECT_EQ(dateValue.type, static_cast<uint32_t>(DbValueType_Date));
  EXPECT_EQ(timeValue.type, static_cast<uint32_t>(DbValueType_Time));
  EXPECT_EQ(DateTimeOf(dateValue).julianDay, JulianDayFromDate(2024, 2, 29));
  // 13:45:06 is 46800 + 2700 + 6 = 49506 seconds after midnight.
  EXPECT_EQ(DateTimeOf(timeValue).secondsOfDay, 13 * 3600 + 45 * 60 + 6);
}

TEST(MariaDbDialects, TheAccessDialectReadsExactDecimalsBesideALongColumnRowAfterRow) {
  MariaDbAs session(u"ovdb_mariadb_as_ODBCJT32_DLL", u"ODBCJT32.DLL");
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.Errors());
  EXPECT_EQ(typeid(session.Dialect()), typeid(CAccessMagicWand));
  // A failed assertion leaves the test before its final drop, so a table from an earlier run may
  // still be there.
  session.Run(u"DROP TABLE IF EXISTS dialects_b_amounts");
  session.Run(u"CREATE TABLE dialects_b_amounts (k INT, amount DECIMAL(14,4), memo LONGTEXT)");
  session.Run(
      u"INSERT INTO dialects_b_amounts VALUES (1, 1234567890.1234, 'one'), (2, -0.0001, REPEAT('x', 70000)), "
      u"(3, NULL, 'three'), (4, 42, NULL)");
  // In the order of k, with nullopt for the NULL amount in row 3.
  const std::array<std::optional<double>, 4> amounts = {1234567890.1234, -0.0001, std::nullopt, 42.0};
  {
    // The inner block ends the rowset and its bindings before the table is dropped.
    Rowset rowset = session.Open(u"SELECT amount, memo FROM dialects_b_amounts ORDER BY k");
    ASSERT_TRUE(rowset);
    Binding amount = Bind(rowset.get(), 1);
    Binding memo = Bind(rowset.get(), 2);
    for (const std::optional<double>& expected : amounts) {
      ASSERT_EQ(Fetch(rowset.get()), 0u);
      const ReadValue value = Read(rowset.get(), amount.get(), 0);
      ASSERT_EQ(value.result, 0u);
      EXPECT_EQ(value.isNull != 0, !expected.has_value());
      // A NULL amount has no bytes to compare. This also skips the memo of row 3, while row 4,
      // whose memo is NULL, must still read it without an error.
      if (!expected) continue;
      EXPECT_EQ(value.type, static_cast<uint32_t>(DbValueType_Decimal));
      DbDecimal decimal{};
      ASSERT_EQ(value.bytes.size(), sizeof decimal);
      std::memcpy(&decimal, value.bytes.data(), sizeof decimal);
      EXPECT_EQ(platform::DecimalToDouble(decimal), expected);
      EXPECT_EQ(Read(rowset.get(), memo.get(), 0).result, 0u);
    }
    // The fifth fetch must report the end, which shows that there were exactly four rows.
    EXPECT_EQ(Fetch(rowset.get()), static_cast<DbResult>(DbErr_EndOfData));
  }
  session.Run(u"DROP TABLE dialects_b_amounts");
}

// The host's call of a procedure: its parameters and their values in the layout DbExecuteQuery reads.
struct HostCall {
  // Wires the members together by address, so the object must stay in place and outlive the call:
  // a copy would still point into the original.
  HostCall() {
    table.size = sizeof table;
    table.name = const_cast<DbChar*>(u"dialects_b_rows");
    table.type = DbTableType_StoredProcedure;
    tables[0] = &table;
    for (std::size_t i = 0; i < 2; ++i) {
      parameters[i].size = sizeof(DbParameterInfo);
      // Matches the procedure's signature, IN lo and then INOUT hi.
      parameters[i].direction = i == 0 ? DbParameterDirection_Input : DbParameterDirection_InputOutput;
      values[i].size = sizeof(TypedValue);
      values[i].kind = TypedValueKind_Scalar;
      parameterPointers[i] = &parameters[i];
      valuePointers[i] = &values[i];
    }
    parameters[0].dataType = values[0].valueType = DbValueType_Int32;
    values[0].data = &lo;
    parameters[1].dataType = values[1].valueType = DbValueType_Decimal;
    values[1].data = &hi;
    query.size = sizeof query;
    query.nTables = 1;
    query.tables = tables;
    query.nParameters = 2;
    query.parameters = parameterPointers.data();
    query.parameterValues = valuePointers.data();
  }
  DbTableInfo table{};
  DbTableInfo* tables[1] = {};
  std::array<DbParameterInfo, 2> parameters{};
  std::array<TypedValue, 2> values{};
  std::array<DbParameterInfo*, 2> parameterPointers{};
  std::array<TypedValue*, 2> valuePointers{};
  int32_t lo = 2;
  // Should the conversion fail, hi is zero; no number lies between 2 and 0, so the test would see
  // no rows.
  DbDecimal hi = platform::DecimalFromDouble(4.5).value_or(DbDecimal{});
  DbQueryDefinition query{};
};

TEST(MariaDbDialects, TheDb2DialectCallsAProcedureWithBoundParameters) {
  MariaDbAs session(u"ovdb_mariadb_as_IVDB2_so", u"IVDB2.so");
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.Errors());
  ASSERT_EQ(typeid(session.Dialect()), typeid(CMerantDB2MagicWand));
  session.Run(u"DROP PROCEDURE IF EXISTS dialects_b_rows");
  // MariaDB's Sequence engine supplies seq_1_to_100, a virtual table of the numbers 1 to 100, so
  // no table has to be filled.
  session.Run(
      u"CREATE PROCEDURE dialects_b_rows(IN lo INT, INOUT hi DECIMAL(10,2)) SELECT seq AS k FROM "
      u"seq_1_to_100 "
      u"WHERE seq BETWEEN lo AND hi");
  {
    HostCall call;
    Rowset rowset = session.Open(u"", DbExecuteMode_StoredProcedure, &call.query);
    ASSERT_TRUE(rowset);
    Binding k = Bind(rowset.get(), 1);
    std::vector<uint64_t> rows;
    // Any result but zero ends the loop, so a fetch that fails early shows up as missing rows in
    // the comparison below.
    while (Fetch(rowset.get()) == 0) {
      const ReadValue value = Read(rowset.get(), k.get(), 0);
      ASSERT_EQ(value.bytes.size(), sizeof(uint64_t)) << "BIGINT arrives as a 64-bit integer";
      uint64_t number = 0;
      std::memcpy(&number, value.bytes.data(), sizeof number);
      rows.push_back(number);
    }
    // With lo = 2 and hi = 4.5 the rows are 2, 3 and 4. Had hi been rounded up to 5 on its way to
    // the server, row 5 would be there too.
    EXPECT_EQ(rows, (std::vector<uint64_t>{2, 3, 4}));
  }
  session.Run(u"DROP PROCEDURE dialects_b_rows");
}

// Teradata's dialect reads integers as SQL_C_SLONG; a host buffer of the column's own type and size
// takes them straight from the driver.
TEST(MariaDbDialects, TheTeradataDialectBindsIntegersIntoTheHostsBuffer) {
  MariaDbAs session(u"ovdb_mariadb_as_TDATA32_DLL", u"TDATA32.DLL");
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.Errors());
  ASSERT_EQ(typeid(session.Dialect()), typeid(CTeraMagicWand));
  session.Run(u"DROP TABLE IF EXISTS dialects_b_integers");
  session.Run(u"CREATE TABLE dialects_b_integers (k INT, n INT)");
  session.Run(u"INSERT INTO dialects_b_integers VALUES (1, -2147483648), (2, 7)");
  Rowset rowset = session.Open(u"SELECT n FROM dialects_b_integers ORDER BY k");
  ASSERT_TRUE(rowset);
  int32_t buffer = 0;
  const DbFieldBindingRequest request = ByNumber(1, &buffer, sizeof buffer, DbValueType_Int32);
  // Starts at a value that the call is not expected to give, so an output left unwritten is
  // noticed. The same goes for isNull, type and kind below.
  uint16_t bound = 7;
  DbFieldBinding* made = nullptr;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
  // Holds the binding for the rest of the test, while the reads below use the raw pointer.
  Binding binding(made);
  EXPECT_EQ(bound, 1);
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* bindings[] = {made};
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
  // The first value is the smallest a 32-bit integer can hold. Each read must overwrite the same
  // buffer, so the 7 also shows that the second row replaced the first.
  for (const int32_t expected : {INT32_MIN, 7}) {
    ASSERT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings, nullptr,
                             nullptr, 1, &isNull, &type, &kind, nullptr),
              0u);
    EXPECT_EQ(isNull, 0);
    EXPECT_EQ(type, static_cast<uint32_t>(DbValueType_Int32));
    EXPECT_EQ(buffer, expected);
  }
  // This rowset lives in the test's own scope, so it is closed by hand before its table is
  // dropped.
  rowset.reset();
  session.Run(u"DROP TABLE dialects_b_integers");
}

}  // namespace
}  // namespace ovdb::query_testing
