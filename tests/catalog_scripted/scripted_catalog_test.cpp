// What no real database does on demand, played through the exports as a host browses the catalog:
// catalog functions that fail, once or for good, NULLs after values, numbers in every type a driver
// may describe them with, long remarks, and a connection lost in the middle of a catalog result.
// Each case checks the answer, what was handed out, the chain and what the driver was sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/query_scripted/scripted_fixture.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

// Two tables and a view of one catalog and owner; the second table has no remarks.
const std::vector<std::string> kTablesScript = {
    "Catalog.SQLTables=tables",
    "Row.tables.1=sales|dbo|orders|TABLE|first remark",
    "Row.tables.2=sales|dbo|order lines|TABLE|NULL",
    "Row.tables.3=sales|dbo|totals|VIEW|third remark",
};

std::string Text(const DbChar* text) {
  return text ? ToUtf8(text) : std::string();
}

DbTableListOptions TablesRequest(bool procedures = false) {
  DbTableListOptions request{};
  request.size = sizeof(DbTableListOptions);
  request.includeTables = 1;
  request.includeViews = 1;
  request.includeProcedures = procedures ? 1 : 0;
  return request;
}

DbTableInfo Record(const char16_t* name, uint32_t type) {
  DbTableInfo table{};
  table.size = sizeof(DbTableInfo);
  table.name = const_cast<char16_t*>(name);
  table.type = type;
  return table;
}

// A table list as the host holds it: the count stays what the host set until the driver writes it.
struct TableList {
  ~TableList() {
    if (tables) {
      EXPECT_EQ(DbFreeTableList(&count, tables), 0u);
    }
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (uint32_t i = 0; tables && i < count; ++i) names.push_back(Text(tables[i]->name));
    return names;
  }
  uint32_t count = 77;
  DbTableInfo** tables = nullptr;
};

struct FieldList {
  ~FieldList() { DbFreeFieldList(count, fields); }
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
};

struct ParameterList {
  ~ParameterList() { DbFreeParametersList(count, parameters); }
  uint32_t count = 0;
  DbParameterInfo** parameters = nullptr;
};

class ScriptedCatalog : public ScriptedLogonTest {
 protected:
  ScriptedCatalog() : ScriptedLogonTest("catalog_scripted_") {}

  // Each logon of a case starts a log of its own.
  void LogOn(const std::vector<std::string>& script) {
    logon_.reset();
    ForgetCalls();
    ScriptedLogonTest::LogOn(script);
  }

  DbResult ListTables(const DbTableListOptions& request, TableList& list, Errors& errors) {
    return DbFetchTableList(server(), &request, nullptr, 0, &list.tables, &list.count, &errors.head);
  }

  DbResult FetchFields(const DbTableInfo& table, FieldList& list, Errors& errors) {
    return DbFetchTableFields(server(), &table, 0, nullptr, nullptr, &list.count, &list.fields, &errors.head);
  }
};

const std::string kDone = "SQL_SUCCESS";
const std::string kFailed = "SQL_ERROR";

