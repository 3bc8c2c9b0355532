// The driver's only road to the ODBC driver manager. Each operation makes at most one ODBC call (the
// wide form where there is one) and answers its SQLRETURN unchanged; drivers that need a call made
// differently get a subclass that overrides that one operation. The class holds no data, so one
// object may serve any thread; the handles it is given stay their callers'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dbdll/odbc/api/odbc_headers.h"

namespace ovdb {

class CColumn;
class CData;

// Texts cross this layer as char16_t and reach the driver manager as SQLWCHAR, which is 16 bits
// on both systems.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");

// The one conversion between our texts and the driver manager's. ODBC's prototypes take mutable
// pointers even for input texts, which it never writes.
inline SQLWCHAR* SqlText(const char16_t* text) {
  return reinterpret_cast<SQLWCHAR*>(const_cast<char16_t*>(text));
}

// ODBC passes integer attribute values in the pointer argument.
inline SQLPOINTER IntegerAttribute(intptr_t value) {
  return reinterpret_cast<SQLPOINTER>(value);  // NOLINT(performance-no-int-to-ptr)
}

// SQL_SUCCESS and SQL_SUCCESS_WITH_INFO pass; every other result fails.
constexpr bool Succeeded(SQLRETURN result) {
  return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

class COdbcapi {
 public:
  COdbcapi() = default;
  COdbcapi(const COdbcapi&) = delete;
  COdbcapi& operator=(const COdbcapi&) = delete;
  virtual ~COdbcapi() = default;

  // Attributes, passed through.
  virtual SQLRETURN SetEnvAttr(SQLHENV henv, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN SetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN GetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER bufferLength, SQLINTEGER* outLength);
  virtual SQLRETURN SetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN GetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER bufferLength, SQLINTEGER* outLength);

  // Empty strings go to the driver as empty texts. Anything thrown inside the driver answers
  // SQL_ERROR.
  virtual SQLRETURN Connect(SQLHDBC hdbc, const std::u16string& dsn, const std::u16string& user,
                            const std::u16string& password);
  // The completed connection string is assigned to `out` only when the connect succeeds.
  virtual SQLRETURN DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in, std::u16string& out,
                                  SQLUSMALLINT& completion);
  virtual SQLRETURN Disconnect(SQLHDBC hdbc);

  // The next data source's name and description. Both are assigned on either success: the
  // description may come back cut to its buffer, the name always fits (no driver manager stores
  // longer names than the buffer holds).
  virtual SQLRETURN DataSources(SQLHENV henv, SQLUSMALLINT direction, std::u16string& name,
                                std::u16string& description);

  // Catalog functions. The text forms pass an empty string as a null pointer, which the driver reads
  // as no restriction.
  virtual SQLRETURN TablesRaw(SQLHSTMT hstmt, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                              SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                              SQLWCHAR* tableType, SQLSMALLINT tableTypeLength);
  virtual SQLRETURN Tables(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                           const std::u16string& table, const std::u16string& tableType);
  virtual SQLRETURN Columns(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                            const std::u16string& table, const std::u16string& column);
  virtual SQLRETURN Procedures(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                               const std::u16string& procedure);
  virtual SQLRETURN ProcedureColumns(SQLHSTMT hstmt, const std::u16string& catalog,
                                     const std::u16string& schema, const std::u16string& procedure,
                                     const std::u16string& column);
  virtual SQLRETURN Statistics(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                               const std::u16string& table, SQLUSMALLINT unique, SQLUSMALLINT reserved);

