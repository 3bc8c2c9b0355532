/*
 * Answers the dialect questions on which SQL Server differs and strips group numbers from
 * procedure names before the catalog lookup. The column fix-ups share one routine:
 * FixProcedureParameter goes straight to FixTableColumn, and FixResultColumn does so for
 * everything but wide text. Both binding methods set numericsAsDouble and then let the base class
 * choose, so the flag keeps the value of the latest call.
 */
#include "dbdll/odbc/dialects/ms_sql.h"

#include "dbdll/odbc/api/type_mapping.h"

namespace ovdb {
namespace {

// Releases before 7.0 need the query builder's older profile.
constexpr uint32_t kFirstModernVersion = 7;
// The driver reports a smalldatetime as a timestamp of 16 characters.
constexpr uint64_t kSmallDateTimeSize = 16;

}  // namespace

std::u16string CMSMagicWand::GetDsnUserValueName() {
  return u"LastUser";
}
std::u16string CMSMagicWand::GetDsnDatabaseValueName2() {
  return u"Database";
}
std::u16string CMSMagicWand::GetDsnServerValueName() {
  return u"Server";
}

void CMSMagicWand::FixTableColumn(CColumn& column) {
  switch (column.sqlType) {
    case SQL_DECIMAL:
      if (IsMoneyTypeName(column.typeName)) column.sqlType = SqlType_Currency;
      break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      if (column.columnSize == kSmallDateTimeSize) column.sqlType = SqlType_SmallDateTime;
      break;
    case SQL_WCHAR:
    case SQL_WVARCHAR:
      column.columnSize = column.precision;
      break;
    case SQL_TINYINT:
      column.isUnsigned = true;
      break;
    default:
      break;
  }
}

void CMSMagicWand::FixProcedureParameter(CColumn& column) {
  CMSMagicWand::FixTableColumn(column);
}

// A described wide column already carries its size in characters.
void CMSMagicWand::FixResultColumn(CColumn& column) {
  // The wide case of FixTableColumn would overwrite that size with the precision.
  if (column.sqlType == SQL_WCHAR || column.sqlType == SQL_WVARCHAR) return;
  CMSMagicWand::FixTableColumn(column);
}

bool CMSMagicWand::WantsColumnPrecision() {
  return true;
}
bool CMSMagicWand::SupportsMultipleActiveStatements() {
  return false;
}

std::u16string CMSMagicWand::GetTypeProfileName() {
  // An empty or unreadable version gives 0 and so the older profile; "06.50" gives 6 and the same,
  // "09.00" gives 9 and the newer one.
  return MajorVersionNumber(dbmsVersion) < kFirstModernVersion ? u"ODBC3SQLServer65" : u"ODBC3SQLServer";
}

void CMSMagicWand::ChooseBinding(CColumn& column) {
  // Set before the call because the base reads the flag; this also replaces a wish left by
  // ChooseBindingEx.
  numericsAsDouble = false;
  CMagicWand::ChooseBinding(column);
}

void CMSMagicWand::ChooseBindingEx(CColumn& column, bool numericsAsDoubleWanted) {
  numericsAsDouble = numericsAsDoubleWanted;
  // Calls the base directly, because this class's own ChooseBinding would reset the flag to false.
  CMagicWand::ChooseBinding(column);
}

bool CMSMagicWand::CanBindWithLongColumns() {
  return true;
}

SQLRETURN COdbcMSSQLApi::Procedures(SQLHSTMT hstmt, const std::u16string& catalog,
                                    const std::u16string& schema, const std::u16string& procedure) {
  return COdbcapi::Procedures(hstmt, catalog, schema, NormalizeProcedureName(procedure));
}

std::u16string COdbcMSSQLApi::NormalizeProcedureName(const std::u16string& name) {
  // The last semicolon decides: "a;b;1" gives "a;b".
  const std::size_t separator = name.rfind(u';');
  if (separator == std::u16string::npos || name.size() - separator - 1 > 1) return name;
  return name.substr(0, separator);
}

}  // namespace ovdb
