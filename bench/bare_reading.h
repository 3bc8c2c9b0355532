// The yardstick: reading the benchmark's statements with plain ODBC calls, as fast as a host could
// without our driver.
#pragma once

#include <cstdint>
#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"

namespace ovdb::bench {

// SQLExecDirect, SQLBindCol of every column with the C type and buffer size that the driver binds it
// with by default, and SQLFetch to the end. Answers the rows fetched.
uint64_t BareFetchAll(SQLHDBC connection, std::u16string_view query);

// SQLExecDirect and, for each row, the first column read with SQLGetData into a new value of the
// row's own, as C type SQL_C_WCHAR or SQL_C_BINARY, in the pieces that the driver reads it in: a
// small first read, then the rest at once where the total is told, else pieces of 64 KiB. Answers
// the values read.
uint64_t BareReadLongValues(SQLHDBC connection, std::u16string_view query, SQLSMALLINT cType);

}  // namespace ovdb::bench