// A table list that could not be fetched is a failure with the server's words, never an empty
// list; the procedures that were fetched beside it are not handed out either.
TEST_F(ScriptedCatalog, AFailedTableFetchAnswers1WithItsChainAndHandsOutNothing) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(
      kTablesScript, {"Catalog.SQLProcedures=procedures", "Row.procedures.1=sales|dbo|refresh|0|0|0|NULL|1",
                      "Fail.SQLTables=HY000:1234:Catalog is offline"})));
  TableList list;
  Errors errors;
  EXPECT_EQ(ListTables(TablesRequest(true), list, errors), static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_EQ(list.tables, nullptr);
  EXPECT_EQ(list.count, 77u);
  ASSERT_NE(errors.head, nullptr);
  EXPECT_EQ(errors.head->code, static_cast<uint32_t>(DbErr_DatabaseFailure));
  EXPECT_NE(ChainText(errors.head).find("Catalog is offline"), std::string::npos) << ChainText(errors.head);

  // The qualifier tree is built from the same lists, and fails the same way.
  Errors treeErrors;
  DbTableQualifier** qualifiers = nullptr;
  uint32_t count = 77;
  const DbTableListOptions request = TablesRequest(true);
  EXPECT_EQ(DbFetchTableQualifiers(server(), &request, nullptr, &qualifiers, &count, &treeErrors.head),
            static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_EQ(qualifiers, nullptr);
  EXPECT_EQ(count, 77u);
  EXPECT_NE(ChainText(treeErrors.head).find("Catalog is offline"), std::string::npos);
  EXPECT_EQ(Returns("SQLTables"), (std::vector<std::string>{kFailed, kFailed}));
}

// The procedures are a part of the list that a driver may refuse; the tables still come.
TEST_F(ScriptedCatalog, AFailedProcedureFetchAloneIsTolerated) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(kTablesScript, {"Fail.SQLProcedures=HY000:5:No procedures here"})));
  TableList list;
  Errors errors;
  EXPECT_EQ(ListTables(TablesRequest(true), list, errors), 0u) << ChainText(errors.head);
  EXPECT_EQ(list.Names(), (std::vector<std::string>{"orders", "order lines", "totals"}));
  EXPECT_EQ(Returns("SQLProcedures"), std::vector<std::string>{kFailed});
  EXPECT_EQ(Returns("SQLTables"), std::vector<std::string>{kDone});

  // Asked for procedures alone, the failure is all there is to tell: never an empty list.
  DbTableListOptions proceduresOnly{};
  proceduresOnly.size = sizeof(DbTableListOptions);
  proceduresOnly.includeProcedures = 1;
  TableList none;
  Errors refused;
  EXPECT_EQ(ListTables(proceduresOnly, none, refused), static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_EQ(none.tables, nullptr);
  EXPECT_NE(ChainText(refused.head).find("No procedures here"), std::string::npos) << ChainText(refused.head);
}

// The lists are reused only for the request that filled them: after a failure the same request
// asks the driver again, and once it has succeeded it is answered from memory.
TEST_F(ScriptedCatalog, ARetryAfterAFailureFetchesTheListsAgain) {
  ASSERT_NO_FATAL_FAILURE(LogOn(With(kTablesScript, {"FailOnce.SQLTables=08001:3:Server is starting"})));
  const DbTableListOptions request = TablesRequest();
  {
    TableList list;
    Errors errors;
    EXPECT_EQ(ListTables(request, list, errors), static_cast<DbResult>(DbErr_DatabaseFailure));
    EXPECT_EQ(list.tables, nullptr);
  }
  for (int attempt = 0; attempt < 2; ++attempt) {
    TableList list;
    Errors errors;
    EXPECT_EQ(ListTables(request, list, errors), 0u) << ChainText(errors.head);
    EXPECT_EQ(list.Names(), (std::vector<std::string>{"orders", "order lines", "totals"}));
  }
  EXPECT_EQ(Returns("SQLTables"), (std::vector<std::string>{kFailed, kDone}));
  ASSERT_EQ(Calls("SQLTables").size(), 2u);
  EXPECT_NE(Calls("SQLTables")[1].find("TableType='TABLE','VIEW'"), std::string::npos)
      << Calls("SQLTables")[1];
}

// A catalog value that is NULL reads as NULL, whatever the row before held: remarks, sizes and
// digits, on the road that binds the columns and on the one that reads each with SQLGetData.
TEST_F(ScriptedCatalog, ANullAfterAValueReadsAsNull) {
  for (const char* driverName : {"ovdb_scripted_odbc.so", "hab32.dll"}) {
    SCOPED_TRACE(driverName);
    ASSERT_NO_FATAL_FAILURE(LogOn(With(
        kTablesScript,
        {std::string("GetInfo.SQL_DRIVER_NAME=") + driverName, "Catalog.SQLColumns=columns",
         "Row.columns.1=sales|dbo|orders|amount|3|DECIMAL|12|14|2|10|1|net amount|NULL|3|NULL|NULL|1|YES",
         "Row.columns.2=sales|dbo|orders|rebate|3|DECIMAL|NULL|NULL|NULL|10|1|NULL|NULL|3|NULL|NULL|2|"
         "YES"})));
    TableList list;
    Errors errors;
    ASSERT_EQ(ListTables(TablesRequest(), list, errors), 0u) << ChainText(errors.head);
    ASSERT_EQ(list.Names().size(), 3u);
    EXPECT_EQ(Text(list.tables[0]->remarks), "first remark");
    EXPECT_EQ(Text(list.tables[1]->remarks), "");

    FieldList fields;
    ASSERT_EQ(FetchFields(Record(u"orders", DbTableType_Table), fields, errors), 0u)
        << ChainText(errors.head);
    ASSERT_EQ(fields.count, 2u);
    EXPECT_EQ(Text(fields.fields[0]->remarks), "net amount");
    EXPECT_EQ(fields.fields[0]->precision, 12u);
    EXPECT_EQ(Text(fields.fields[1]->remarks), "");
    EXPECT_EQ(fields.fields[1]->precision, 0u);
  }
}

