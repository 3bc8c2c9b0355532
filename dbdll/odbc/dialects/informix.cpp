/*
 * Rewrites the type, size, nullability and name of a described CColumn, so that Informix columns
 * fit what the shared code expects. The CLI dialect builds on the DataDirect-style one: its table
 * fix runs the inherited money step first, then turns short date columns into text and maps large
 * objects, and its result fix adds a name afterwards. The fixes change the column in place and
 * share only the dialect's locale, used to load name prefixes. COdbcInformixApi stands apart and
 * only adjusts one catalog call.
 */
#include "dbdll/odbc/dialects/informix.h"

#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Informix's own codes for BLOB and CLOB.
constexpr SQLSMALLINT kInformixBlob = -102;
constexpr SQLSMALLINT kInformixClob = -103;
// A DECIMAL parameter of no declared size, and a character parameter likewise.
constexpr uint64_t kDefaultDecimalSize = 16;
constexpr SQLSMALLINT kDefaultDecimalDigits = 2;
constexpr uint64_t kDefaultCharacterSize = 255;
// DATETIME and INTERVAL columns shorter than a full timestamp are read as text, two characters
// longer than their precision.
constexpr uint32_t kFullTimestampPrecision = 19;
constexpr uint64_t kDateTimeTextExtra = 2;

bool IsDateTimeOrInterval(SQLSMALLINT sqlType) {
  // The range test relies on ODBC numbering its interval types consecutively, from YEAR to
  // MINUTE_TO_SECOND.
  return sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_TIMESTAMP ||
         (sqlType >= SQL_INTERVAL_YEAR && sqlType <= SQL_INTERVAL_MINUTE_TO_SECOND);
}

void NullableWhenUnknown(CColumn& column) {
  if (column.nullable == SQL_NULLABLE_UNKNOWN) column.nullable = SQL_NULLABLE;
}

// Any empty name is sent as an empty text, never as a null pointer.
SQLWCHAR* AsText(const std::u16string& text) {
  return SqlText(text.c_str());
}

}  // namespace

std::u16string CMerantInformixMagicWand::GetDefaultBooleanLiteral() {
  return u"'f',";
}
std::u16string CMerantInformixMagicWand::GetConstantTableName() {
  return u"sysusers";
}

void CMerantInformixMagicWand::FixTableColumn(CColumn& column) {
  // Money arrives as an ordinary DECIMAL, so only the type name tells the two apart.
  if (column.sqlType == SQL_DECIMAL && TQLib201::EqualsNoCase(column.typeName, u"Money"))
    column.sqlType = SqlType_Currency;
}

void CMerantInformixMagicWand::FixProcedureParameter(CColumn& column) {
  // Type 0 is ODBC's unknown type, so the type name has to identify a BOOLEAN.
  if (column.sqlType == 0 && TQLib201::EqualsNoCase(column.typeName, u"BOOLEAN")) {
    column.sqlType = SQL_BIT;
  } else if (column.sqlType == SQL_DECIMAL && column.columnSize == 0 && column.decimalDigits == 0) {
    // Reached only when size and digits are both 0, so DECIMAL(10,0) keeps its own and an
    // undeclared one becomes DECIMAL(16,2).
    column.columnSize = kDefaultDecimalSize;
    column.decimalDigits = kDefaultDecimalDigits;
  } else if ((column.sqlType == SQL_CHAR || column.sqlType == SQL_VARCHAR) && column.columnSize == 0) {
    column.columnSize = kDefaultCharacterSize;
  }
  NullableWhenUnknown(column);
}

void CMerantInformixMagicWand::FixResultColumn(CColumn& column) {
  NameUnnamedColumn(column, Text::ExpressionPrefix);
  // The qualified call bypasses virtual dispatch, so only this class's money step runs, even on a
  // derived object.
  CMerantInformixMagicWand::FixTableColumn(column);
}

std::u16string CMerantInformixMagicWand::GetTypeProfileName() {
  return u"ODBC3Informix";
}

void CMerantInformixMagicWand::NameUnnamedColumn(CColumn& column, Text prefix) {
  if (!column.name.empty()) return;
  column.name =
      LoadResourceString(prefix, locale) + TQLib201::SWCharStringConv::ToString(int64_t{column.ordinal});
}

void MapInformixLobType(CColumn& column) {
  if (column.sqlType == kInformixBlob) {
    column.sqlType = SQL_LONGVARBINARY;
  } else if (column.sqlType == kInformixClob) {
    column.sqlType = SQL_LONGVARCHAR;
  }
}

std::u16string CInformixInformixMagicWand::GetDsnUserValueName() {
  return u"UID";
}

void CInformixInformixMagicWand::FixTableColumn(CColumn& column) {
  CMerantInformixMagicWand::FixTableColumn(column);
  // Relies on column.precision being filled in. A precision of 16 gives wide text of 18
  // characters, while 19 or more stays a timestamp or interval.
  if (IsDateTimeOrInterval(column.sqlType) && column.precision < kFullTimestampPrecision) {
    column.sqlType = SQL_WVARCHAR;
    column.columnSize = column.precision + kDateTimeTextExtra;
  }
  MapInformixLobType(column);
}

// Replaces the inherited version without calling it, so the default sizes and the BOOLEAN mapping
// do not apply to this driver.
void CInformixInformixMagicWand::FixProcedureParameter(CColumn& column) {
  NameUnnamedColumn(column, Text::ParameterPrefix);
  NullableWhenUnknown(column);
}

void CInformixInformixMagicWand::FixResultColumn(CColumn& column) {
  CInformixInformixMagicWand::FixTableColumn(column);
  NameUnnamedColumn(column, Text::ExpressionPrefix);
}

// The owner flag is left as the caller set it.
void CInformixInformixMagicWand::AdjustQualifierSupport(bool& catalogsSupported, bool&) {
  catalogsSupported = true;
}

// FixTableColumn compares the precision with that of a full timestamp, so it has to be requested.
bool CInformixInformixMagicWand::WantsColumnPrecision() {
  return true;
}

SQLRETURN COdbcInformixApi::ProcedureColumns(SQLHSTMT hstmt, const std::u16string& catalog,
                                             const std::u16string& schema, const std::u16string& procedure,
                                             const std::u16string&) {
  // The caller's column pattern is ignored; a null pointer asks for all of the procedure's
  // columns.
  return SQLProcedureColumnsW(hstmt, AsText(catalog), SQL_NTS, AsText(schema), SQL_NTS, AsText(procedure),
                              SQL_NTS, nullptr, 0);
}

}  // namespace ovdb
