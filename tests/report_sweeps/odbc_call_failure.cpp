#include "tests/report_sweeps/odbc_call_failure.h"

#include <dlfcn.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <atomic>

namespace ovdb::report_testing {
namespace {

// How many calls may still pass before the one that fails; negative: none fails.
std::atomic<int64_t> callsLeft{-1};
// The function of the call that failed; null until it came.
std::atomic<const char*> failedFunction{nullptr};
std::atomic<int64_t> openHandles{0};

bool FailsNow(const char* function) {
  int64_t left = callsLeft.load();
  while (left >= 0) {
    if (callsLeft.compare_exchange_weak(left, left - 1)) {
      if (left > 0) return false;
      failedFunction = function;
      return true;
    }
  }
  return false;
}

// The driver manager's function of that name: the next definition after this program's.
template <typename Function>
Function Next(const char* function) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, function));
}

}  // namespace

FailingOdbcCall::FailingOdbcCall(std::size_t allowed) {
  failedFunction = nullptr;
  callsLeft = static_cast<int64_t>(allowed);
}

FailingOdbcCall::~FailingOdbcCall() {
  callsLeft = -1;
}

bool FailingOdbcCall::Hit() const {
  return failedFunction.load() != nullptr;
}

const char* FailingOdbcCall::FailedFunction() const {
  const char* function = failedFunction.load();
  return function ? function : "";
}

int64_t OpenOdbcHandles() {
  return openHandles.load();
}

}  // namespace ovdb::report_testing

using ovdb::report_testing::FailsNow;
using ovdb::report_testing::Next;

// The definitions stay inside this program: exported, they would also take the calls that the
// driver manager makes to its own functions.
#define OVDB_INTERPOSED extern "C" __attribute__((visibility("hidden"))) SQLRETURN SQL_API