// A lookup takes the found object's type and remarks from its own row, among the rows of the other
// objects that the name matched as a pattern; a NULL there stays empty.
TEST_F(ScriptedCatalog, ALookupTakesTypeAndRemarksFromTheMatchingRow) {
  struct Case {
    const char16_t* name;
    uint32_t type;
    const char* remarks;
  };
  const Case cases[] = {{u"order lines", DbTableType_Table, ""},
                        {u"totals", DbTableType_View, "third remark"}};
  ASSERT_NO_FATAL_FAILURE(LogOn(kTablesScript));
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.name));
    DbTableInfo* found = nullptr;
    Errors errors;
    ASSERT_EQ(DbFetchTableInfo(server(), c.name, &found, &errors.head), 0u) << ChainText(errors.head);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->name), c.name);
    EXPECT_EQ(found->type, c.type);
    EXPECT_EQ(Text(found->remarks), c.remarks);
    EXPECT_EQ(found->isTable, 1u);
    DbFreeTableInfo(found);
  }
}

// Each parameter starts afresh: the second one's NULLs do not show the first one's values.
TEST_F(ScriptedCatalog, AParameterWithNullsDoesNotInheritTheOneBefore) {
  ASSERT_NO_FATAL_FAILURE(LogOn({"Catalog.SQLProcedureColumns=parameters",
                                 "Row.parameters.1=sales|dbo|re_fresh|@since|1|-9|nvarchar|40|80|NULL|NULL|1|"
                                 "first day|NULL|-9|NULL|80|1|YES",
                                 "Row.parameters.2=sales|dbo|re_fresh|@until|1|-9|nvarchar|NULL|NULL|NULL|"
                                 "NULL|0|NULL|NULL|-9|NULL|NULL|2|NO"}));
  ParameterList list;
  Errors errors;
  const DbTableInfo procedure = Record(u"re_fresh", DbTableType_StoredProcedure);
  ASSERT_EQ(DbFetchTableParameters(server(), &procedure, &list.count, &list.parameters, &errors.head), 0u)
      << ChainText(errors.head);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(Text(list.parameters[0]->remarks), "first day");
  EXPECT_EQ(list.parameters[0]->nBytesInField, 162u);
  EXPECT_EQ(list.parameters[0]->isNullable, 1u);
  EXPECT_EQ(Text(list.parameters[1]->remarks), "");
  EXPECT_EQ(list.parameters[1]->nBytesInField, 2u);
  EXPECT_EQ(list.parameters[1]->isNullable, 0u);
  // The procedure's name is taken as itself, not as a pattern: its "_" is escaped (the log writes
  // the escape's backslash doubled).
  ASSERT_EQ(Calls("SQLProcedureColumns").size(), 1u);
  EXPECT_NE(Calls("SQLProcedureColumns")[0].find("Procedure=re\\\\_fresh\t"), std::string::npos)
      << Calls("SQLProcedureColumns")[0];
}

