// The names of the numbers that statement calls receive.
#include <array>

#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/script.h"

namespace ovdb::scripted {
namespace {

// SQL types by name, used in both directions: SqlTypeName goes from number to name, ParseSqlType
// from name to number. SQL_DATE (9) and SQL_TYPE_DATE (91) are different numbers, as are their
// time and timestamp counterparts, so both forms are listed. A type missing here can still be
// scripted by its number, but not by name.
constexpr std::array kSqlTypes = {
    Named{"SQL_CHAR", SQL_CHAR},
    Named{"SQL_VARCHAR", SQL_VARCHAR},
    Named{"SQL_LONGVARCHAR", SQL_LONGVARCHAR},
    Named{"SQL_WCHAR", SQL_WCHAR},
    Named{"SQL_WVARCHAR", SQL_WVARCHAR},
    Named{"SQL_WLONGVARCHAR", SQL_WLONGVARCHAR},
    Named{"SQL_DECIMAL", SQL_DECIMAL},
    Named{"SQL_NUMERIC", SQL_NUMERIC},
    Named{"SQL_SMALLINT", SQL_SMALLINT},
    Named{"SQL_INTEGER", SQL_INTEGER},
    Named{"SQL_REAL", SQL_REAL},
    Named{"SQL_FLOAT", SQL_FLOAT},
    Named{"SQL_DOUBLE", SQL_DOUBLE},
    Named{"SQL_BIT", SQL_BIT},
    Named{"SQL_TINYINT", SQL_TINYINT},
    Named{"SQL_BIGINT", SQL_BIGINT},
    Named{"SQL_BINARY", SQL_BINARY},
    Named{"SQL_VARBINARY", SQL_VARBINARY},
    Named{"SQL_LONGVARBINARY", SQL_LONGVARBINARY},
    Named{"SQL_DATE", SQL_DATE},
    Named{"SQL_TIME", SQL_TIME},
    Named{"SQL_TIMESTAMP", SQL_TIMESTAMP},
    Named{"SQL_TYPE_DATE", SQL_TYPE_DATE},
    Named{"SQL_TYPE_TIME", SQL_TYPE_TIME},
    Named{"SQL_TYPE_TIMESTAMP", SQL_TYPE_TIMESTAMP},
    Named{"SQL_GUID", SQL_GUID},
};

// Kept apart from the SQL types because the numbers overlap: SQL_C_LONG and SQL_INTEGER are both
// 4, so one shared table could not tell which name a call meant. SQL_C_DEFAULT and SQL_ARD_TYPE
// are no data types of their own but tell the driver where to take the type from.
constexpr std::array kCTypes = {
    Named{"SQL_C_CHAR", SQL_C_CHAR},           Named{"SQL_C_WCHAR", SQL_C_WCHAR},
    Named{"SQL_C_BINARY", SQL_C_BINARY},       Named{"SQL_C_BIT", SQL_C_BIT},
    Named{"SQL_C_TINYINT", SQL_C_TINYINT},     Named{"SQL_C_STINYINT", SQL_C_STINYINT},
    Named{"SQL_C_UTINYINT", SQL_C_UTINYINT},   Named{"SQL_C_SHORT", SQL_C_SHORT},
    Named{"SQL_C_SSHORT", SQL_C_SSHORT},       Named{"SQL_C_USHORT", SQL_C_USHORT},
    Named{"SQL_C_LONG", SQL_C_LONG},           Named{"SQL_C_SLONG", SQL_C_SLONG},
    Named{"SQL_C_ULONG", SQL_C_ULONG},         Named{"SQL_C_SBIGINT", SQL_C_SBIGINT},
    Named{"SQL_C_UBIGINT", SQL_C_UBIGINT},     Named{"SQL_C_FLOAT", SQL_C_FLOAT},
    Named{"SQL_C_DOUBLE", SQL_C_DOUBLE},       Named{"SQL_C_NUMERIC", SQL_C_NUMERIC},
    Named{"SQL_C_DATE", SQL_C_DATE},           Named{"SQL_C_TIME", SQL_C_TIME},
    Named{"SQL_C_TIMESTAMP", SQL_C_TIMESTAMP}, Named{"SQL_C_TYPE_DATE", SQL_C_TYPE_DATE},
    Named{"SQL_C_TYPE_TIME", SQL_C_TYPE_TIME}, Named{"SQL_C_TYPE_TIMESTAMP", SQL_C_TYPE_TIMESTAMP},
    Named{"SQL_C_DEFAULT", SQL_C_DEFAULT},     Named{"SQL_ARD_TYPE", SQL_ARD_TYPE},
};

// Scripts name a statement attribute by these spellings, as in
// Fail.SQLSetStmtAttr.SQL_ATTR_MAX_ROWS, so changing one here would stop such a setting from
// matching.
constexpr std::array kStatementAttributes = {
    Named{"SQL_ATTR_ASYNC_ENABLE", SQL_ATTR_ASYNC_ENABLE},
    Named{"SQL_ATTR_MAX_ROWS", SQL_ATTR_MAX_ROWS},
    Named{"SQL_ATTR_QUERY_TIMEOUT", SQL_ATTR_QUERY_TIMEOUT},
    Named{"SQL_ATTR_CURSOR_TYPE", SQL_ATTR_CURSOR_TYPE},
    Named{"SQL_ATTR_CONCURRENCY", SQL_ATTR_CONCURRENCY},
    Named{"SQL_ATTR_ROW_ARRAY_SIZE", SQL_ATTR_ROW_ARRAY_SIZE},
    Named{"SQL_ATTR_MAX_LENGTH", SQL_ATTR_MAX_LENGTH},
    Named{"SQL_ATTR_NOSCAN", SQL_ATTR_NOSCAN},
    Named{"SQL_ATTR_APP_ROW_DESC", SQL_ATTR_APP_ROW_DESC},
    Named{"SQL_ATTR_APP_PARAM_DESC", SQL_ATTR_APP_PARAM_DESC},
    Named{"SQL_ATTR_IMP_ROW_DESC", SQL_ATTR_IMP_ROW_DESC},
    Named{"SQL_ATTR_IMP_PARAM_DESC", SQL_ATTR_IMP_PARAM_DESC},
};

// The SQL_COLUMN_ entries at the end are the older ODBC 2 fields, whose numbers differ from their
// successors: SQL_COLUMN_LENGTH is 3 and SQL_DESC_LENGTH is 1003. Both are needed to name
// whichever one an application asks for.
constexpr std::array kDescriptorFields = {
    Named{"SQL_DESC_COUNT", SQL_DESC_COUNT},
    Named{"SQL_DESC_TYPE", SQL_DESC_TYPE},
    Named{"SQL_DESC_CONCISE_TYPE", SQL_DESC_CONCISE_TYPE},
    Named{"SQL_DESC_LENGTH", SQL_DESC_LENGTH},
    Named{"SQL_DESC_OCTET_LENGTH", SQL_DESC_OCTET_LENGTH},
    Named{"SQL_DESC_PRECISION", SQL_DESC_PRECISION},
    Named{"SQL_DESC_SCALE", SQL_DESC_SCALE},
    Named{"SQL_DESC_DATA_PTR", SQL_DESC_DATA_PTR},
    Named{"SQL_DESC_INDICATOR_PTR", SQL_DESC_INDICATOR_PTR},
    Named{"SQL_DESC_OCTET_LENGTH_PTR", SQL_DESC_OCTET_LENGTH_PTR},
    Named{"SQL_DESC_TYPE_NAME", SQL_DESC_TYPE_NAME},
    Named{"SQL_DESC_UNSIGNED", SQL_DESC_UNSIGNED},
    Named{"SQL_DESC_NAME", SQL_DESC_NAME},
    Named{"SQL_DESC_LABEL", SQL_DESC_LABEL},
    Named{"SQL_DESC_NULLABLE", SQL_DESC_NULLABLE},
    Named{"SQL_DESC_DISPLAY_SIZE", SQL_DESC_DISPLAY_SIZE},
    Named{"SQL_COLUMN_LENGTH", SQL_COLUMN_LENGTH},
    Named{"SQL_COLUMN_PRECISION", SQL_COLUMN_PRECISION},
    Named{"SQL_COLUMN_SCALE", SQL_COLUMN_SCALE},
};

// These numbers start at 0 and mean something else in the other tables; 0 is SQL_CLOSE here but
// SQL_ATTR_QUERY_TIMEOUT among the statement attributes.
constexpr std::array kFreeStmtOptions = {
    Named{"SQL_CLOSE", SQL_CLOSE},
    Named{"SQL_DROP", SQL_DROP},
    Named{"SQL_UNBIND", SQL_UNBIND},
    Named{"SQL_RESET_PARAMS", SQL_RESET_PARAMS},
};

}  // namespace

std::string SqlTypeName(SQLSMALLINT sqlType) {
  return NameOf(kSqlTypes, sqlType);
}

std::optional<SQLSMALLINT> ParseSqlType(std::string_view text) {
  // A number is taken as it stands, decimal or hexadecimal, without a look at the table, so a
  // script can give a column a type that has no name here.
  if (const auto number = ParseNumber(text)) return static_cast<SQLSMALLINT>(*number);
  auto upper = UpperCase(Trim(text));
  // The prefix is optional and case is ignored: "wvarchar" and "SQL_WVARCHAR" give the same type.
  // "date" becomes SQL_DATE, so the newer type has to be written "type_date".
  if (!upper.starts_with("SQL_")) upper = "SQL_" + upper;
  for (const auto& entry : kSqlTypes) {
    if (entry.name == upper) return static_cast<SQLSMALLINT>(entry.value);
  }
  // An empty text ends here too, since "SQL_" alone matches no entry; the caller has to handle the
  // missing type.
  return std::nullopt;
}

std::string CTypeName(SQLSMALLINT cType) {
  return NameOf(kCTypes, cType);
}
std::string StatementAttributeName(SQLINTEGER attribute) {
  return NameOf(kStatementAttributes, attribute);
}
std::string DescriptorFieldName(SQLSMALLINT field) {
  return NameOf(kDescriptorFields, field);
}
std::string FreeStmtOptionName(SQLUSMALLINT option) {
  return NameOf(kFreeStmtOptions, option);
}

}  // namespace ovdb::scripted
