// A stored procedure run through DbExecuteQuery with the host's values, on PostgreSQL and MariaDB.
// The databases' own dialects do not call procedures through the catalog's parameters yet, so the
// logon's connection gets a dialect that does for the test's life.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/catalog/procedure_call.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/dates.h"
#include "dbdll/src/host_records.h"
#include "platform/decimal.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/records/short_records.h"

// PostgreSQL's driver keeps a block of its own when a prepared call is described before it runs,
// and never frees it; only leaks inside that driver are let pass.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:psqlodbcw.so\n";
}

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

// The general dialect, but calling procedures with markers for the catalog's input parameters.
class ProcedureLookupDialect : public CMagicWand {
 public:
  explicit ProcedureLookupDialect(const CMagicWand& real) {
    locale = real.locale;
    dbmsVersion = real.dbmsVersion;
    driverOdbcVersion = real.driverOdbcVersion;
    driverManagerOdbcVersion = real.driverManagerOdbcVersion;
    numericsAsDouble = real.numericsAsDouble;
    longTextAsWide = real.longTextAsWide;
  }
  bool NeedsProcedureParameterLookup() override { return true; }
};

struct Profile {
  DatabaseProfile database;
  // pc_rows(..., lo, hi): the rows k = lo to hi, each with the text "r" and k.
  const char16_t* createRows;
  const char16_t* dropRows;
  // pc_fail(a): fails with a message holding "pc refused".
  const char16_t* createFailing;
  const char16_t* dropFailing;
  // The directions the host gives pc_rows' parameters; the values of the inputs are lo and hi.
  std::vector<uint32_t> directions;
  // Whether hi is a decimal; else an integer.
  bool decimalHi;
};

// The first argument is the host's output, for which the call passes no value.
const Profile kPostgres{
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
    u"CREATE FUNCTION pc_rows(skip integer, lo integer, hi integer) RETURNS TABLE(k integer, label "
    u"varchar(10)) AS 'SELECT g, CAST(''r'' || g AS varchar(10)) FROM generate_series(lo, hi) g "
    u"WHERE skip IS NULL' LANGUAGE sql",
    u"DROP FUNCTION IF EXISTS pc_rows(integer, integer, integer)",
    u"CREATE FUNCTION pc_fail(a integer) RETURNS TABLE(k integer) AS $$ BEGIN RAISE EXCEPTION "
    u"'pc refused %', a; END $$ LANGUAGE plpgsql",
    u"DROP FUNCTION IF EXISTS pc_fail(integer)",
    {DbParameterDirection_Output, DbParameterDirection_Input, DbParameterDirection_Input},
    false};
