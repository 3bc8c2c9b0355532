#include "bench/bare_reading.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "bench/odbc_connection.h"

namespace ovdb::bench {
namespace {

struct BoundColumn {
  SQLSMALLINT cType = SQL_C_WCHAR;
  SQLLEN size = 0;
  std::unique_ptr<std::byte[]> buffer;
  SQLLEN indicator = 0;
};

constexpr std::size_t kLongPiece = 65536;

bool IsUnsigned(const OdbcStatement& statement, SQLUSMALLINT number) {
  SQLLEN flag = SQL_FALSE;
  statement.Check(SQLColAttributeW(statement.get(), number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &flag),
                  "SQLColAttribute");
  return flag == SQL_TRUE;
}

BoundColumn Binding(SQLSMALLINT cType, SQLLEN size) {
  BoundColumn column;
  column.cType = cType;
  column.size = size;
  return column;
}

SQLLEN TextBytes(SQLULEN columnSize) {
  return columnSize >= 1 && columnSize <= 65535 ? static_cast<SQLLEN>(2 * columnSize + 2) : 65536;
}

// The driver's default binding of the short types the benchmark reads: numbers as doubles except
// the integers, dates and times as timestamps, everything else as wide text.
BoundColumn DefaultBinding(const OdbcStatement& statement, SQLUSMALLINT number) {
  SQLSMALLINT sqlType = 0;
  SQLULEN columnSize = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = 0;
  // PostgreSQL's driver refuses a description without room for the name.
  SQLWCHAR name[256] = {};
  SQLSMALLINT nameLength = 0;
  statement.Check(SQLDescribeColW(statement.get(), number, name, static_cast<SQLSMALLINT>(std::size(name)),
                                  &nameLength, &sqlType, &columnSize, &digits, &nullable),
                  "SQLDescribeCol");
  BoundColumn column;
  switch (sqlType) {
    case SQL_INTEGER:
      column = Binding(IsUnsigned(statement, number) ? SQL_C_ULONG : SQL_C_SLONG, 4);
      break;
    case SQL_BIGINT:
      column = Binding(IsUnsigned(statement, number) ? SQL_C_UBIGINT : SQL_C_SBIGINT, 8);
      break;
    case SQL_NUMERIC:
    case SQL_DECIMAL:
    case SQL_FLOAT:
    case SQL_REAL:
    case SQL_DOUBLE:
      column = Binding(SQL_C_DOUBLE, 8);
      break;
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
      column = Binding(SQL_C_TIMESTAMP, 16);
      break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
      column = Binding(SQL_C_TYPE_TIMESTAMP, 16);
      break;
    default:
      column = Binding(SQL_C_WCHAR, TextBytes(columnSize));
      break;
  }
  column.buffer = std::make_unique<std::byte[]>(static_cast<std::size_t>(column.size));
  return column;
}

// The driver's reads of a long value, made as plainly as a host could: the same C type, a first read
// of one character or one byte that tells the total, then the rest in one read into a value of that
// size, or pieces of 64 KiB where the driver tells no total. The value is the row's own and goes
// with it. Answers its bytes.
std::size_t ReadLongValue(const OdbcStatement& statement, SQLSMALLINT cType) {
  // A wide piece ends in a terminator that is not part of the value.
  const std::size_t terminator = cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 0;
  std::size_t size = terminator + (cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : 1);
  auto value = std::make_unique_for_overwrite<std::byte[]>(size);
  std::size_t filled = 0;
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN result = SQLGetData(statement.get(), 1, cType, value.get() + filled,
                                        static_cast<SQLLEN>(size - filled), &indicator);
    if (result == SQL_NO_DATA || indicator == SQL_NULL_DATA) break;
    statement.Check(result, "SQLGetData");
    const std::size_t usable = size - filled - terminator;
    if (result == SQL_SUCCESS) {
      filled += std::min(static_cast<std::size_t>(indicator), usable);
      break;
    }
    filled += usable;
    const auto more = indicator == SQL_NO_TOTAL ? kLongPiece : static_cast<std::size_t>(indicator) - usable;
    size = filled + more + terminator;
    auto larger = std::make_unique_for_overwrite<std::byte[]>(size);
    std::memcpy(larger.get(), value.get(), filled);
    value = std::move(larger);
  }
  return filled;
}

}  // namespace

uint64_t BareFetchAll(SQLHDBC connection, std::u16string_view query) {
  OdbcStatement statement(connection);
  statement.ExecDirect(query);
  SQLSMALLINT count = 0;
  statement.Check(SQLNumResultCols(statement.get(), &count), "SQLNumResultCols");
  std::vector<BoundColumn> columns;
  columns.reserve(static_cast<std::size_t>(count));
  for (SQLSMALLINT index = 0; index < count; ++index) {
    const auto number = static_cast<SQLUSMALLINT>(index + 1);
    BoundColumn& column = columns.emplace_back(DefaultBinding(statement, number));
    statement.Check(SQLBindCol(statement.get(), number, column.cType, column.buffer.get(), column.size,
                               &column.indicator),
                    "SQLBindCol");
  }
  uint64_t rows = 0;
  SQLRETURN result = SQL_SUCCESS;
  while (SQL_SUCCEEDED(result = SQLFetch(statement.get()))) ++rows;
  if (result != SQL_NO_DATA) statement.Check(result, "SQLFetch");
  return rows;
}

uint64_t BareReadLongValues(SQLHDBC connection, std::u16string_view query, SQLSMALLINT cType) {
  OdbcStatement statement(connection);
  statement.ExecDirect(query);
  uint64_t total = 0;
  SQLRETURN fetched = SQL_SUCCESS;
  while (SQL_SUCCEEDED(fetched = SQLFetch(statement.get()))) {
    if (ReadLongValue(statement, cType) > 0) ++total;
  }
  if (fetched != SQL_NO_DATA) statement.Check(fetched, "SQLFetch");
  return total;
}

}  // namespace ovdb::bench
