// Reading a long value whole, for the drivers whose dialects take the value over from the rowset:
// J.D. Edwards and Lotus Notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/odbc_api.h"

namespace ovdb {

// The bytes of the 0-based column's value, read as SQL_C_CHAR (without the terminator) or
// SQL_C_BINARY: a first piece of that many bytes, then the rest in as few further pieces as the
// reported lengths allow. Nothing for NULL, or when the value was read already. Throws the
// statement's diagnostics when a read fails.
std::optional<std::string> ReadWholeValue(COdbcapi& api, SQLHSTMT hstmt, uint16_t column, SQLSMALLINT cType,
                                          std::size_t firstPieceBytes);

// A new NUL-terminated host text holding the text.
HostText NewHostText(std::u16string_view text);

}  // namespace ovdb
