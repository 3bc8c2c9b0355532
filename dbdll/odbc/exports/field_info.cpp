#include "dbdll/odbc/exports/field_info.h"

#include "src/host_memory.h"

namespace ovdb {

namespace {
// A text column whose driver reports no size still gets room for a value in the host's layout.
constexpr uint32_t kUnsizedTextBytes = 512;
}  // namespace

void FillFieldInfo(DbFieldInfo& field, const CColumn& column, CMagicWand& dialect,
                   const OVConvertor& convertor) {
  field.name = DuplicateString(column.name);
  field.remarks = DuplicateString(column.remarks);
  field.type = dialect.GetHostFieldType(column);
  field.stringKind = convertor.GetStringKind(column.sqlType);
  field.nBytesInField = convertor.GetBindBufferSize(column.sqlType, column.columnSize);
  field.precision = convertor.GetDecimalDigits(column.sqlType, column.precision);
  if (field.type == DbValueType_String && column.columnSize == 0) field.nBytesInField = kUnsizedTextBytes;
}

}  // namespace ovdb
