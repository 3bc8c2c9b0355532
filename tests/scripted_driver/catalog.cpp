// The catalog functions: each answers the result that the script names for it (Catalog.FUNCTION),
// or its standard columns without rows, and logs the names and options it was given. A name the
// caller left out is logged as NULL, an empty one as nothing after the "=".
#include <memory>
#include <string>
#include <string_view>

#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/statement_call.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsStatement;
using ovdb::scripted::Guarded;
using ovdb::scripted::LogFields;
using ovdb::scripted::ResultScript;
using ovdb::scripted::ScriptError;
using ovdb::scripted::StatementCall;

namespace {

// The columns that ODBC gives each function's result, in the script's form.
constexpr std::string_view kTableColumns =
    "TABLE_CAT:WVARCHAR:128|TABLE_SCHEM:WVARCHAR:128|TABLE_NAME:WVARCHAR:128|TABLE_TYPE:WVARCHAR:128|"
    "REMARKS:WVARCHAR:254";
// The order counts, since callers may bind columns by number: DATA_TYPE is the fifth and
// IS_NULLABLE the eighteenth. A column that may be null ends after its size; one that may not goes
// on with 0 and NOT NULL.
constexpr std::string_view kColumnColumns =
    "TABLE_CAT:WVARCHAR:128|TABLE_SCHEM:WVARCHAR:128|TABLE_NAME:WVARCHAR:128:0:NOT NULL|"
    "COLUMN_NAME:WVARCHAR:128:0:NOT NULL|DATA_TYPE:SMALLINT:5:0:NOT NULL|TYPE_NAME:WVARCHAR:128:0:NOT NULL|"
    "COLUMN_SIZE:INTEGER:10|BUFFER_LENGTH:INTEGER:10|DECIMAL_DIGITS:SMALLINT:5|NUM_PREC_RADIX:SMALLINT:5|"
    "NULLABLE:SMALLINT:5:0:NOT NULL|REMARKS:WVARCHAR:254|COLUMN_DEF:WVARCHAR:254|"
    "SQL_DATA_TYPE:SMALLINT:5:0:NOT NULL|SQL_DATETIME_SUB:SMALLINT:5|CHAR_OCTET_LENGTH:INTEGER:10|"
    "ORDINAL_POSITION:INTEGER:10:0:NOT NULL|IS_NULLABLE:WVARCHAR:254";
// ODBC reserves the three NUM_ columns, but they have to stay: they keep REMARKS in seventh and
// PROCEDURE_TYPE in eighth place.
constexpr std::string_view kProcedureColumns =
    "PROCEDURE_CAT:WVARCHAR:128|PROCEDURE_SCHEM:WVARCHAR:128|PROCEDURE_NAME:WVARCHAR:128:0:NOT NULL|"
    "NUM_INPUT_PARAMS:INTEGER:10|NUM_OUTPUT_PARAMS:INTEGER:10|NUM_RESULT_SETS:INTEGER:10|"
    "REMARKS:WVARCHAR:254|PROCEDURE_TYPE:SMALLINT:5";
// Much like the columns of a table, but COLUMN_TYPE in fifth place moves what follows by one:
// DATA_TYPE is the sixth here and the fifth in kColumnColumns.
constexpr std::string_view kProcedureColumnColumns =
    "PROCEDURE_CAT:WVARCHAR:128|PROCEDURE_SCHEM:WVARCHAR:128|PROCEDURE_NAME:WVARCHAR:128:0:NOT NULL|"
    "COLUMN_NAME:WVARCHAR:128:0:NOT NULL|COLUMN_TYPE:SMALLINT:5:0:NOT NULL|DATA_TYPE:SMALLINT:5:0:NOT NULL|"
    "TYPE_NAME:WVARCHAR:128:0:NOT NULL|COLUMN_SIZE:INTEGER:10|BUFFER_LENGTH:INTEGER:10|"
    "DECIMAL_DIGITS:SMALLINT:5|NUM_PREC_RADIX:SMALLINT:5|NULLABLE:SMALLINT:5:0:NOT NULL|"
    "REMARKS:WVARCHAR:254|COLUMN_DEF:WVARCHAR:254|SQL_DATA_TYPE:SMALLINT:5:0:NOT NULL|"
    "SQL_DATETIME_SUB:SMALLINT:5|CHAR_OCTET_LENGTH:INTEGER:10|ORDINAL_POSITION:INTEGER:10:0:NOT NULL|"
    "IS_NULLABLE:WVARCHAR:254";
// The index and column fields may be null because ODBC also allows a row that describes the table
// as a whole, which names no index; TYPE tells the kinds of rows apart and so is never null.
constexpr std::string_view kStatisticsColumns =
    "TABLE_CAT:WVARCHAR:128|TABLE_SCHEM:WVARCHAR:128|TABLE_NAME:WVARCHAR:128:0:NOT NULL|"
    "NON_UNIQUE:SMALLINT:5|INDEX_QUALIFIER:WVARCHAR:128|INDEX_NAME:WVARCHAR:128|TYPE:SMALLINT:5:0:NOT NULL|"
    "ORDINAL_POSITION:SMALLINT:5|COLUMN_NAME:WVARCHAR:128|ASC_OR_DESC:WCHAR:1|CARDINALITY:INTEGER:10|"
    "PAGES:INTEGER:10|FILTER_CONDITION:WVARCHAR:254";
// The result has one row for each column of a key, and KEY_SEQ gives that column's place in it.
// The four columns of the primary key's side come before the four of the foreign key's side.
constexpr std::string_view kForeignKeyColumns =
    "PKTABLE_CAT:WVARCHAR:128|PKTABLE_SCHEM:WVARCHAR:128|PKTABLE_NAME:WVARCHAR:128:0:NOT NULL|"
    "PKCOLUMN_NAME:WVARCHAR:128:0:NOT NULL|FKTABLE_CAT:WVARCHAR:128|FKTABLE_SCHEM:WVARCHAR:128|"
    "FKTABLE_NAME:WVARCHAR:128:0:NOT NULL|FKCOLUMN_NAME:WVARCHAR:128:0:NOT NULL|"
    "KEY_SEQ:SMALLINT:5:0:NOT NULL|UPDATE_RULE:SMALLINT:5|DELETE_RULE:SMALLINT:5|FK_NAME:WVARCHAR:128|"
    "PK_NAME:WVARCHAR:128|DEFERRABILITY:SMALLINT:5";

// The null test has to come before the conversion, and it is what keeps a missing name apart from
// an empty one in the log. The length is handed on as the caller gave it.
std::string NameArgument(const SQLWCHAR* text, SQLSMALLINT length) {
  return text ? ovdb::scripted::FromWide(text, length) : "NULL";
}

// Any other value is logged as its number and not refused, so a test can see exactly what was
// sent: 7 appears as "7".
std::string IndexKindName(SQLUSMALLINT unique) {
  if (unique == SQL_INDEX_UNIQUE) return "SQL_INDEX_UNIQUE";
  if (unique == SQL_INDEX_ALL) return "SQL_INDEX_ALL";
  return std::to_string(unique);
}

// Works as IndexKindName does, for the last argument of SQLStatistics.
std::string AccuracyName(SQLUSMALLINT reserved) {
  if (reserved == SQL_ENSURE) return "SQL_ENSURE";
  if (reserved == SQL_QUICK) return "SQL_QUICK";
  return std::to_string(reserved);
}

// The work of every catalog function: the scripted result becomes the statement's open result.
// Fail.FUNCTION, FailOnce.FUNCTION and Busy.FUNCTION apply as to a statement's execution, also with
// the result's label as the argument.
SQLRETURN RunCatalogFunction(SQLHSTMT handle, std::string_view function, std::string_view standardColumns,
                             const LogFields& fields) {
  auto* stmt = AsStatement(handle);
  // Without a statement there is no connection either, and so no script to ask and no log to write
  // to.
  if (!stmt) return SQL_INVALID_HANDLE;
  std::shared_ptr<const ResultScript> result;
  std::string problem;
  // A mistake in the script is only remembered here. It can be reported once the StatementCall
  // below exists, because that is what records the error and the log line.
  try {
    result = ovdb::scripted::FindCatalogResult(stmt->connection.script, function, standardColumns);
  } catch (const ScriptError& error) {
    problem = "the script is wrong: " + error.message;
  }
  // The label is copied out of the result while this function still holds it; the pointer is moved
  // into the statement further down. Without a result the call goes on with no argument.
  StatementCall call(*stmt, function, result ? std::optional<std::string>(result->label) : std::nullopt);
  // Begin gives a value only when the call is to end at once. This comes before the checks below,
  // so an outcome set by the script wins over a wrong result or an open cursor, and it is logged
  // with the same fields.
  if (const auto early = call.Begin()) return call.Finish(*early, fields);
  if (!result) return call.Fail("HY000", problem, fields);
  // An open cursor has to be closed before another result can take its place. The statement has
  // not been changed up to this point, so the refused call leaves its open result as it was.
  if (stmt->cursorOpen) return call.Fail("24000", "Invalid cursor state", fields);
  // The statement's earlier text and its prepared state go together with its old result; otherwise
  // they would seem to belong to the catalog's rows.
  stmt->text.clear();
  stmt->result = std::move(result);
  stmt->prepared = false;
  // OpenResult receives nothing but the statement, so the new result has to be stored in it first.
  ovdb::scripted::OpenResult(*stmt);
  return call.Finish(SQL_SUCCESS, fields);
}

}  // namespace

