#include "dbdll/odbc/api/odbc_api.h"

#include <algorithm>
#include <string>

#include "dbdll/odbc/api/column.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

// Output buffers, in characters with the terminator.
constexpr std::size_t kCompletedConnectionStringChars = 4096;
constexpr std::size_t kDataSourceChars = 1024;
constexpr std::size_t kSqlStateChars = 6;
constexpr std::size_t kDiagnosticMessageChars = 512;
constexpr std::size_t kColumnNameChars = 256;

// A text for an input argument that ODBC reads as "no restriction" when it is null.
SQLWCHAR* TextOrNull(const std::u16string& text) {
  return text.empty() ? nullptr : SqlText(text.c_str());
}

// A zeroed buffer for the driver manager to write a text into.
std::u16string OutputBuffer(std::size_t chars) {
  return std::u16string(chars, u'\0');
}

// The text the driver manager left in the buffer, up to its terminator.
std::u16string TextOfBuffer(const std::u16string& buffer) {
  return buffer.substr(0, buffer.find(u'\0'));
}

// unixODBC converts the data-source name, user and password of SQLConnectW from a fixed span of
// SQL_MAX_DSN_LENGTH + 1 characters, past the terminator of a shorter text. A copy padded with
// terminators keeps that read inside our own memory.
std::u16string PaddedForConnect(const std::u16string& text) {
  std::u16string padded = text;
  padded.resize(std::max<std::size_t>(text.size(), SQL_MAX_DSN_LENGTH) + 1, u'\0');
  return padded;
}

template <typename Length>
Length CharsAsLength(std::size_t chars) {
  return static_cast<Length>(chars);
}

}  // namespace

SQLRETURN COdbcapi::SetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  return SQLSetEnvAttr(henv, attribute, value, length);
}

SQLRETURN COdbcapi::SetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  return SQLSetConnectAttrW(hdbc, attribute, value, length);
}

SQLRETURN COdbcapi::GetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER bufferLength, SQLINTEGER* outLength) {
  return SQLGetConnectAttrW(hdbc, attribute, value, bufferLength, outLength);
}

SQLRETURN COdbcapi::SetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  return SQLSetStmtAttrW(hstmt, attribute, value, length);
}

SQLRETURN COdbcapi::GetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER bufferLength, SQLINTEGER* outLength) {
  return SQLGetStmtAttrW(hstmt, attribute, value, bufferLength, outLength);
}

SQLRETURN COdbcapi::Connect(SQLHDBC hdbc, const std::u16string& dsn, const std::u16string& user,
                            const std::u16string& password) {
  Trace(TraceLevel::Progress, u"Beginning COdbcapi::Connect");
  SQLRETURN result = SQL_ERROR;
  // Our own copies are made outside the guard: running out of memory for them is no failed
  // connect, and the export answers it as such.
  const std::u16string paddedDsn = PaddedForConnect(dsn);
  const std::u16string paddedUser = PaddedForConnect(user);
  const std::u16string paddedPassword = PaddedForConnect(password);
  // Some drivers raise their own exceptions through the driver manager; they must not leave here.
  try {
    result = SQLConnectW(hdbc, SqlText(paddedDsn.c_str()), SQL_NTS, SqlText(paddedUser.c_str()), SQL_NTS,
                         SqlText(paddedPassword.c_str()), SQL_NTS);
  } catch (...) {
    result = SQL_ERROR;
  }
  Trace(TraceLevel::Progress, u"Ending COdbcapi::Connect");
  return result;
}

SQLRETURN COdbcapi::DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in, std::u16string& out,
                                  SQLUSMALLINT& completion) {
  Trace(TraceLevel::Progress, u"Beginning COdbcapi::DriverConnect");
  SQLRETURN result = SQL_ERROR;
  // The buffers are made outside the guard, as for Connect. Room for the answer is made before the
  // connect: running out of memory after it would report an open connection as failed, and nobody
  // would close it.
  std::u16string completed = OutputBuffer(kCompletedConnectionStringChars);
  std::u16string answer;
  answer.reserve(kCompletedConnectionStringChars);
  try {
    SQLSMALLINT completedLength = 0;
    result = SQLDriverConnectW(hdbc, window, SqlText(in.c_str()), SQL_NTS, SqlText(completed.data()),
                               CharsAsLength<SQLSMALLINT>(kCompletedConnectionStringChars), &completedLength,
                               completion);
    if (Succeeded(result)) {
      answer.assign(completed, 0, completed.find(u'\0'));
      out.swap(answer);
    }
  } catch (...) {
    result = SQL_ERROR;
  }
  Trace(TraceLevel::Progress, u"Ending COdbcapi::DriverConnect");
  return result;
}