const Profile kMariaDb{
    {"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
    u"CREATE PROCEDURE pc_rows(IN lo INT, INOUT hi DECIMAL(10,2)) SELECT seq AS k, "
    u"CAST(CONCAT('r', seq) AS CHAR(10)) AS label FROM seq_1_to_100 WHERE seq BETWEEN lo AND hi",
    u"DROP PROCEDURE IF EXISTS pc_rows",
    u"CREATE PROCEDURE pc_fail(IN a INT) SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'pc refused'",
    u"DROP PROCEDURE IF EXISTS pc_fail",
    {DbParameterDirection_Input, DbParameterDirection_InputOutput},
    true};

// The host's description of a procedure call: the procedure, its parameters and their values, in
// the parallel layout that DbExecuteQuery reads.
class HostCall {
 public:
  static constexpr std::size_t kMaxParameters = 3;

  HostCall(const char16_t* procedure, const std::vector<uint32_t>& directions) {
    table_.size = sizeof(DbTableInfo);
    table_.name = const_cast<DbChar*>(procedure);
    table_.type = DbTableType_StoredProcedure;
    tables_[0] = &table_;
    const std::size_t count = std::min(directions.size(), kMaxParameters);
    for (std::size_t i = 0; i < count; ++i) {
      parameters_[i].size = sizeof(DbParameterInfo);
      parameters_[i].direction = directions[i];
      parameters_[i].dataType = DbValueType_Int32;
      values_[i].size = sizeof(TypedValue);
      values_[i].kind = TypedValueKind_Scalar;
      parameterPointers_[i] = &parameters_[i];
      valuePointers_[i] = &values_[i];
    }
    query_.size = sizeof(DbQueryDefinition);
    query_.nTables = 1;
    query_.tables = tables_;
    query_.nParameters = static_cast<uint32_t>(count);
    query_.parameters = parameterPointers_.data();
    query_.parameterValues = valuePointers_.data();
  }
  HostCall(const HostCall&) = delete;
  HostCall& operator=(const HostCall&) = delete;

  void SetInteger(std::size_t index, int32_t value) {
    integers_.at(index) = value;
    values_.at(index).valueType = DbValueType_Int32;
    values_.at(index).data = &integers_.at(index);
  }
  void SetDecimal(std::size_t index, double value) {
    decimal_ = platform::DecimalFromDouble(value).value_or(DbDecimal{});
    parameters_.at(index).dataType = DbValueType_Decimal;
    values_.at(index).valueType = DbValueType_Decimal;
    values_.at(index).data = &decimal_;
  }
  DbQueryDefinition& query() { return query_; }
  const DbTableInfo& table() const { return table_; }
  const DbParameterInfo& parameter(std::size_t index) const { return parameters_.at(index); }
  void UseTable(DbTableInfo* table) { tables_[0] = table; }
  // The values of the parameters that take one, in their order, as DbFetchTableFields takes them.
  std::vector<const TypedValue*> PackedValues() const {
    std::vector<const TypedValue*> packed;
    for (std::size_t i = 0; i < query_.nParameters; ++i) {
      if (parameters_[i].direction == DbParameterDirection_Input ||
          parameters_[i].direction == DbParameterDirection_InputOutput)
        packed.push_back(valuePointers_[i]);
    }
    return packed;
  }
  void UseParameter(std::size_t index, DbParameterInfo* parameter) {
    parameterPointers_.at(index) = parameter;
  }

 private:
  DbTableInfo table_{};
  DbTableInfo* tables_[1] = {};
  std::array<DbParameterInfo, kMaxParameters> parameters_{};
  std::array<TypedValue, kMaxParameters> values_{};
  std::array<DbParameterInfo*, kMaxParameters> parameterPointers_{};
  std::array<TypedValue*, kMaxParameters> valuePointers_{};
  std::array<int32_t, kMaxParameters> integers_{};
  DbDecimal decimal_{};
  DbQueryDefinition query_{};
};

struct Execution {
  DbResult result = DbErr_Unexpected;
  Rowset rowset;
  std::u16string errors;
};

class ProcedureCallTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  ProcedureCallTest() : session_(GetParam()->database) {}

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    DropProcedures();
    session_.Run(GetParam()->createRows);
    session_.Run(GetParam()->createFailing);
    connection_ = session_.server()->PrimaryConnection();
    ASSERT_NE(connection_, nullptr);
    ASSERT_NE(connection_->magicWand, nullptr);
    realDialect_ = connection_->magicWand;
    dialect_.emplace(*realDialect_);
    connection_->magicWand = &*dialect_;
  }
  void TearDown() override {
    if (connection_ && realDialect_) connection_->magicWand = realDialect_;
    if (session_.LoggedOn()) DropProcedures();
  }

  void DropProcedures() {
    for (const char16_t* statement : {GetParam()->dropRows, GetParam()->dropFailing}) session_.Run(statement);
  }

  Execution Execute(const DbQueryDefinition* query) {
    Execution execution;
    DbRowsetHandle* rowset = nullptr;
    Errors errors;
    execution.result = DbExecuteQuery(session_.server(), DbExecuteMode_StoredProcedure, query, nullptr,
                                      nullptr, nullptr, &rowset, nullptr, &errors.head);
    execution.rowset.reset(rowset);
    execution.errors = errors.Text();
    return execution;
  }

  // "k label" for each row of the rowset.
  static std::vector<std::string> Rows(DbRowsetHandle* rowset) {
    Binding k = Bind(rowset, 1);
    Binding label = Bind(rowset, 2);
    std::vector<std::string> rows;
    while (Fetch(rowset) == 0) {
      const ReadValue number = Read(rowset, k.get(), 0);
      const ReadValue text = Read(rowset, label.get(), 0);
      int64_t value = 0;
      if (number.bytes.size() == sizeof(int32_t)) {
        int32_t narrow = 0;
        std::memcpy(&narrow, number.bytes.data(), sizeof narrow);
        value = narrow;
      } else if (number.bytes.size() == sizeof value) {
        std::memcpy(&value, number.bytes.data(), sizeof value);
      }
      std::u16string label16(text.bytes.size() / sizeof(char16_t), u'\0');
      if (!label16.empty()) std::memcpy(label16.data(), text.bytes.data(), text.bytes.size());
      rows.push_back(std::to_string(value) + " " + ToUtf8(label16));
    }
    return rows;
  }

  QuerySession session_;
  CConnection* connection_ = nullptr;
  CMagicWand* realDialect_ = nullptr;
  std::optional<ProcedureLookupDialect> dialect_;
};

