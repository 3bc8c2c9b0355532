// The fields of a table and the parameters and result of a stored procedure, as a host asks for
// them before it builds a report, on each real database with a schema the test makes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

// PostgreSQL's driver keeps a block of its own when a prepared call is described before it runs,
// and never frees it; only leaks inside that driver are let pass.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:psqlodbcw.so\n";
}

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

struct Profile {
  DatabaseProfile database;
  // Creates rows_upto(n): the numbers 1 to n as k, with a text label.
  const char16_t* createProcedure;
  const char16_t* dropProcedure;
  // Creates between_out(lo, hi, OUT total), whose result's first row holds lo, and the text that
  // reads its output back afterwards (none where the output is a column of the result).
  const char16_t* createWithOutput;
  const char16_t* dropWithOutput;
  std::vector<std::string> outputResultFields;
  const char16_t* readOutput;
};

const Profile kProfiles[] = {
    {{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr},
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     {},
     nullptr},
    {{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
     u"CREATE FUNCTION rows_upto(n integer) RETURNS TABLE(k integer, label varchar(10)) AS "
     u"'SELECT g, CAST(''r'' || g AS varchar(10)) FROM generate_series(1, n) g' LANGUAGE sql",
     u"DROP FUNCTION IF EXISTS rows_upto(integer)",
     u"CREATE FUNCTION between_out(lo integer, hi integer, OUT total integer) AS 'SELECT lo + hi' LANGUAGE "
     u"sql",
     u"DROP FUNCTION IF EXISTS between_out(integer, integer)",
     {"total"},
     nullptr},
    {{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
     u"CREATE PROCEDURE rows_upto(IN n INT) SELECT seq AS k, CAST(CONCAT('r', seq) AS CHAR(10)) AS label "
     u"FROM seq_1_to_100 WHERE seq <= n",
     u"DROP PROCEDURE IF EXISTS rows_upto",
     u"CREATE PROCEDURE between_out(IN lo INT, IN hi INT, OUT total INT) BEGIN SELECT lo AS n UNION ALL "
     u"SELECT hi; SET total = lo + hi; END",
     u"DROP PROCEDURE IF EXISTS between_out",
     {"n"},
     u"SELECT CAST(@total AS CHAR)"},
};

struct FieldList {
  ~FieldList() { DbFreeFieldList(count, fields); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i) names.push_back(ToUtf8(fields[i]->name));
    return names;
  }
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
};

struct ParameterList {
  ~ParameterList() { DbFreeParametersList(count, parameters); }
  uint32_t count = 0;
  DbParameterInfo** parameters = nullptr;
};

DbTableInfo Record(const char16_t* name, uint32_t type) {
  DbTableInfo table{};
  table.size = sizeof(DbTableInfo);
  table.name = const_cast<char16_t*>(name);
  table.type = type;
  return table;
}

class FieldExportsTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  // The procedure rows_upto's parameters and fields, from a call with the host's value and from one
  // with defaults.
  void ExpectDescribedAndRun(const DbTableInfo& procedure);
  FieldExportsTest() : session_(GetParam()->database) {}
  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    // "a_b" would match "axb" as a pattern, so the two tell whether the name is taken literally.
    for (const char16_t* table : {u"a_b", u"axb"})
      session_.Run(u"DROP TABLE IF EXISTS " + std::u16string(table));
    session_.Run(u"CREATE TABLE a_b (id integer NOT NULL, title varchar(40), amount decimal(10,2))");
    session_.Run(u"CREATE TABLE axb (other integer)");
  }
  void TearDown() override {
    if (!session_.LoggedOn()) return;
    for (const char16_t* table : {u"a_b", u"axb"})
      session_.Run(u"DROP TABLE IF EXISTS " + std::u16string(table));
  }

  DbResult FetchFields(const DbTableInfo& table, FieldList& list, Errors& errors,
                       const std::vector<const DbParameterInfo*>& parameters = {},
                       const std::vector<const TypedValue*>& values = {}) {
    return DbFetchTableFields(session_.server(), &table, static_cast<uint32_t>(parameters.size()),
                              parameters.data(), values.empty() ? nullptr : values.data(), &list.count,
                              &list.fields, &errors.head);
  }

  QuerySession session_;
};

TEST_P(FieldExportsTest, FieldsAreThoseOfTheNamedTableOnly) {
  const DbTableInfo table = Record(u"a_b", DbTableType_Table);
  FieldList list;
  Errors errors;
  ASSERT_EQ(FetchFields(table, list, errors), 0u) << ToUtf8(errors.Text());
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"id", "title", "amount"}));
  ASSERT_EQ(list.count, 3u);
  EXPECT_EQ(list.fields[1]->type, static_cast<uint32_t>(DbValueType_String));
  EXPECT_GT(list.fields[1]->nBytesInField, 0u);
}