// The names are only logged and do not filter anything: calls for two different tables get the
// same scripted rows. They are converted inside the lambda, so that this work too runs under
// Guarded.
SQLRETURN SQL_API SQLTablesW(SQLHSTMT handle, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                             SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                             SQLWCHAR* tableType, SQLSMALLINT tableTypeLength) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLTables", kTableColumns,
                              {{"Catalog", NameArgument(catalog, catalogLength)},
                               {"Schema", NameArgument(schema, schemaLength)},
                               {"Table", NameArgument(table, tableLength)},
                               {"TableType", NameArgument(tableType, tableTypeLength)}});
  });
}

// With no catalog, the schema "dbo", the table "ORDERS" and an empty column name, the log's fields
// read Catalog=NULL, Schema=dbo, Table=ORDERS and Column= with nothing after it.
SQLRETURN SQL_API SQLColumnsW(SQLHSTMT handle, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                              SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                              SQLWCHAR* column, SQLSMALLINT columnLength) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLColumns", kColumnColumns,
                              {{"Catalog", NameArgument(catalog, catalogLength)},
                               {"Schema", NameArgument(schema, schemaLength)},
                               {"Table", NameArgument(table, tableLength)},
                               {"Column", NameArgument(column, columnLength)}});
  });
}

// The function's name is passed without its "W", since the same text selects the script's entry,
// here Catalog.SQLProcedures, and names the call in the log.
SQLRETURN SQL_API SQLProceduresW(SQLHSTMT handle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                 SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* procedure,
                                 SQLSMALLINT procedureLength) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLProcedures", kProcedureColumns,
                              {{"Catalog", NameArgument(catalog, catalogLength)},
                               {"Schema", NameArgument(schema, schemaLength)},
                               {"Procedure", NameArgument(procedure, procedureLength)}});
  });
}