  virtual SQLRETURN NumResultCols(SQLHSTMT hstmt, SQLSMALLINT* count);
  virtual SQLRETURN MoreResults(SQLHSTMT hstmt);
  // Kept for the layout of the operation table; calls nothing and answers SQL_SUCCESS.
  virtual SQLRETURN Reserved18(SQLHANDLE handle, SQLPOINTER pointer, uint64_t value);
  virtual SQLRETURN BindParameter(SQLHSTMT hstmt, SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                                  SQLSMALLINT cType, SQLSMALLINT sqlType, uint32_t columnSize,
                                  SQLSMALLINT decimalDigits, SQLPOINTER value, int32_t bufferLength,
                                  SQLLEN* lengthOrIndicator);
  virtual SQLRETURN RowCount(SQLHSTMT hstmt, SQLLEN* count);
  // The name is assigned whatever the result; it starts empty.
  virtual SQLRETURN DescribeCol(SQLHSTMT hstmt, SQLUSMALLINT column, std::u16string& name,
                                SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* columnSize,
                                SQLSMALLINT* decimalDigits, SQLSMALLINT* nullable);
  virtual SQLRETURN ColAttribute(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT field,
                                 SQLPOINTER characterAttribute, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* outLength, SQLLEN* numericAttribute);
  // Binds the data's buffer and length word with the column's C type and bind size.
  SQLRETURN BindCol(SQLHSTMT hstmt, SQLUSMALLINT column, const CColumn& description, CData& data);
  virtual SQLRETURN BindColRaw(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT cType, SQLPOINTER buffer,
                               int32_t bufferLength, SQLLEN* lengthOrIndicator);
  // Reads the current row's value into the data's buffer and length word, as BindCol binds them.
  SQLRETURN GetData(SQLHSTMT hstmt, SQLUSMALLINT column, const CColumn& description, CData& data);
  virtual SQLRETURN GetDataRaw(SQLHSTMT hstmt, SQLUSMALLINT column, SQLUSMALLINT cType, SQLPOINTER buffer,
                               SQLLEN bufferLength, SQLLEN* lengthOrIndicator);
  virtual SQLRETURN Prepare(SQLHSTMT hstmt, const std::u16string& statement);
  virtual SQLRETURN Execute(SQLHSTMT hstmt);
  virtual SQLRETURN ExecDirect(SQLHSTMT hstmt, const std::u16string& statement);
  // Kept for the layout of the operation table; calls nothing and answers SQL_SUCCESS.
  virtual SQLRETURN Reserved30(SQLHANDLE handle, SQLUSMALLINT number, uint32_t value);
  virtual SQLRETURN Fetch(SQLHSTMT hstmt);
  virtual SQLRETURN CloseCursor(SQLHSTMT hstmt);
  virtual SQLRETURN GetInfo(SQLHDBC hdbc, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT bufferLength,
                            SQLSMALLINT* outLength);
  // Kept for the layout of the operation table; calls nothing and answers SQL_SUCCESS.
  virtual SQLRETURN Reserved34(SQLHANDLE handle, SQLUSMALLINT number, SQLPOINTER pointer);
  virtual SQLRETURN GetTypeInfo(SQLHSTMT hstmt, SQLSMALLINT sqlType);
  virtual SQLRETURN ForeignKeysRaw(SQLHSTMT hstmt, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                   SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                   SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog,
                                   SQLSMALLINT fkCatalogLength, SQLWCHAR* fkSchema,
                                   SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable, SQLSMALLINT fkTableLength);
  virtual SQLRETURN ForeignKeys(SQLHSTMT hstmt, const std::u16string& pkCatalog,
                                const std::u16string& pkSchema, const std::u16string& pkTable,
                                const std::u16string& fkCatalog, const std::u16string& fkSchema,
                                const std::u16string& fkTable);
  // Ends the transaction of the environment (type 1) or the connection (type 2); any other type
  // answers SQL_ERROR without a call.
  virtual SQLRETURN EndTran(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLUSMALLINT completionType);
  // The name as the catalog functions want it; unchanged here.
  virtual std::u16string NormalizeProcedureName(const std::u16string& name);

  SQLRETURN AllocHandle(SQLUSMALLINT handleType, SQLHANDLE input, SQLHANDLE* output);
  // The variable keeps the freed handle; a caller that needs it cleared clears it.
  SQLRETURN FreeHandle(SQLUSMALLINT handleType, SQLHANDLE& handle);
  SQLRETURN SetDescField(SQLHDESC hdesc, SQLSMALLINT record, SQLSMALLINT field, SQLPOINTER value,
                         SQLINTEGER bufferLength);
  // One diagnostic record of the handle that the type picks. The SQLSTATE and the message are
  // assigned only when the record has a message text.
  SQLRETURN GetDiagRec(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                       SQLSMALLINT record, std::u16string& sqlState, SQLINTEGER* nativeError,
                       std::u16string& message);
  SQLRETURN Cancel(SQLHSTMT hstmt);

  // The environment, connection or statement handle for SQL_HANDLE_ENV, _DBC or _STMT; null for
  // any other type.
  static SQLHANDLE SelectHandleByType(SQLSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt);

 protected:
  // DataSources with a description buffer of that many characters, the terminator included.
  SQLRETURN ReadDataSource(SQLHENV henv, SQLUSMALLINT direction, std::u16string& name,
                           std::u16string& description, std::size_t descriptionChars);
};

}  // namespace ovdb
