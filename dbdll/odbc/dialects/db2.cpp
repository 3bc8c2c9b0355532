#include "dbdll/odbc/dialects/db2.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "ovdb/codes.h"
#include "platform/process.h"

namespace ovdb {

std::u16string CMerantDB2MagicWand::GetDatabaseKeyword() {
  return u"DBALIAS=";
}
std::u16string CMerantDB2MagicWand::GetConstantTableName() {
  return u"SYSIBM.SYSDBAUTH";
}
std::u16string CMerantDB2MagicWand::GetTypeProfileName() {
  return u"ODBC3DB2";
}
ProcedureSchemaMode CMerantDB2MagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::ExecuteThenDescribe;
}
bool CMerantDB2MagicWand::NeedsProcedureParameterLookup() {
  return true;
}

// BIGINT travels as a 64-bit integer, never as a double that would lose its last digits.
void CMerantDB2MagicWand::ChooseBinding(CColumn& column) {
  if (column.sqlType != SQL_BIGINT) {
    CMagicWand::ChooseBinding(column);
    return;
  }
  column.cType = column.isUnsigned ? SQLSMALLINT{SQL_C_UBIGINT} : SQLSMALLINT{SQL_C_SBIGINT};
  column.bindSize = 8;
}
bool CMerantDB2MagicWand::IsMoneyBoundAsDouble(uint16_t) {
  return false;
}
uint32_t CMerantDB2MagicWand::GetHostFieldType(const CColumn& column) {
  if (column.sqlType != SQL_BIGINT) return CMagicWand::GetHostFieldType(column);
  return column.isUnsigned ? DbValueType_UInt64 : DbValueType_Int64;
}
uint32_t CMerantDB2MagicWand::GetHostValueType(const CColumn& column) {
  if (column.sqlType != SQL_BIGINT) return CMagicWand::GetHostValueType(column);
  return column.isUnsigned ? DbValueType_UInt64 : DbValueType_Int64;
}

// IBM's driver reports a LONG VARCHAR's size in characters of two bytes, and names its large
// objects with types of its own.
void CIBMDB2MagicWand::FixTableColumn(CColumn& column) {
  constexpr SQLSMALLINT kBlob = -98;
  constexpr SQLSMALLINT kClob = -99;
  switch (column.sqlType) {
    case SQL_LONGVARCHAR:
      column.columnSize *= 2;
      break;
    case kBlob:
      column.sqlType = SQL_LONGVARBINARY;
      break;
    case kClob:
      column.sqlType = SQL_LONGVARCHAR;
      break;
    default:
      break;
  }
}
void CIBMDB2MagicWand::FixResultColumn(CColumn& column) {
  FixTableColumn(column);
}

// From DB2 8 on, IBM's driver finds a procedure's parameters itself.
bool CIBMDB2MagicWand::NeedsProcedureParameterLookup() {
  return MajorVersionNumber(dbmsVersion) < 8;
}

SQLRETURN COdbcIBMDB2Api::BindParameter(SQLHSTMT hstmt, SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                                        SQLSMALLINT cType, SQLSMALLINT sqlType, uint32_t columnSize,
                                        SQLSMALLINT decimalDigits, SQLPOINTER value, int32_t bufferLength,
                                        SQLLEN* lengthOrIndicator) {
  // Only wide text can be made narrow; any other value goes as it is.
  if (sqlType != SQL_CHAR || !value || cType != SQL_C_WCHAR) {
    return COdbcapi::BindParameter(hstmt, parameter, inputOutputType, cType, sqlType, columnSize,
                                   decimalDigits, value, bufferLength, lengthOrIndicator);
  }
  // The text ends at its terminator, or at the end of the buffer when it has none.
  const auto* wide = static_cast<const char16_t*>(value);
  const std::size_t limit = bufferLength > 0 ? static_cast<std::size_t>(bufferLength) / sizeof(char16_t)
                                             : std::char_traits<char16_t>::length(wide);
  const std::u16string_view text(wide, static_cast<std::size_t>(std::find(wide, wide + limit, u'\0') - wide));
  // IBM's driver reads narrow parameters in the system's code page, not the thread's. A character
  // may take more than two bytes in it, so the buffer is as long as the conversion makes it.
  try {
    std::string narrow = platform::ToSystemAnsi(text);
    if (narrow.empty() && !text.empty()) return SQL_ERROR;
    narrowParameters_.push_back(std::move(narrow));
  } catch (const std::bad_alloc&) {
    return SQL_ERROR;
  }
  // The wide buffer's size in bytes, terminator included, made a count of characters; a size too
  // small for that counts as none.
  const uint32_t narrowColumnSize = std::max<uint32_t>(columnSize / 2, 1) - 1;
  return COdbcapi::BindParameter(hstmt, parameter, inputOutputType, SQL_C_DEFAULT, sqlType, narrowColumnSize,
                                 decimalDigits, narrowParameters_.back().data(), bufferLength,
                                 lengthOrIndicator);
}

}  // namespace ovdb
