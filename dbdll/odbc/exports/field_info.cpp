#include "dbdll/odbc/exports/field_info.h"

#include <limits>

#include "src/host_memory.h"

namespace ovdb {

namespace {
// A text column whose driver reports no size still gets room for a value in the host's layout.
constexpr uint32_t kUnsizedTextBytes = 512;

// The column's digits as its precision attribute gives them. Most dialects do not ask the driver for
// that attribute; for an exact number the column size that describing it gave is the same count of
// digits (10 for DECIMAL(10,2)), which a host needs to lay out values whose scale is each value's.
uint32_t DescribedPrecision(const CColumn& column) {
  if (column.precision != 0) return column.precision;
  const bool exact = column.sqlType == SQL_NUMERIC || column.sqlType == SQL_DECIMAL;
  if (!exact || column.columnSize > std::numeric_limits<uint32_t>::max()) return 0;
  return static_cast<uint32_t>(column.columnSize);
}
}  // namespace

void FillFieldInfo(DbFieldInfo& field, const CColumn& column, CMagicWand& dialect,
                   const OVConvertor& convertor) {
  field.name = DuplicateString(column.name);
  field.remarks = DuplicateString(column.remarks);
  field.type = dialect.GetHostFieldType(column);
  field.stringKind = convertor.GetStringKind(column.sqlType);
  field.nBytesInField = convertor.GetBindBufferSize(column.sqlType, column.columnSize);
  field.precision = convertor.GetDecimalDigits(column.sqlType, DescribedPrecision(column));
  if (field.type == DbValueType_String && column.columnSize == 0) field.nBytesInField = kUnsizedTextBytes;
}

}  // namespace ovdb
