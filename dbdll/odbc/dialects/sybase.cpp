#include "dbdll/odbc/dialects/sybase.h"

#include "dbdll/odbc/api/type_mapping.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Adaptive Server 12 brought the types of the query builder's newer profile.
constexpr uint32_t kFirstModernVersion = 12;
// Sybase's drivers report a smalldatetime as a timestamp of precision 16.
constexpr uint32_t kSmallDateTimePrecision = 16;

}  // namespace

std::u16string CSybaseMagicWand::GetDatabaseKeyword() {
  return u"DB=";
}

void CSybaseMagicWand::FixTableColumn(CColumn& column) {
  switch (column.sqlType) {
    case SQL_DECIMAL:
      if (IsMoneyTypeName(column.typeName)) column.sqlType = SqlType_Currency;
      break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      if (column.precision == kSmallDateTimePrecision) column.sqlType = SqlType_SmallDateTime;
      break;
    case SQL_TINYINT:
      column.isUnsigned = true;
      break;
    default:
      break;
  }
}

// A BIT parameter is never NULL; a decimal one may come without its type code.
void CSybaseMagicWand::FixProcedureParameter(CColumn& column) {
  CSybaseMagicWand::FixTableColumn(column);
  if (column.sqlType == SQL_BIT) {
    column.nullable = SQL_NO_NULLS;
  } else if (column.sqlType == 0 && (TQLib201::EqualsNoCase(column.typeName, u"decimal") ||
                                     TQLib201::EqualsNoCase(column.typeName, u"numeric"))) {
    column.sqlType = SQL_DECIMAL;
  }
}

void CSybaseMagicWand::FixResultColumn(CColumn& column) {
  CSybaseMagicWand::FixTableColumn(column);
}

std::u16string CSybaseMagicWand::GetTypeProfileName() {
  return MajorVersionNumber(dbmsVersion) < kFirstModernVersion ? u"ODBC3Sybase11" : u"ODBC3Sybase";
}

ProcedureSchemaMode CSybaseMagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::ExecuteThenDescribe;
}

uint32_t CSybaseMagicWand::GetExtraOuterJoinCapabilities() {
  return SQL_OJ_RIGHT;
}

}  // namespace ovdb