// On a database of plain ODBC the call gives NULL for an output parameter, which has no value of
// the host's; the host's two values go to the input and the input-output parameter.
TEST_F(ScriptedCatalog, AProcedureWithAnOutputParameterIsCalledWithTheInputsValues) {
  const std::string call = R"({call "re_fresh"(2, NULL, 4)})";
  ASSERT_NO_FATAL_FAILURE(
      LogOn({"Catalog.SQLProcedureColumns=parameters",
             "Row.parameters.1=sales|dbo|re_fresh|@since|1|4|int|10|4|0|10|1|NULL|NULL|4|NULL|NULL|1|YES",
             "Row.parameters.2=sales|dbo|re_fresh|@count|4|4|int|10|4|0|10|1|NULL|NULL|4|NULL|NULL|2|YES",
             "Row.parameters.3=sales|dbo|re_fresh|@until|2|4|int|10|4|0|10|1|NULL|NULL|4|NULL|NULL|3|YES",
             "Query.call=" + call, "Columns.call=total:INTEGER", "Row.call.1=6"}));
  const DbTableInfo procedure = Record(u"re_fresh", DbTableType_StoredProcedure);
  ParameterList parameters;
  Errors errors;
  ASSERT_EQ(
      DbFetchTableParameters(server(), &procedure, &parameters.count, &parameters.parameters, &errors.head),
      0u)
      << ChainText(errors.head);
  ASSERT_EQ(parameters.count, 3u);
  EXPECT_EQ(parameters.parameters[1]->direction, static_cast<uint32_t>(DbParameterDirection_Output));
  int32_t numbers[] = {2, 4};
  const TypedValue since{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &numbers[0]};
  const TypedValue until{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &numbers[1]};
  const TypedValue* values[] = {&since, &until};
  FieldList fields;
  Errors fieldErrors;
  ASSERT_EQ(DbFetchTableFields(server(), &procedure, parameters.count, parameters.parameters, values,
                               &fields.count, &fields.fields, &fieldErrors.head),
            0u)
      << ChainText(fieldErrors.head);
  ASSERT_EQ(fields.count, 1u);
  EXPECT_EQ(Text(fields.fields[0]->name), "total");
  ASSERT_EQ(Calls("SQLPrepare").size(), 1u);
  EXPECT_NE(Calls("SQLPrepare")[0].find(call), std::string::npos) << Calls("SQLPrepare")[0];
}

// Drivers describe the numbers of their catalog results as they like: DATA_TYPE as a SMALLINT or
// wider, sizes as an INTEGER, a BIGINT, a DOUBLE, a DECIMAL or a text. Each reads as its value, a
// size of 70000 whole, on both roads, and an unknown size of -4 as none.
TEST_F(ScriptedCatalog, CatalogNumbersReadInEveryTypeTheyComeIn) {
  struct Case {
    const char* dataType;
    const char* size;
  };
  const Case cases[] = {{"SMALLINT", "INTEGER"}, {"INTEGER", "BIGINT"},   {"BIGINT", "DOUBLE"},
                        {"WVARCHAR", "DECIMAL"}, {"DECIMAL", "WVARCHAR"}, {"SMALLINT", "VARCHAR"}};
  for (const Case& c : cases) {
    for (const char* driverName : {"ovdb_scripted_odbc.so", "hab32.dll"}) {
      SCOPED_TRACE(std::string(c.dataType) + " " + c.size + " " + driverName);
      const std::string columns =
          std::string("Columns.columns=TABLE_CAT:WVARCHAR:128|TABLE_SCHEM:WVARCHAR:128|") +
          "TABLE_NAME:WVARCHAR:128|COLUMN_NAME:WVARCHAR:128|DATA_TYPE:" + c.dataType +
          ":20|TYPE_NAME:WVARCHAR:128|COLUMN_SIZE:" + c.size + ":20|BUFFER_LENGTH:" + c.size + ":20" +
          "|DECIMAL_DIGITS:SMALLINT:5|NUM_PREC_RADIX:SMALLINT:5|NULLABLE:SMALLINT:5";
      ASSERT_NO_FATAL_FAILURE(
          LogOn({std::string("GetInfo.SQL_DRIVER_NAME=") + driverName, "Catalog.SQLColumns=columns", columns,
                 "Row.columns.1=sales|dbo|notes|body|-10|ntext|70000|70000|NULL|NULL|1",
                 "Row.columns.2=sales|dbo|notes|price|3|decimal|12|14|2|10|0",
                 "Row.columns.3=sales|dbo|notes|tag|-9|nvarchar|-4|-4|NULL|NULL|1"}));
      FieldList fields;
      Errors errors;
      ASSERT_EQ(FetchFields(Record(u"notes", DbTableType_Table), fields, errors), 0u)
          << ChainText(errors.head);
      ASSERT_EQ(fields.count, 3u);
      EXPECT_EQ(fields.fields[0]->type, static_cast<uint32_t>(DbValueType_Memo));
      EXPECT_EQ(fields.fields[0]->nBytesInField, 70000u);
      EXPECT_EQ(fields.fields[1]->type, static_cast<uint32_t>(DbValueType_Decimal));
      EXPECT_EQ(fields.fields[1]->precision, 12u);
      EXPECT_EQ(fields.fields[2]->type, static_cast<uint32_t>(DbValueType_String));
      // A text column without a size gets the room of an unsized one.
      EXPECT_EQ(fields.fields[2]->nBytesInField, 512u);
    }
  }
}

