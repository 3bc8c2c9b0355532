// Reading the result of an ODBC catalog function (SQLTables, SQLColumns, SQLStatistics ...), row by
// row, each value by the C type and length word that its column was read with. A NULL is a NULL,
// whatever the row before held; numbers are read at the width of their C type; a long column (such
// as the REMARKS of MariaDB's SQLProcedures) is read whole into a buffer of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb {

class CatalogResult {
 public:
  // Describes the rowset's result. With bindColumns every column that may be bound is bound once,
  // else every value is read with SQLGetData when asked for; then read the columns of a row in
  // ascending order, since drivers read unbound columns only forwards.
  CatalogResult(CRowset& rowset, bool bindColumns);

  // Fetches the next row; false after the last, with the cursor closed. Throws a failed fetch.
  bool Next();

  // The values of the current row by the column's number, 1 for the first. A column the result does
  // not have reads as NULL.
  std::optional<std::u16string> Text(int16_t ordinal);
  std::optional<int64_t> Integer(int16_t ordinal);
  // Empty for NULL.
  std::u16string TextOrEmpty(int16_t ordinal) { return Text(ordinal).value_or(std::u16string()); }
  // A size or a length: NULL and negative values (PostgreSQL reports -4 for unknown) count as 0.
  uint64_t Size(int16_t ordinal);

 private:
  // Reads the value into the column's buffer when it is not bound; false when there is none.
  const CData* Value(int16_t ordinal);

  CRowset& rowset_;
  int16_t columnCount_ = 0;
  bool bound_ = false;
};

}  // namespace ovdb