// The rows 2 to 4 of pc_rows.
void AskForTwoToFour(const Profile& profile, HostCall& call) {
  const std::size_t lo = profile.directions.size() - 2;
  call.SetInteger(lo, 2);
  if (profile.decimalHi) {
    call.SetDecimal(lo + 1, 4.5);
  } else {
    call.SetInteger(lo + 1, 4);
  }
  // A value the host keeps for its output is not sent.
  if (lo > 0) call.SetInteger(0, 99);
}

TEST_P(ProcedureCallTest, TheHostsInputsAreBoundInOrderAndTheRowsReturned) {
  const Profile& profile = *GetParam();
  HostCall call(u"pc_rows", profile.directions);
  AskForTwoToFour(profile, call);

  Execution execution = Execute(&call.query());
  ASSERT_EQ(execution.result, 0u) << ToUtf8(execution.errors);
  ASSERT_TRUE(execution.rowset);
  EXPECT_EQ(Rows(execution.rowset.get()), (std::vector<std::string>{"2 r2", "3 r3", "4 r4"}));
}

// The definition, the procedure's record and each parameter's record cut short in turn, at every
// size: none is read past its end, neither by the call nor by the description of its result's
// fields, and whole ones still give the rows and the two fields.
TEST_P(ProcedureCallTest, EachRecordOfTheCallIsReadOnlyAsFarAsItsSizeReaches) {
  const Profile& profile = *GetParam();
  const std::size_t parameterCount = profile.directions.size();
  // Which record is cut: the definition, the table, then the parameters by index.
  for (std::size_t record = 0; record < 2 + parameterCount; ++record) {
    const uint32_t fullSize = record == 0   ? sizeof(DbQueryDefinition)
                              : record == 1 ? sizeof(DbTableInfo)
                                            : sizeof(DbParameterInfo);
    for (uint32_t size = sizeof(uint32_t); size <= fullSize; ++size) {
      SCOPED_TRACE("record " + std::to_string(record) + " of " + std::to_string(size) + " bytes");
      HostCall call(u"pc_rows", profile.directions);
      AskForTwoToFour(profile, call);
      const DbQueryDefinition* query = &call.query();
      ovdb::testing::ShortRecord<DbQueryDefinition> shortQuery;
      ovdb::testing::ShortRecord<DbTableInfo> shortTable;
      ovdb::testing::ShortRecord<DbParameterInfo> shortParameter;
      if (record == 0) {
        shortQuery = ovdb::testing::CutShort(call.query(), size);
        query = shortQuery.get();
      } else if (record == 1) {
        shortTable = ovdb::testing::CutShort(call.table(), size);
        call.UseTable(shortTable.get());
      } else {
        shortParameter = ovdb::testing::CutShort(call.parameter(record - 2), size);
        call.UseParameter(record - 2, shortParameter.get());
      }
      {
        Execution execution = Execute(query);
        if (size == fullSize) {
          ASSERT_EQ(execution.result, 0u) << ToUtf8(execution.errors);
          EXPECT_EQ(Rows(execution.rowset.get()), (std::vector<std::string>{"2 r2", "3 r3", "4 r4"}));
        }
      }
      uint32_t count = 0;
      DbFieldInfo** fields = nullptr;
      const std::vector<const TypedValue*> values = call.PackedValues();
      Errors errors;
      const DbResult described =
          DbFetchTableFields(session_.server(), call.query().tables[0], call.query().nParameters,
                             call.query().parameters, values.data(), &count, &fields, &errors.head);
      DbFreeFieldList(count, fields);
      if (size == fullSize) {
        EXPECT_EQ(described, 0u) << ToUtf8(errors.Text());
        EXPECT_EQ(count, 2u);
      }
    }
  }
}

TEST_P(ProcedureCallTest, AFailingCallAnswers303WithTheServersMessage) {
  HostCall call(u"pc_fail", {DbParameterDirection_Input});
  call.SetInteger(0, 7);
  Execution execution = Execute(&call.query());
  EXPECT_EQ(execution.result, static_cast<DbResult>(DbErr_ExecuteFailed));
  EXPECT_FALSE(execution.rowset);
  EXPECT_NE(ToUtf8(execution.errors).find("pc refused"), std::string::npos) << ToUtf8(execution.errors);
}