// MariaDB's SQLProcedures describes REMARKS as a long text; it is read whole, in pieces.
TEST_F(ScriptedCatalog, ALongRemarksColumnIsReadWhole) {
  ASSERT_NO_FATAL_FAILURE(
      LogOn({"Catalog.SQLProcedures=procedures",
             "Columns.procedures=PROCEDURE_CAT:WVARCHAR:128|PROCEDURE_SCHEM:WVARCHAR:128|PROCEDURE_NAME:"
             "WVARCHAR:128|"
             "NUM_INPUT_PARAMS:INTEGER:10|NUM_OUTPUT_PARAMS:INTEGER:10|NUM_RESULT_SETS:INTEGER:10|"
             "REMARKS:WLONGVARCHAR:65535|PROCEDURE_TYPE:SMALLINT:5",
             "Row.procedures.1=sales|dbo|refresh|1|0|1|REPEAT(5000,ab\xE2\x82\xAC)|1",
             "Row.procedures.2=sales|dbo|purge|0|0|0|NULL|1"}));
  DbTableListOptions request{};
  request.size = sizeof(DbTableListOptions);
  request.includeProcedures = 1;
  TableList list;
  Errors errors;
  ASSERT_EQ(ListTables(request, list, errors), 0u) << ChainText(errors.head);
  ASSERT_EQ(list.Names(), (std::vector<std::string>{"refresh", "purge"}));
  std::u16string expected;
  while (expected.size() < 5000) expected += u"ab\u20AC";
  expected.resize(5000);
  EXPECT_EQ(std::u16string(list.tables[0]->remarks ? list.tables[0]->remarks : u""), expected);
  EXPECT_EQ(Text(list.tables[1]->remarks), "");
  EXPECT_EQ(list.tables[0]->type, static_cast<uint32_t>(DbTableType_StoredProcedure));
}