TEST_P(FieldExportsTest, AnUnknownTableAnswersWithTheServersMessageAndHandsOutNothing) {
  const DbTableInfo table = Record(u"no_such_table", DbTableType_Table);
  FieldList list;
  Errors errors;
  EXPECT_EQ(FetchFields(table, list, errors), static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_EQ(list.fields, nullptr);
  EXPECT_FALSE(errors.Text().empty());
  // The connection is not left busy by the failed describe.
  const DbTableInfo known = Record(u"axb", DbTableType_Table);
  FieldList again;
  Errors none;
  ASSERT_EQ(FetchFields(known, again, none), 0u) << ToUtf8(none.Text());
  EXPECT_EQ(again.Names(), (std::vector<std::string>{"other"}));
}

// The host asks for 64-bit integers as doubles through a flag of the table record. The record of an
// earlier host ends before that flag, so what lies there is none of the driver's business.
TEST_P(FieldExportsTest, BigIntegersAreDoublesOnlyWhereTheTableRecordAsksForIt) {
  session_.Run(u"DROP TABLE IF EXISTS counts");
  session_.Run(u"CREATE TABLE counts (total bigint)");
  struct Case {
    uint32_t size;
    uint16_t flag;
    uint32_t type;
  };
  constexpr uint32_t kFullSize = sizeof(DbTableInfo);
  constexpr uint32_t kEarlierHostSize = 80;
  for (const Case& c : {Case{kFullSize, 0, DbValueType_Int64}, Case{kFullSize, 1, DbValueType_Double},
                        Case{kEarlierHostSize, 1, DbValueType_Int64}}) {
    DbTableInfo table = Record(u"counts", DbTableType_Table);
    table.size = c.size;
    table.extraFlag1 = c.flag;
    FieldList list;
    Errors errors;
    ASSERT_EQ(FetchFields(table, list, errors), 0u) << ToUtf8(errors.Text());
    ASSERT_EQ(list.count, 1u);
    EXPECT_EQ(list.fields[0]->type, c.type) << "a record of " << c.size << " bytes with the flag " << c.flag;
  }
  session_.Run(u"DROP TABLE counts");
}

TEST_P(FieldExportsTest, MissingArgumentsAnswer12) {
  const DbTableInfo table = Record(u"a_b", DbTableType_Table);
  uint32_t count = 77;
  DbFieldInfo** fields = reinterpret_cast<DbFieldInfo**>(&count);
  DbParameterInfo** parameters = reinterpret_cast<DbParameterInfo**>(&count);
  EXPECT_EQ(DbFetchTableFields(nullptr, &table, 0, nullptr, nullptr, &count, &fields, nullptr), 12u);
  EXPECT_EQ(fields, nullptr);
  EXPECT_EQ(DbFetchTableFields(session_.server(), nullptr, 0, nullptr, nullptr, &count, &fields, nullptr),
            12u);
  EXPECT_EQ(DbFetchTableFields(session_.server(), &table, 1, nullptr, nullptr, &count, &fields, nullptr),
            12u);
  EXPECT_EQ(DbFetchTableParameters(session_.server(), nullptr, &count, &parameters, nullptr), 12u);
  EXPECT_EQ(parameters, nullptr);
  // A table has no parameters: nothing is written into the count.
  EXPECT_EQ(DbFetchTableParameters(session_.server(), &table, &count, &parameters, nullptr), 0u);
  EXPECT_EQ(count, 77u);
  EXPECT_EQ(DbFreeParametersList(0, nullptr), 0u);
}

// SQLite has no stored procedures.
using ProcedureFieldsTest = FieldExportsTest;

TEST_P(ProcedureFieldsTest, AStoredProcedureIsDescribedAndRunsWithTheHostsValues) {
  const Profile& profile = *GetParam();
  session_.Run(profile.dropProcedure);
  session_.Run(profile.createProcedure);
  // A record of the form "Proc(name)" names the same procedure, wherever its name goes into SQL.
  for (const char16_t* name : {u"rows_upto", u"Proc(rows_upto)"}) {
    SCOPED_TRACE(ToUtf8(name));
    ExpectDescribedAndRun(Record(name, DbTableType_StoredProcedure));
  }
}

void FieldExportsTest::ExpectDescribedAndRun(const DbTableInfo& procedure) {
  ParameterList parameters;
  Errors errors;
  ASSERT_EQ(DbFetchTableParameters(session_.server(), &procedure, &parameters.count, &parameters.parameters,
                                   &errors.head),
            0u)
      << ToUtf8(errors.Text());
  std::vector<const DbParameterInfo*> inputs;
  for (uint32_t i = 0; i < parameters.count; ++i)
    if (parameters.parameters[i]->direction == DbParameterDirection_Input)
      inputs.push_back(parameters.parameters[i]);
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(ToUtf8(inputs[0]->name), "n");
  EXPECT_EQ(inputs[0]->dataType, static_cast<uint32_t>(DbValueType_Int32));

  // The result's fields come from the call with the host's value.
  int32_t three = 3;
  TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &three};
  std::vector<const DbParameterInfo*> all(parameters.parameters, parameters.parameters + parameters.count);
  FieldList fields;
  Errors fieldErrors;
  ASSERT_EQ(FetchFields(procedure, fields, fieldErrors, all, {&value}), 0u) << ToUtf8(fieldErrors.Text());
  EXPECT_EQ(fields.Names(), (std::vector<std::string>{"k", "label"}));

  // Without parameters the driver looks them up and calls with defaults.
  FieldList byDefault;
  Errors defaultErrors;
  ASSERT_EQ(FetchFields(procedure, byDefault, defaultErrors), 0u) << ToUtf8(defaultErrors.Text());
  EXPECT_EQ(byDefault.Names(), (std::vector<std::string>{"k", "label"}));
}

