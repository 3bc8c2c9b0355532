#include "dbdll/odbc/dialects/mysql_teradata.h"

namespace ovdb {
namespace {

// The size of SQL_DATE_STRUCT.
constexpr uint32_t kDateOrTimeBytes = 6;

}  // namespace

// A TIME runs from -838 to 838 hours, and the drivers write it into a time structure without its
// sign: times are read as text, as every dialect reads them.
void CMySQLMagicWand::ChooseBinding(CColumn& column) {
  switch (column.sqlType) {
    case SQL_DATE:
    case SQL_TYPE_DATE:
      column.cType = SQL_C_TYPE_DATE;
      column.bindSize = kDateOrTimeBytes;
      break;
    default:
      CMagicWand::ChooseBinding(column);
      break;
  }
}

void CTeraMagicWand::ChooseBinding(CColumn& column) {
  switch (column.sqlType) {
    case SQL_INTEGER:
      column.cType = column.isUnsigned ? SQLSMALLINT{SQL_C_ULONG} : SQLSMALLINT{SQL_C_SLONG};
      column.bindSize = 4;
      break;
    case SQL_SMALLINT:
      // The signed form is the ODBC 2 code SQL_C_SHORT.
      column.cType = column.isUnsigned ? SQLSMALLINT{SQL_C_USHORT} : SQLSMALLINT{SQL_C_SHORT};
      column.bindSize = 2;
      break;
    default:
      CMagicWand::ChooseBinding(column);
      break;
  }
}

}  // namespace ovdb
