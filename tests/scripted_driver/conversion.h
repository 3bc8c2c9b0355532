// Values of a scripted row in the C types that SQLGetData and SQLBindCol ask for, as ODBC
// converts them: text and binary in pieces with truncation, numbers with range checks, dates and
// times into their structures, exact decimals into SQL_NUMERIC_STRUCT.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "tests/scripted_driver/driver_headers.h"
#include "tests/scripted_driver/results.h"

namespace ovdb::scripted {

struct Delivery {
  SQLRETURN result = SQL_SUCCESS;
  std::string sqlState;  // of the warning or error, if any
  std::string message;
  SQLLEN length = 0;  // what goes to the length/indicator word
};

struct CTarget {
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT precision = 38;  // for SQL_C_NUMERIC
  SQLSMALLINT scale = 0;
  SQLPOINTER buffer = nullptr;
  SQLLEN capacity = 0;
};

// The C type that SQL_C_DEFAULT stands for.
SQLSMALLINT DefaultCType(const ColumnScript& column);

// SQL_C_CHAR, SQL_C_WCHAR and SQL_C_BINARY: read in pieces.
bool IsPiecewiseCType(SQLSMALLINT cType);

// The bytes that a piecewise C type delivers, without a terminator; nothing when the column's type
// does not convert to it.
std::optional<std::string> PiecewiseBytes(const Cell& cell, const ColumnScript& column, SQLSMALLINT cType);

// Which pieces of a value report SQL_NO_TOTAL in place of a length.
enum class NoTotal { Never, CutPieces, EveryPiece };

// The next piece from the offset, cut to the buffer with room for the terminator of a text type.
// A cut piece warns 01004; its length is what was left before it, or SQL_NO_TOTAL when asked for.
Delivery WritePiece(std::string_view bytes, std::size_t& offset, const CTarget& target, NoTotal noTotal);

// A value of fixed size: an integer, a floating or exact number, a date, a time or a timestamp.
Delivery WriteFixed(const Cell& cell, const ColumnScript& column, const CTarget& target);

}  // namespace ovdb::scripted