// An output parameter has no value of the host's: the fields come from a call with the inputs'
// values, and the call that DbBuildCommand writes runs and lets the database set the output.
TEST_P(ProcedureFieldsTest, AProcedureWithAnOutputParameterIsDescribedAndCalled) {
  const Profile& profile = *GetParam();
  session_.Run(profile.dropWithOutput);
  session_.Run(profile.createWithOutput);
  DbTableInfo procedure = Record(u"between_out", DbTableType_StoredProcedure);
  ParameterList parameters;
  Errors errors;
  ASSERT_EQ(DbFetchTableParameters(session_.server(), &procedure, &parameters.count, &parameters.parameters,
                                   &errors.head),
            0u)
      << ToUtf8(errors.Text());
  std::vector<std::string> directions;
  for (uint32_t i = 0; i < parameters.count; ++i)
    directions.push_back(ToUtf8(parameters.parameters[i]->name) + ":" +
                         std::to_string(parameters.parameters[i]->direction));
  ASSERT_EQ(directions, (std::vector<std::string>{"lo:1", "hi:1", "total:2"}));

  int32_t numbers[] = {2, 4};
  const TypedValue lo{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &numbers[0]};
  const TypedValue hi{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &numbers[1]};
  const TypedValue empty{sizeof(TypedValue), TypedValueKind_None, DbValueType_Unset, nullptr};
  const std::vector<const DbParameterInfo*> all(parameters.parameters,
                                                parameters.parameters + parameters.count);
  FieldList fields;
  Errors fieldErrors;
  ASSERT_EQ(FetchFields(procedure, fields, fieldErrors, all, {&lo, &hi}), 0u) << ToUtf8(fieldErrors.Text());
  EXPECT_EQ(fields.Names(), profile.outputResultFields);
  FieldList byDefault;
  Errors defaultErrors;
  ASSERT_EQ(FetchFields(procedure, byDefault, defaultErrors), 0u) << ToUtf8(defaultErrors.Text());
  EXPECT_EQ(byDefault.Names(), profile.outputResultFields);

  // The report's own call: one value for each parameter, an empty one for the output.
  DbTableInfo* tables[] = {&procedure};
  const TypedValue* values[] = {&lo, &hi, &empty};
  DbQueryDefinition query{};
  query.size = sizeof query;
  query.nTables = 1;
  query.tables = tables;
  query.nParameters = parameters.count;
  query.parameters = parameters.parameters;
  query.parameterValues = const_cast<TypedValue**>(values);
  DbQueryOptions options{};
  options.size = sizeof options;
  DbChar* call = nullptr;
  Errors buildErrors;
  ASSERT_EQ(DbBuildCommand(session_.server(), &query, &options, 0, &call, &buildErrors.head), 0u)
      << ToUtf8(buildErrors.Text());
  const std::u16string text(call);
  DbFreeString(call);
  {
    DbRowsetHandle* raw = nullptr;
    Errors runErrors;
    ASSERT_EQ(DbExecuteQuery(session_.server(), DbExecuteMode_StoredProcedure, &query, nullptr, text.c_str(),
                             nullptr, &raw, nullptr, &runErrors.head),
              0u)
        << ToUtf8(text) << ": " << ToUtf8(runErrors.Text());
    Rowset rowset(raw);
    const Binding first = Bind(rowset.get(), 1);
    ASSERT_EQ(Fetch(rowset.get()), 0u) << ToUtf8(text);
    const ReadValue value = Read(rowset.get(), first.get(), 0);
    ASSERT_EQ(value.result, 0u);
    // PostgreSQL hands the output back as the result's column; MariaDB's result holds lo first.
    EXPECT_EQ(value.bytes, BytesOf(profile.readOutput ? numbers[0] : numbers[0] + numbers[1]))
        << ToUtf8(text);
  }
  if (profile.readOutput) {
    EXPECT_EQ(FirstValue(session_.server(), profile.readOutput), u"6") << ToUtf8(text);
  }
  session_.Run(profile.dropWithOutput);
}