SQLRETURN COdbcapi::Disconnect(SQLHDBC hdbc) {
  return SQLDisconnect(hdbc);
}

SQLRETURN COdbcapi::DataSources(SQLHENV henv, SQLUSMALLINT direction, std::u16string& name,
                                std::u16string& description) {
  return ReadDataSource(henv, direction, name, description, kDataSourceChars);
}

SQLRETURN COdbcapi::ReadDataSource(SQLHENV henv, SQLUSMALLINT direction, std::u16string& name,
                                   std::u16string& description, std::size_t descriptionChars) {
  std::u16string nameBuffer = OutputBuffer(kDataSourceChars);
  std::u16string descriptionBuffer = OutputBuffer(descriptionChars);
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT descriptionLength = 0;
  const SQLRETURN result = SQLDataSourcesW(
      henv, direction, SqlText(nameBuffer.data()), CharsAsLength<SQLSMALLINT>(kDataSourceChars), &nameLength,
      SqlText(descriptionBuffer.data()), CharsAsLength<SQLSMALLINT>(descriptionChars), &descriptionLength);
  // A description too long for its buffer comes with SQL_SUCCESS_WITH_INFO; the data source is
  // still there and keeps its name.
  if (Succeeded(result)) {
    name = TextOfBuffer(nameBuffer);
    description = TextOfBuffer(descriptionBuffer);
  }
  return result;
}

SQLRETURN COdbcapi::TablesRaw(SQLHSTMT hstmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                              SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                              SQLWCHAR* tableType, SQLSMALLINT tableTypeLength) {
  return SQLTablesW(hstmt, catalog, catalogLength, schema, schemaLength, table, tableLength, tableType,
                    tableTypeLength);
}

SQLRETURN COdbcapi::Tables(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                           const std::u16string& table, const std::u16string& tableType) {
  return SQLTablesW(hstmt, TextOrNull(catalog), SQL_NTS, TextOrNull(schema), SQL_NTS, TextOrNull(table),
                    SQL_NTS, TextOrNull(tableType), SQL_NTS);
}

SQLRETURN COdbcapi::Columns(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                            const std::u16string& table, const std::u16string& column) {
  return SQLColumnsW(hstmt, TextOrNull(catalog), SQL_NTS, TextOrNull(schema), SQL_NTS, TextOrNull(table),
                     SQL_NTS, TextOrNull(column), SQL_NTS);
}

SQLRETURN COdbcapi::Procedures(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                               const std::u16string& procedure) {
  return SQLProceduresW(hstmt, TextOrNull(catalog), SQL_NTS, TextOrNull(schema), SQL_NTS,
                        TextOrNull(procedure), SQL_NTS);
}

SQLRETURN COdbcapi::ProcedureColumns(SQLHSTMT hstmt, const std::u16string& catalog,
                                     const std::u16string& schema, const std::u16string& procedure,
                                     const std::u16string& column) {
  return SQLProcedureColumnsW(hstmt, TextOrNull(catalog), SQL_NTS, TextOrNull(schema), SQL_NTS,
                              TextOrNull(procedure), SQL_NTS, TextOrNull(column), SQL_NTS);
}

SQLRETURN COdbcapi::Statistics(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                               const std::u16string& table, SQLUSMALLINT unique, SQLUSMALLINT reserved) {
  return SQLStatisticsW(hstmt, TextOrNull(catalog), SQL_NTS, TextOrNull(schema), SQL_NTS, TextOrNull(table),
                        SQL_NTS, unique, reserved);
}

SQLRETURN COdbcapi::NumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count) {
  return SQLNumResultCols(hstmt, count);
}

SQLRETURN COdbcapi::MoreResults(SQLHSTMT hstmt) {
  return SQLMoreResults(hstmt);
}

SQLRETURN COdbcapi::Reserved18(SQLHANDLE, SQLPOINTER, uint64_t) {
  return SQL_SUCCESS;
}