TEST_P(ProcedureCallTest, ACallWithoutItsProcedureAnswers11AndHandsOutNothing) {
  HostCall call(u"pc_rows", GetParam()->directions);
  DbQueryDefinition noTables = call.query();
  noTables.tables = nullptr;
  DbTableInfo* nullTable[1] = {nullptr};
  DbQueryDefinition nullFirst = call.query();
  nullFirst.tables = nullTable;
  for (const DbQueryDefinition* query :
       {static_cast<const DbQueryDefinition*>(nullptr), static_cast<const DbQueryDefinition*>(&noTables),
        static_cast<const DbQueryDefinition*>(&nullFirst)}) {
    Execution execution = Execute(query);
    EXPECT_EQ(execution.result, static_cast<DbResult>(DbErr_Unexpected));
    EXPECT_FALSE(execution.rowset);
  }
  // The connection is not left busy: the next call runs on it.
  call.SetInteger(GetParam()->directions.size() - 2, 1);
  call.SetInteger(GetParam()->directions.size() - 1, 1);
  if (GetParam()->decimalHi) call.SetDecimal(GetParam()->directions.size() - 1, 1.0);
  Execution execution = Execute(&call.query());
  ASSERT_EQ(execution.result, 0u) << ToUtf8(execution.errors);
  EXPECT_EQ(Rows(execution.rowset.get()), (std::vector<std::string>{"1 r1"}));
  EXPECT_EQ(session_.server()->ConnectionCount(), 1u);
}

// The values the host gives for a call's definition are packed: one for each parameter that takes
// a value. Without values every parameter gets one that any procedure accepts.
TEST(ProcedureQueryDefinition, TakesPackedValuesInOrderOrDefaultsForEachParameter) {
  DbTableInfo procedure{};
  procedure.size = sizeof(DbTableInfo);
  procedure.name = const_cast<char16_t*>(u"totals");
  procedure.type = DbTableType_StoredProcedure;
  const auto parameter = [](uint32_t direction, uint32_t type) {
    DbParameterInfo record{};
    record.size = sizeof(DbParameterInfo);
    record.direction = direction;
    record.dataType = type;
    return record;
  };
  const DbParameterInfo records[] = {parameter(DbParameterDirection_Output, DbValueType_Int32),
                                     parameter(DbParameterDirection_Input, DbValueType_Date),
                                     parameter(DbParameterDirection_InputOutput, DbValueType_String)};
  const DbParameterInfo* const parameters[] = {&records[0], &records[1], &records[2]};
  const DbDateTime day = MakeDateTime(2024, 3, 5, 0, 0, 0, 0);
  TypedValue date{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Date, const_cast<DbDateTime*>(&day)};
  TypedValue text{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, const_cast<char16_t*>(u"x")};
  const TypedValue* const packed[] = {&date, &text};

  DbQueryDefinition given{};
  InitDbQueryDefinition(given);
  ASSERT_EQ(BuildProcedureQueryDefinition(&given, procedure, parameters, packed), 0u);
  ASSERT_EQ(given.nTables, 1u);
  EXPECT_EQ(std::u16string(given.tables[0]->name), u"totals");
  ASSERT_EQ(given.nParameters, 3u);
  EXPECT_EQ(given.parameterValues[0]->valueType, static_cast<uint32_t>(DbValueType_Unset));
  ASSERT_EQ(given.parameterValues[1]->valueType, static_cast<uint32_t>(DbValueType_Date));
  EXPECT_EQ(static_cast<const DbDateTime*>(given.parameterValues[1]->data)->julianDay, day.julianDay);
  ASSERT_EQ(given.parameterValues[2]->valueType, static_cast<uint32_t>(DbValueType_String));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(given.parameterValues[2]->data)), u"x");
  DestroyDbQueryDefinition(given);

  DbQueryDefinition defaults{};
  InitDbQueryDefinition(defaults);
  ASSERT_EQ(BuildProcedureQueryDefinition(&defaults, procedure, parameters, nullptr), 0u);
  ASSERT_EQ(defaults.nParameters, 3u);
  EXPECT_EQ(*static_cast<const int32_t*>(defaults.parameterValues[0]->data), 0);
  const DbDateTime first = MakeDateTime(1900, 1, 1, 0, 0, 0, 0);
  const auto* date1900 = static_cast<const DbDateTime*>(defaults.parameterValues[1]->data);
  EXPECT_EQ(date1900->julianDay, first.julianDay);
  EXPECT_EQ(date1900->secondsOfDay, 0);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(defaults.parameterValues[2]->data)), u" ");
  DestroyDbQueryDefinition(defaults);

  EXPECT_EQ(BuildProcedureQueryDefinition(nullptr, procedure, parameters, nullptr),
            static_cast<DbResult>(DbErr_Unexpected));
}

INSTANTIATE_TEST_SUITE_P(Databases, ProcedureCallTest, ::testing::Values(&kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