// Procedure records and parameters that no call can be written for: each is refused with a code this
// export answers and a text that says why. A name that only looks odd goes to the server, which
// says it has no such procedure.
TEST_P(ProcedureFieldsTest, ACallThatCannotBeWrittenIsRefusedWithTheReason) {
  DbParameterInfo unnamed{};
  unnamed.size = sizeof(DbParameterInfo);
  unnamed.dataType = DbValueType_Int32;
  unnamed.direction = DbParameterDirection_Input;
  int32_t three = 3;
  TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &three};
  struct Case {
    const char16_t* name;
    std::vector<const DbParameterInfo*> parameters;
    DbResult result;
  };
  const Case cases[] = {
      {u"Proc()", {}, DbErr_InvalidArgument},
      {u"Proc()", {&unnamed}, DbErr_InvalidArgument},
      {u"Proc(", {}, DbErr_DatabaseFailure},
      {u"Proc(  )", {}, DbErr_DatabaseFailure},
  };
  session_.Run(GetParam()->dropProcedure);
  session_.Run(GetParam()->createProcedure);
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name) + " with " + std::to_string(c.parameters.size()) + " parameters");
    const DbTableInfo procedure = Record(c.name, DbTableType_StoredProcedure);
    FieldList fields;
    Errors errors;
    const DbResult result = FetchFields(
        procedure, fields, errors, c.parameters,
        c.parameters.empty() ? std::vector<const TypedValue*>{} : std::vector<const TypedValue*>{&value});
    EXPECT_EQ(result, c.result) << ToUtf8(errors.Text());
    EXPECT_EQ(fields.fields, nullptr);
    EXPECT_NE(errors.head, nullptr);
    if (!errors.head) continue;
    EXPECT_EQ(errors.head->code, static_cast<uint32_t>(result));
    EXPECT_FALSE(errors.Text().empty());
  }
  // The parameters of a record that names no procedure are none of any procedure's.
  const DbTableInfo nameless = Record(u"Proc()", DbTableType_StoredProcedure);
  ParameterList parameters;
  Errors errors;
  EXPECT_EQ(DbFetchTableParameters(session_.server(), &nameless, &parameters.count, &parameters.parameters,
                                   &errors.head),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(parameters.parameters, nullptr);
  EXPECT_FALSE(errors.Text().empty());
}

// A procedure that returns no rows has no result to describe once it has run: 400, with a text
// that says so. PostgreSQL's functions always return a result.
using RowlessProcedureTest = FieldExportsTest;

TEST_P(RowlessProcedureTest, AProcedureWithoutAResultHasNoFields) {
  session_.Run(u"DROP PROCEDURE IF EXISTS no_rows_here");
  session_.Run(u"CREATE PROCEDURE no_rows_here() SET @no_rows_here = 1");
  const DbTableInfo procedure = Record(u"no_rows_here", DbTableType_StoredProcedure);
  FieldList fields;
  Errors errors;
  EXPECT_EQ(FetchFields(procedure, fields, errors), static_cast<DbResult>(DbErr_FieldNotFound));
  EXPECT_EQ(fields.fields, nullptr);
  EXPECT_EQ(errors.Text(), u"The statement returned no result with columns.");
  session_.Run(u"DROP PROCEDURE IF EXISTS no_rows_here");
}

std::string ProfileName(const ::testing::TestParamInfo<const Profile*>& info) {
  return info.param->database.name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, FieldExportsTest,
                         ::testing::Values(&kProfiles[0], &kProfiles[1], &kProfiles[2]), ProfileName);
INSTANTIATE_TEST_SUITE_P(ServerDatabases, ProcedureFieldsTest,
                         ::testing::Values(&kProfiles[1], &kProfiles[2]), ProfileName);
INSTANTIATE_TEST_SUITE_P(MariaDb, RowlessProcedureTest, ::testing::Values(&kProfiles[2]), ProfileName);

}  // namespace
}  // namespace ovdb::query_testing
