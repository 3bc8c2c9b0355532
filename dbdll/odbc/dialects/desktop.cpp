#include "dbdll/odbc/dialects/desktop.h"

#include "dbdll/odbc/dialects/whole_value.h"
#include "platform/process.h"
#include "tqlib/tqlib.h"

namespace ovdb {

void CPCMagicWand::AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) {
  catalogsSupported = false;
  ownersSupported = false;
}
ProcedureSchemaMode CPCMagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::Catalog;
}
bool CPCMagicWand::HasDatabaseInConnectionString(std::u16string_view) {
  return false;
}

std::u16string CAccessMagicWand::GetDefaultBooleanLiteral() {
  return u"FALSE,";
}

namespace {

// Access describes Currency as a plain NUMERIC; it becomes money unless the rowset keeps such
// columns as doubles.
bool IsAccessCurrency(const CColumn& column) {
  return column.sqlType == SQL_NUMERIC && TQLib201::EqualsNoCase(column.typeName, u"Currency") &&
         !column.keepBigIntAsDouble;
}

}  // namespace

// Access reports a text column's length in characters as its precision.
void CAccessMagicWand::FixTableColumn(CColumn& column) {
  switch (column.sqlType) {
    case SQL_WVARCHAR:
    case SQL_WCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
      column.columnSize = column.precision;
      break;
    case SQL_TINYINT:
      column.isUnsigned = true;
      break;
    default:
      if (IsAccessCurrency(column)) column.sqlType = SqlType_Currency;
      break;
  }
}
void CAccessMagicWand::FixProcedureParameter(CColumn& column) {
  FixTableColumn(column);
}
void CAccessMagicWand::FixResultColumn(CColumn& column) {
  if (IsAccessCurrency(column)) column.sqlType = SqlType_Currency;
}
bool CAccessMagicWand::WantsColumnPrecision() {
  return true;
}
std::u16string CAccessMagicWand::GetTypeProfileName() {
  return u"ODBC3Access";
}
void CAccessMagicWand::ChooseBinding(CColumn& column) {
  numericsAsDouble = false;
  CMagicWand::ChooseBinding(column);
}
bool CAccessMagicWand::TablesIncludeProcedures() {
  return true;
}

std::u16string CLotusMagicWand::GetTypeProfileName() {
  return u"ODBC3LotusNotes";
}
int32_t CLotusMagicWand::GetLongTextChunkSize(const CColumn&) {
  return -1;
}
bool CLotusMagicWand::ReturnsNarrowLongText(const CColumn&) {
  return true;
}

// The Notes driver cannot be read in small pieces, so the text comes in pieces of its largest
// size, as narrow text of the ANSI code page.
HostText CLotusMagicWand::ReadLongText(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) {
  constexpr std::size_t kPieceBytes = 15360;
  const std::optional<std::string> narrow = ReadWholeValue(api, hstmt, column, SQL_C_CHAR, kPieceBytes);
  if (!narrow) return nullptr;
  return NewHostText(platform::FromAnsi(*narrow));
}

// Pervasive names its unsigned integers by type name only.
void CPervasiveMagicWand::FixTableColumn(CColumn& column) {
  const bool unsignedType =
      (column.sqlType == SQL_INTEGER && TQLib201::EqualsNoCase(column.typeName, u"UINTEGER")) ||
      (column.sqlType == SQL_SMALLINT && TQLib201::EqualsNoCase(column.typeName, u"USMALLINT")) ||
      (column.sqlType == SQL_TINYINT && TQLib201::EqualsNoCase(column.typeName, u"UTINYINT"));
  if (unsignedType) column.isUnsigned = true;
}
ProcedureSchemaMode CPervasiveMagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::DescribeThenExecute;
}

}  // namespace ovdb