SQLRETURN COdbcapi::BindParameter(SQLHSTMT hstmt, SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                                  SQLSMALLINT cType, SQLSMALLINT sqlType, uint32_t columnSize,
                                  SQLSMALLINT decimalDigits, SQLPOINTER value, int32_t bufferLength,
                                  SQLLEN* lengthOrIndicator) {
  return SQLBindParameter(hstmt, parameter, inputOutputType, cType, sqlType, SQLULEN{columnSize},
                          decimalDigits, value, SQLLEN{bufferLength}, lengthOrIndicator);
}

SQLRETURN COdbcapi::RowCount(SQLHSTMT hstmt, SQLLEN* count) {
  return SQLRowCount(hstmt, count);
}

SQLRETURN COdbcapi::DescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, std::u16string& name,
                                SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable) {
  std::u16string buffer = OutputBuffer(kColumnNameChars);
  const SQLRETURN result =
      SQLDescribeColW(hstmt, column, SqlText(buffer.data()), CharsAsLength<SQLSMALLINT>(kColumnNameChars),
                      nameLength, sqlType, columnSize, decimalDigits, nullable);
  name = TextOfBuffer(buffer);
  return result;
}

SQLRETURN COdbcapi::ColAttribute(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                 SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* outLength, SQLLEN* numericAttribute) {
  return SQLColAttributeW(hstmt, column, field, characterAttribute, bufferLength, outLength,
                          numericAttribute);
}

SQLRETURN COdbcapi::BindColRaw(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT cType, SQLPOINTER buffer,
                               int32_t bufferLength, SQLLEN* lengthOrIndicator) {
  return SQLBindCol(hstmt, column, static_cast<SQLSMALLINT>(cType), buffer, SQLLEN{bufferLength},
                    lengthOrIndicator);
}

SQLRETURN COdbcapi::BindCol(SQLHSTMT hstmt, SQLUSMALLINT column, const CColumn& description, CData& data) {
  return BindColRaw(hstmt, column, static_cast<SQLUSMALLINT>(description.cType), data.Buffer(),
                    static_cast<int32_t>(description.bindSize), &data.lengthIndicator);
}

SQLRETURN COdbcapi::GetData(SQLHSTMT hstmt, SQLUSMALLINT column, const CColumn& description, CData& data) {
  return GetDataRaw(hstmt, column, static_cast<SQLUSMALLINT>(description.cType), data.Buffer(),
                    SQLLEN{description.bindSize}, &data.lengthIndicator);
}

SQLRETURN COdbcapi::GetDataRaw(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT cType, SQLPOINTER buffer,
                               SQLLEN bufferLength, SQLLEN* lengthOrIndicator) {
  return SQLGetData(hstmt, column, static_cast<SQLSMALLINT>(cType), buffer, bufferLength, lengthOrIndicator);
}

SQLRETURN COdbcapi::Prepare(SQLHSTMT hstmt, const std::u16string& statement) {
  return SQLPrepareW(hstmt, SqlText(statement.c_str()), SQL_NTS);
}

SQLRETURN COdbcapi::Execute(SQLHSTMT hstmt) {
  Trace(TraceLevel::Progress, u"Beginning COdbcapi::Execute");
  const SQLRETURN result = SQLExecute(hstmt);
  Trace(TraceLevel::Progress, u"Finishing COdbcapi::Execute");
  return result;
}

SQLRETURN COdbcapi::ExecDirect(SQLHSTMT hstmt, const std::u16string& statement) {
  Trace(TraceLevel::Progress, u"Beginning COdbcapi::ExecDirect");
  const SQLRETURN result = SQLExecDirectW(hstmt, SqlText(statement.c_str()), SQL_NTS);
  Trace(TraceLevel::Progress, u"Finishing COdbcapi::ExecDirect");
  return result;
}

SQLRETURN COdbcapi::Reserved30(SQLHANDLE, SQLUSMALLINT, uint32_t) {
  return SQL_SUCCESS;
}

SQLRETURN COdbcapi::Fetch(SQLHSTMT hstmt) {
  return SQLFetch(hstmt);
}

SQLRETURN COdbcapi::CloseCursor(SQLHSTMT hstmt) {
  return SQLCloseCursor(hstmt);
}

SQLRETURN COdbcapi::GetInfo(SQLHDBC hdbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                            SQLSMALLINT* outLength) {
  return SQLGetInfoW(hdbc, infoType, value, bufferLength, outLength);
}