// A call that may fail: the chosen one answers SQL_ERROR and leaves its arguments alone, so it has
// no diagnostics of its own. The parameter and argument lists are spliced in as they stand.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define OVDB_FAILABLE(function, parameters, arguments)                  \
  OVDB_INTERPOSED function parameters {                                 \
    static const auto next = Next<decltype(&function)>(#function);      \
    return FailsNow(#function) ? SQLRETURN{SQL_ERROR} : next arguments; \
  }
// NOLINTEND(bugprone-macro-parentheses)

OVDB_FAILABLE(SQLBindCol,
              (SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN length,
               SQLLEN* indicator),
              (statement, column, type, value, length, indicator))
OVDB_FAILABLE(SQLBindParameter,
              (SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT direction, SQLSMALLINT valueType,
               SQLSMALLINT parameterType, SQLULEN columnSize, SQLSMALLINT digits, SQLPOINTER value,
               SQLLEN length, SQLLEN* indicator),
              (statement, parameter, direction, valueType, parameterType, columnSize, digits, value, length,
               indicator))
OVDB_FAILABLE(SQLCancel, (SQLHSTMT statement), (statement))
OVDB_FAILABLE(SQLCloseCursor, (SQLHSTMT statement), (statement))
OVDB_FAILABLE(SQLColAttributeW,
              (SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
               SQLSMALLINT length, SQLSMALLINT* textLength, SQLLEN* number),
              (statement, column, field, text, length, textLength, number))
OVDB_FAILABLE(SQLColumnsW,
              (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
               SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
               SQLSMALLINT columnLength),
              (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, column,
               columnLength))
OVDB_FAILABLE(SQLConnectW,
              (SQLHDBC connection, SQLWCHAR* dsn, SQLSMALLINT dsnLength, SQLWCHAR* user,
               SQLSMALLINT userLength, SQLWCHAR* password, SQLSMALLINT passwordLength),
              (connection, dsn, dsnLength, user, userLength, password, passwordLength))
OVDB_FAILABLE(SQLDataSourcesW,
              (SQLHENV environment, SQLUSMALLINT direction, SQLWCHAR* name, SQLSMALLINT nameMax,
               SQLSMALLINT* nameLength, SQLWCHAR* description, SQLSMALLINT descriptionMax,
               SQLSMALLINT* descriptionLength),
              (environment, direction, name, nameMax, nameLength, description, descriptionMax,
               descriptionLength))
OVDB_FAILABLE(SQLDescribeColW,
              (SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT nameMax,
               SQLSMALLINT* nameLength, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
               SQLSMALLINT* nullable),
              (statement, column, name, nameMax, nameLength, type, size, digits, nullable))
OVDB_FAILABLE(SQLDriverConnectW,
              (SQLHDBC connection, SQLHWND window, SQLWCHAR* in, SQLSMALLINT inLength, SQLWCHAR* out,
               SQLSMALLINT outMax, SQLSMALLINT* outLength, SQLUSMALLINT completion),
              (connection, window, in, inLength, out, outMax, outLength, completion))
OVDB_FAILABLE(SQLEndTran, (SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion),
              (type, handle, completion))
OVDB_FAILABLE(SQLExecDirectW, (SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length),
              (statement, text, length))
OVDB_FAILABLE(SQLExecute, (SQLHSTMT statement), (statement))
OVDB_FAILABLE(SQLFetch, (SQLHSTMT statement), (statement))
OVDB_FAILABLE(SQLForeignKeysW,
              (SQLHSTMT statement, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength, SQLWCHAR* pkSchema,
               SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable, SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog,
               SQLSMALLINT fkCatalogLength, SQLWCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable,
               SQLSMALLINT fkTableLength),
              (statement, pkCatalog, pkCatalogLength, pkSchema, pkSchemaLength, pkTable, pkTableLength,
               fkCatalog, fkCatalogLength, fkSchema, fkSchemaLength, fkTable, fkTableLength))
OVDB_FAILABLE(SQLGetConnectAttrW,
              (SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER valueMax,
               SQLINTEGER* valueLength),
              (connection, attribute, value, valueMax, valueLength))
OVDB_FAILABLE(SQLGetData,
              (SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT type, SQLPOINTER value, SQLLEN valueMax,
               SQLLEN* indicator),
              (statement, column, type, value, valueMax, indicator))
OVDB_FAILABLE(SQLGetDiagRecW,
              (SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state, SQLINTEGER* native,
               SQLWCHAR* message, SQLSMALLINT messageMax, SQLSMALLINT* messageLength),
              (type, handle, record, state, native, message, messageMax, messageLength))
OVDB_FAILABLE(SQLGetInfoW,
              (SQLHDBC connection, SQLUSMALLINT info, SQLPOINTER value, SQLSMALLINT valueMax,
               SQLSMALLINT* valueLength),
              (connection, info, value, valueMax, valueLength))
OVDB_FAILABLE(SQLGetStmtAttrW,
              (SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER valueMax,
               SQLINTEGER* valueLength),
              (statement, attribute, value, valueMax, valueLength))
OVDB_FAILABLE(SQLGetTypeInfoW, (SQLHSTMT statement, SQLSMALLINT type), (statement, type))
OVDB_FAILABLE(SQLMoreResults, (SQLHSTMT statement), (statement))
OVDB_FAILABLE(SQLNumResultCols, (SQLHSTMT statement, SQLSMALLINT* columns), (statement, columns))
OVDB_FAILABLE(SQLPrepareW, (SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length), (statement, text, length))
OVDB_FAILABLE(SQLProcedureColumnsW,
              (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
               SQLSMALLINT schemaLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength, SQLWCHAR* column,
               SQLSMALLINT columnLength),
              (statement, catalog, catalogLength, schema, schemaLength, procedure, procedureLength, column,
               columnLength))
OVDB_FAILABLE(SQLProceduresW,
              (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
               SQLSMALLINT schemaLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength),
              (statement, catalog, catalogLength, schema, schemaLength, procedure, procedureLength))
OVDB_FAILABLE(SQLRowCount, (SQLHSTMT statement, SQLLEN* rows), (statement, rows))
OVDB_FAILABLE(SQLSetConnectAttrW,
              (SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
              (connection, attribute, value, length))
OVDB_FAILABLE(SQLSetDescFieldW,
              (SQLHDESC descriptor, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
               SQLINTEGER length),
              (descriptor, record, field, value, length))
OVDB_FAILABLE(SQLSetEnvAttr, (SQLHENV environment, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
              (environment, attribute, value, length))
OVDB_FAILABLE(SQLSetStmtAttrW,
              (SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length),
              (statement, attribute, value, length))
OVDB_FAILABLE(SQLStatisticsW,
              (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
               SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLUSMALLINT unique,
               SQLUSMALLINT accuracy),
              (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, unique, accuracy))
OVDB_FAILABLE(SQLTablesW,
              (SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
               SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* types,
               SQLSMALLINT typesLength),
              (statement, catalog, catalogLength, schema, schemaLength, table, tableLength, types,
               typesLength))

// A failed allocation leaves a null handle, as the driver manager's does.
OVDB_INTERPOSED SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) {
  static const auto next = Next<decltype(&SQLAllocHandle)>("SQLAllocHandle");
  if (FailsNow("SQLAllocHandle")) {
    if (output) *output = SQL_NULL_HANDLE;
    return SQL_ERROR;
  }
  const SQLRETURN result = next(type, input, output);
  if (SQL_SUCCEEDED(result)) ++ovdb::report_testing::openHandles;
  return result;
}

// What releases cannot be mended by the driver when it fails, so neither of these is failed.
OVDB_INTERPOSED SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  static const auto next = Next<decltype(&SQLFreeHandle)>("SQLFreeHandle");
  const SQLRETURN result = next(type, handle);
  if (SQL_SUCCEEDED(result)) --ovdb::report_testing::openHandles;
  return result;
}

OVDB_INTERPOSED SQLDisconnect(SQLHDBC connection) {
  static const auto next = Next<decltype(&SQLDisconnect)>("SQLDisconnect");
  return next(connection);
}
