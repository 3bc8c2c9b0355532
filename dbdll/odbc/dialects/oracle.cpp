#include "dbdll/odbc/dialects/oracle.h"

#include <algorithm>

#include "src/text_utils.h"

namespace ovdb {
namespace {

// Oracle 9 brought the types of the query builder's newer profile.
constexpr uint32_t kFirstOracle9Version = 9;
// NUMBER columns of fewer digits than this fit a 32-bit integer.
constexpr uint64_t kIntegerDigits = 9;
// ROWID texts and columns the driver gives no type or size take this many characters.
constexpr uint64_t kRowIdSize = 18;
constexpr int32_t kLongRawChunkBytes = 1024;
constexpr int32_t kBinaryChunkBytes = 4;

// The driver's type codes for a REF CURSOR parameter.
constexpr SQLSMALLINT kRefCursorTypes[] = {-403, -404};

// NUMBER(p) of few digits and no scale; a NUMBER of no declared size is a double.
bool IsSmallInteger(const CColumn& column) {
  const bool allZero = column.columnSize == 0 && column.decimalDigits == 0 && column.precision == 0;
  return column.decimalDigits == 0 && column.precision < kIntegerDigits &&
         column.columnSize < kIntegerDigits && !allZero;
}

SQLWCHAR* TextOrNull(const std::u16string& original, const std::u16string& text) {
  return original.empty() ? nullptr : SqlText(text.c_str());
}

}  // namespace

std::u16string COracleMagicWand::GetDefaultStringLiteral() {
  return u"N' ',";
}
std::u16string COracleMagicWand::GetConstantTableName() {
  return u"dual";
}

void COracleMagicWand::FixTableColumn(CColumn& column) {
  if (column.typeName == u"NCHAR") {
    column.sqlType = SQL_WCHAR;
  } else if (column.typeName == u"NVARCHAR2") {
    column.sqlType = SQL_WVARCHAR;
  } else if (column.sqlType == SQL_DECIMAL) {
    column.sqlType = IsSmallInteger(column) ? SQL_INTEGER : SQL_DOUBLE;
  } else if ((column.sqlType == 0 && column.columnSize == 0) ||
             (column.typeName == u"ROWID" && column.columnSize < kRowIdSize)) {
    // A column of no type or a short row id takes the size of a row id.
    column.columnSize = kRowIdSize;
  }
}

void COracleMagicWand::FixResultColumn(CColumn& column) {
  COracleMagicWand::FixTableColumn(column);
}

void COracleMagicWand::AdjustQualifierSupport(bool& catalogsSupported, bool&) {
  catalogsSupported = false;
}

bool COracleMagicWand::WantsColumnPrecision() {
  return true;
}

std::u16string COracleMagicWand::GetTypeProfileName() {
  return MajorVersionNumber(dbmsVersion) < kFirstOracle9Version ? u"ODBC3Oracle" : u"ODBC3Oracle9";
}

ProcedureSchemaMode COracleMagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::ExecuteThenDescribe;
}

int32_t COracleMagicWand::GetLongBinaryChunkSize(const CColumn& column) {
  return column.typeName == u"LONG RAW" ? kLongRawChunkBytes : kBinaryChunkBytes;
}

std::u16string COOracleMagicWand::GetDsnUserValueName() {
  return u"UserID";
}
std::u16string COOracleMagicWand::GetDsnServerValueName() {
  return u"Server";
}
std::u16string COOracleMagicWand::GetDefaultTimestampLiteral() {
  return u"SYSDATE,";
}

void COOracleMagicWand::FixProcedureParameter(CColumn& column) {
  FixTableColumn(column);
  const bool refCursor = std::find(std::begin(kRefCursorTypes), std::end(kRefCursorTypes), column.sqlType) !=
                             std::end(kRefCursorTypes) ||
                         column.typeName == u"REF CURSOR";
  if (refCursor) {
    column.columnKind = SQL_RESULT_COL;
  } else if (column.typeName == u"PL/SQL BOOLEAN") {
    column.sqlType = SQL_BIT;
  } else if (column.nullable == SQL_NULLABLE_UNKNOWN) {
    column.nullable = SQL_NULLABLE;
  }
}

void COOracleMagicWand::FixResultColumn(CColumn& column) {
  FixTableColumn(column);
  column.isUnsigned = false;
}

void COOracleMagicWand::ChooseBinding(CColumn& column) {
  column.SetDefaultBindType();
  if (column.sqlType == SQL_INTEGER)
    column.bindSize =
        static_cast<uint32_t>(std::clamp<uint64_t>(column.columnSize, column.bindSize, UINT32_MAX));
}

bool COOracleMagicWand::ReturnsNarrowLongText(const CColumn& column) {
  return column.typeName == u"LONG";
}

std::u16string CMSOracleMagicWand::GetDsnUserValueName() {
  return u"UID";
}

bool CMSOracleMagicWand::WantsColumnPrecision() {
  return false;
}

// A version that cannot be read counts as a recent server.
std::u16string CMSOracleMagicWand::GetTypeProfileName() {
  const uint32_t version = MajorVersionNumber(dbmsVersion);
  return version >= 1 && version < kFirstOracle9Version ? u"ODBC3Oracle" : u"ODBC3Oracle9";
}

SQLRETURN COdbcMSOracleApi::Tables(SQLHSTMT hstmt, const std::u16string& catalog,
                                   const std::u16string& schema, const std::u16string& table,
                                   const std::u16string& tableType) {
  std::u16string pattern = table;
  QuoteString(pattern);
  return SQLTablesW(hstmt, TextOrNull(catalog, catalog), SQL_NTS, TextOrNull(schema, schema), SQL_NTS,
                    TextOrNull(table, pattern), SQL_NTS, TextOrNull(tableType, tableType), SQL_NTS);
}

}  // namespace ovdb