SQLRETURN COdbcapi::Reserved34(SQLHANDLE, SQLUSMALLINT, SQLPOINTER) {
  return SQL_SUCCESS;
}

SQLRETURN COdbcapi::GetTypeInfo(SQLHSTMT hstmt, SQLSMALLINT sqlType) {
  return SQLGetTypeInfoW(hstmt, sqlType);
}

SQLRETURN COdbcapi::ForeignKeysRaw(SQLHSTMT hstmt, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                   SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                   SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog,
                                   SQLSMALLINT fkCatalogLength, SQLWCHAR* fkSchema,
                                   SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable, SQLSMALLINT fkTableLength) {
  return SQLForeignKeysW(hstmt, pkCatalog, pkCatalogLength, pkSchema, pkSchemaLength, pkTable, pkTableLength,
                         fkCatalog, fkCatalogLength, fkSchema, fkSchemaLength, fkTable, fkTableLength);
}

SQLRETURN COdbcapi::ForeignKeys(SQLHSTMT hstmt, const std::u16string& pkCatalog,
                                const std::u16string& pkSchema, const std::u16string& pkTable,
                                const std::u16string& fkCatalog, const std::u16string& fkSchema,
                                const std::u16string& fkTable) {
  return SQLForeignKeysW(hstmt, TextOrNull(pkCatalog), SQL_NTS, TextOrNull(pkSchema), SQL_NTS,
                         TextOrNull(pkTable), SQL_NTS, TextOrNull(fkCatalog), SQL_NTS, TextOrNull(fkSchema),
                         SQL_NTS, TextOrNull(fkTable), SQL_NTS);
}

SQLRETURN COdbcapi::EndTran(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc,
                            SQLUSMALLINT completionType) {
  const auto type = static_cast<SQLSMALLINT>(handleType);
  SQLHANDLE handle = SelectHandleByType(type, henv, hdbc, nullptr);
  if (!handle) return SQL_ERROR;
  return SQLEndTran(type, handle, static_cast<SQLSMALLINT>(completionType));
}

std::u16string COdbcapi::NormalizeProcedureName(const std::u16string& name) {
  return name;
}

SQLRETURN COdbcapi::AllocHandle(SQLUSMALLINT handleType, SQLHANDLE input, SQLHANDLE* output) {
  return SQLAllocHandle(static_cast<SQLSMALLINT>(handleType), input, output);
}

SQLRETURN COdbcapi::FreeHandle(SQLUSMALLINT handleType, SQLHANDLE& handle) {
  return SQLFreeHandle(static_cast<SQLSMALLINT>(handleType), handle);
}

SQLRETURN COdbcapi::SetDescField(SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                                 SQLINTEGER bufferLength) {
  return SQLSetDescFieldW(hdesc, record, field, value, bufferLength);
}

SQLRETURN COdbcapi::GetDiagRec(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                               SQLSMALLINT record, std::u16string& sqlState, SQLINTEGER* nativeError,
                               std::u16string& message) {
  const auto type = static_cast<SQLSMALLINT>(handleType);
  std::u16string stateBuffer = OutputBuffer(kSqlStateChars);
  std::u16string messageBuffer = OutputBuffer(kDiagnosticMessageChars);
  SQLSMALLINT messageLength = 0;
  const SQLRETURN result = SQLGetDiagRecW(
      type, SelectHandleByType(type, henv, hdbc, hstmt), record, SqlText(stateBuffer.data()), nativeError,
      SqlText(messageBuffer.data()), CharsAsLength<SQLSMALLINT>(kDiagnosticMessageChars), &messageLength);
  if (messageLength > 0) {
    sqlState = TextOfBuffer(stateBuffer);
    message = TextOfBuffer(messageBuffer);
  }
  return result;
}

SQLRETURN COdbcapi::Cancel(SQLHSTMT hstmt) {
  return SQLCancel(hstmt);
}

SQLHANDLE COdbcapi::SelectHandleByType(SQLSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt) {
  switch (handleType) {
    case SQL_HANDLE_ENV:
      return henv;
    case SQL_HANDLE_DBC:
      return hdbc;
    case SQL_HANDLE_STMT:
      return hstmt;
    default:
      return nullptr;
  }
}

}  // namespace ovdb