// A connection lost in the middle of a catalog result: every catalog export answers its code with
// the server's message and hands out nothing; the host's open rowset still closes, and the logoff
// disconnects.
TEST_F(ScriptedCatalog, ALostConnectionAnswersItsCodeWithTheServersMessage) {
  const std::vector<std::string> script = {
      "Catalog.SQLTables=lost",
      "Catalog.SQLProcedures=lost",
      "Catalog.SQLColumns=lost",
      "Catalog.SQLStatistics=lost",
      "Catalog.SQLProcedureColumns=lost",
      "Catalog.SQLForeignKeys=lost",
      "Columns.lost=A:WVARCHAR:128|B:WVARCHAR:128|C:WVARCHAR:128",
      "Row.lost.1=sales|dbo|orders",
      "Row.lost.2=sales|dbo|order lines",
      "Row.lost.3=sales|dbo|totals",
      "FailAt.SQLFetch.lost=2:08S01:2013:Lost connection to server",
      "Query.open=SELECT 1",
      "Columns.open=one:SQL_INTEGER:10",
      "Row.open.1=1",
  };
  const DbTableInfo table = Record(u"orders", DbTableType_Table);
  struct Case {
    const char* what;
    DbResult answer;
    DbResult (*call)(DbServerHandle*, const DbTableInfo&, bool& handedOut, DbErrorInfo**);
  };
  const Case cases[] = {
      {"table list", DbErr_DatabaseFailure,
       [](DbServerHandle* server, const DbTableInfo&, bool& handedOut, DbErrorInfo** errors) {
         TableList list;
         const DbTableListOptions request = TablesRequest(true);
         const DbResult result =
             DbFetchTableList(server, &request, nullptr, 0, &list.tables, &list.count, errors);
         handedOut = list.tables != nullptr || list.count != 77;
         return result;
       }},
      {"table info", DbErr_TableInfoFailed,
       [](DbServerHandle* server, const DbTableInfo&, bool& handedOut, DbErrorInfo** errors) {
         DbTableInfo* found = nullptr;
         const DbResult result = DbFetchTableInfo(server, u"orders", &found, errors);
         handedOut = found != nullptr;
         DbFreeTableInfo(found);
         return result;
       }},
      {"fields", DbErr_DatabaseFailure,
       [](DbServerHandle* server, const DbTableInfo& named, bool& handedOut, DbErrorInfo** errors) {
         FieldList fields;
         const DbResult result =
             DbFetchTableFields(server, &named, 0, nullptr, nullptr, &fields.count, &fields.fields, errors);
         handedOut = fields.fields != nullptr;
         return result;
       }},
      {"parameters", DbErr_DatabaseFailure,
       [](DbServerHandle* server, const DbTableInfo&, bool& handedOut, DbErrorInfo** errors) {
         ParameterList list;
         const DbTableInfo procedure = Record(u"refresh", DbTableType_StoredProcedure);
         const DbResult result =
             DbFetchTableParameters(server, &procedure, &list.count, &list.parameters, errors);
         handedOut = list.parameters != nullptr;
         return result;
       }},
      {"indexes", DbErr_DatabaseFailure,
       [](DbServerHandle* server, const DbTableInfo& named, bool& handedOut, DbErrorInfo** errors) {
         uint32_t count = 0;
         DbIndexInfo** indexes = nullptr;
         const DbResult result = DbFetchTableIndexes(server, &named, &count, &indexes, errors);
         handedOut = indexes != nullptr;
         DbFreeIndexList(count, indexes);
         return result;
       }},
      {"foreign keys", DbErr_DatabaseFailure,
       [](DbServerHandle* server, const DbTableInfo& named, bool& handedOut, DbErrorInfo** errors) {
         uint32_t count = 0;
         DbForeignKeyInfo** keys = nullptr;
         const DbResult result = DbGetForeignKeyInfo(server, &named, nullptr, &count, &keys, errors);
         handedOut = keys != nullptr || count != 0;
         DbFreeForeignKeyInfoList(count, keys);
         return result;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(LogOn(script));
    DbRowsetHandle* opened = nullptr;
    Errors openErrors;
    DbQueryOptions options{};
    options.size = sizeof(DbQueryOptions);
    ASSERT_EQ(DbExecuteQuery(server(), DbExecuteMode_Direct, nullptr, &options, u"SELECT 1", nullptr, &opened,
                             nullptr, &openErrors.head),
              0u)
        << ChainText(openErrors.head);

    Errors errors;
    bool handedOut = true;
    EXPECT_EQ(c.call(server(), table, handedOut, &errors.head), c.answer);
    EXPECT_FALSE(handedOut);
    EXPECT_NE(ChainText(errors.head).find("Lost connection to server"), std::string::npos)
        << ChainText(errors.head);
    EXPECT_NE(Returns("SQLFetch"), std::vector<std::string>{});
    EXPECT_EQ(Returns("SQLFetch").back(), kFailed);

    EXPECT_EQ(DbCloseRowset(opened, nullptr), 0u);
    EXPECT_EQ(DbLogoffServer(logon_->server, nullptr), 0u);
    logon_->server = nullptr;
    EXPECT_EQ(Returns("SQLDisconnect"), std::vector<std::string>{kDone});
  }
}

}  // namespace
}  // namespace ovdb::query_testing
