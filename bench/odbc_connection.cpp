/*
 * Owns the ODBC handles of the benchmark's bare side and turns failed calls into an OdbcFailure
 * that carries the driver's diagnostics. A connection holds its environment and connection
 * handles, and a statement is allocated on that connection and must not outlive it. Results pass
 * through Check together with the handle on which ODBC files the error.
 */
#include "bench/odbc_connection.h"

#include <cstdint>
#include <vector>

#include "platform/utf.h"

namespace ovdb::bench {
namespace {

// The casts between char16_t and SQLWCHAR pointers below rely on this.
static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");

std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string text;
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[1024] = {};
  SQLSMALLINT length = 0;
  // Diagnostic records count from 1, and the loop ends at the first number without one. A message
  // longer than the buffer arrives cut off but still counts as success, so it is kept.
  for (SQLSMALLINT record = 1;
       SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, record, state, &native, message,
                                   static_cast<SQLSMALLINT>(sizeof message), &length));
       ++record) {
    text += " [";
    text += reinterpret_cast<const char*>(state);
    text += "] ";
    text += reinterpret_cast<const char*>(message);
  }
  return text;
}

}  // namespace

// SQL_SUCCESS_WITH_INFO passes as well; SQL_NO_DATA does not, which is why ExecDirect sorts it out
// beforehand.
void Check(SQLRETURN result, SQLSMALLINT handleType, SQLHANDLE handle, std::string_view what) {
  if (SQL_SUCCEEDED(result)) return;
  throw OdbcFailure(std::string(what) + " answered " + std::to_string(result) +
                    Diagnostics(handleType, handle));
}

OdbcStatement::OdbcStatement(SQLHDBC connection) {
  // The prefix is needed because the member Check hides the free function. A failed allocation is
  // reported on the parent, here the connection.
  bench::Check(SQLAllocHandle(SQL_HANDLE_STMT, connection, &statement_), SQL_HANDLE_DBC, connection,
               "SQLAllocHandle");
}

OdbcStatement::~OdbcStatement() {
  SQLFreeHandle(SQL_HANDLE_STMT, statement_);
}

void OdbcStatement::ExecDirect(std::u16string_view text) {
  // SQLExecDirectW takes a pointer to non-const text, so it gets a copy of its own.
  std::u16string copy(text);
  const SQLRETURN result = SQLExecDirectW(statement_, reinterpret_cast<SQLWCHAR*>(copy.data()),
                                          static_cast<SQLINTEGER>(copy.size()));
  // A statement that changes no row answers SQL_NO_DATA.
  if (result != SQL_NO_DATA) Check(result, "SQLExecDirect");
}

void OdbcStatement::Check(SQLRETURN result, std::string_view what) const {
  bench::Check(result, SQL_HANDLE_STMT, statement_, what);
}

OdbcConnection::OdbcConnection(const std::string& connectionString) {
  Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_), SQL_HANDLE_ENV, SQL_NULL_HANDLE,
        "SQLAllocHandle");
  // ODBC hands an integer attribute over in its pointer argument.
  Check(SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION,
                      // NOLINTNEXTLINE(performance-no-int-to-ptr): the interface asks for this cast.
                      reinterpret_cast<SQLPOINTER>(static_cast<uintptr_t>(SQL_OV_ODBC3)), SQL_IS_INTEGER),
        SQL_HANDLE_ENV, environment_, "SQLSetEnvAttr");
  // The ODBC version has to be set on the environment before a connection can be allocated from
  // it.
  Check(SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_), SQL_HANDLE_ENV, environment_,
        "SQLAllocHandle");
  std::u16string text = platform::Utf8ToUtf16(connectionString);
  Check(SQLDriverConnectW(connection_, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                          static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT),
        SQL_HANDLE_DBC, connection_, "SQLDriverConnect");
  connected_ = true;
}

// ODBC demands this order: disconnect, free the connection, then free its environment.
OdbcConnection::~OdbcConnection() {
  if (connected_) SQLDisconnect(connection_);
  SQLFreeHandle(SQL_HANDLE_DBC, connection_);
  SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

// The statement lives for this call only and is freed on a throw as well.
void OdbcConnection::Execute(std::u16string_view text) {
  OdbcStatement statement(connection_);
  statement.ExecDirect(text);
}

}  // namespace ovdb::bench