// The script has an entry of its own for this function, so the parameters it lists need not agree
// with what SQLProcedures answers.
SQLRETURN SQL_API SQLProcedureColumnsW(SQLHSTMT handle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                       SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* procedure,
                                       SQLSMALLINT procedureLength, SQLWCHAR* column,
                                       SQLSMALLINT columnLength) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLProcedureColumns", kProcedureColumnColumns,
                              {{"Catalog", NameArgument(catalog, catalogLength)},
                               {"Schema", NameArgument(schema, schemaLength)},
                               {"Procedure", NameArgument(procedure, procedureLength)},
                               {"Column", NameArgument(column, columnLength)}});
  });
}

// The last two arguments are numbers and are logged by their ODBC names. Like the names, they do
// not change the result: asking for unique indexes only still gives all the rows that the script
// holds.
SQLRETURN SQL_API SQLStatisticsW(SQLHSTMT handle, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                 SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                 SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT reserved) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLStatistics", kStatisticsColumns,
                              {{"Catalog", NameArgument(catalog, catalogLength)},
                               {"Schema", NameArgument(schema, schemaLength)},
                               {"Table", NameArgument(table, tableLength)},
                               {"Unique", IndexKindName(unique)},
                               {"Reserved", AccuracyName(reserved)}});
  });
}

// A caller may name just one side. To find the keys that refer to ORDERS it gives only the primary
// key's table, and the log then shows PKTable=ORDERS and FKTable=NULL, which tells the direction
// of the question.
SQLRETURN SQL_API SQLForeignKeysW(SQLHSTMT handle, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                  SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                  SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                                  SQLWCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable,
                                  SQLSMALLINT fkTableLength) {
  return Guarded([&] {
    return RunCatalogFunction(handle, "SQLForeignKeys", kForeignKeyColumns,
                              {{"PKCatalog", NameArgument(pkCatalog, pkCatalogLength)},
                               {"PKSchema", NameArgument(pkSchema, pkSchemaLength)},
                               {"PKTable", NameArgument(pkTable, pkTableLength)},
                               {"FKCatalog", NameArgument(fkCatalog, fkCatalogLength)},
                               {"FKSchema", NameArgument(fkSchema, fkSchemaLength)},
                               {"FKTable", NameArgument(fkTable, fkTableLength)}});
  });
}
