/*
 * Turns script entries into result sets with columns, rows and a row count. FindResult picks a
 * result by the text of a statement, FindCatalogResult by the name of a catalog function, and both
 * build it through LoadResult when the script names one. A label ties the entries together:
 * Query.L, Columns.L, Row.L.N and RowCount.L describe the result L. Columns are parsed before rows
 * because a column's type decides how its cells are read. Malformed entries throw ScriptError when
 * the result is looked up, and the finished result is shared as constant data.
 */
#include "tests/scripted_driver/results.h"

#include <algorithm>
#include <map>

#include "tests/scripted_driver/names.h"

namespace ovdb::scripted {
namespace {

// Splits at every "|" that no backslash escapes, and removes the escapes.
std::vector<std::string> SplitValues(std::string_view text) {
  // Starting with one part means that empty text is one empty value, and "a||b" is three values
  // with an empty one in the middle.
  std::vector<std::string> parts(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The character after a backslash is taken literally, so "a\|b|c" splits into "a|b" and "c". A
    // backslash at the very end has nothing to escape and is kept.
    if (text[i] == '\\' && i + 1 < text.size()) {
      parts.back().push_back(text[++i]);
    } else if (text[i] == '|') {
      parts.emplace_back();
    } else {
      parts.back().push_back(text[i]);
    }
  }
  return parts;
}

// Returns trimmed views into the given text, which must outlive them. There is at least one field,
// even for empty text, so ParseColumn may read the first without a check.
std::vector<std::string_view> SplitFields(std::string_view text) {
  std::vector<std::string_view> fields;
  while (true) {
    const auto colon = text.find(':');
    fields.push_back(Trim(text.substr(0, colon)));
    if (colon == std::string_view::npos) return fields;
    text.remove_prefix(colon + 1);
  }
}

// The what and column arguments serve only the error message, so that a script's writer can find
// the bad field.
int64_t NumberField(std::string_view text, std::string_view what, const std::string& column) {
  const auto number = ParseNumber(text);
  if (!number)
    throw ScriptError{"the " + std::string(what) + " of the column " + column + " is not a number"};
  return *number;
}

// NAME:TYPE[:SIZE[:DIGITS[:NULLABLE[:TYPE_NAME[:UNSIGNED]]]]]
ColumnScript ParseColumn(std::string_view text) {
  const auto fields = SplitFields(text);
  ColumnScript column;
  column.name = std::string(fields[0]);
  if (fields.size() < 2) throw ScriptError{"the column " + column.name + " has no type"};
  const auto type = ParseSqlType(fields[1]);
  if (!type)
    throw ScriptError{"the column " + column.name + " has an unknown type " + std::string(fields[1])};
  column.sqlType = *type;
  // An empty field keeps the default of ColumnScript, so "PRICE:DECIMAL::2" sets the digits and
  // leaves the size alone. The same holds for the optional fields up to the type name.
  if (fields.size() > 2 && !fields[2].empty())
    column.size = static_cast<SQLULEN>(NumberField(fields[2], "size", column.name));
  if (fields.size() > 3 && !fields[3].empty())
    column.digits = static_cast<SQLSMALLINT>(NumberField(fields[3], "digits", column.name));
  if (fields.size() > 4 && !fields[4].empty()) {
    const auto nullable = UpperCase(fields[4]);
    if (nullable == "NULL") {
      column.nullable = SQL_NULLABLE;
    } else if (nullable == "NOT NULL") {
      column.nullable = SQL_NO_NULLS;
    } else {
      column.nullable = static_cast<SQLSMALLINT>(NumberField(fields[4], "nullability", column.name));
    }
  }
  const auto sqlName = SqlTypeName(column.sqlType);
  // The type name is derived from the SQL type without its prefix, as in "VARCHAR" for
  // "SQL_VARCHAR", and a sixth field then overrides it.
  column.typeName = sqlName.starts_with("SQL_") ? sqlName.substr(4) : sqlName;
  if (fields.size() > 5 && !fields[5].empty()) column.typeName = std::string(fields[5]);
  if (fields.size() > 6) column.isUnsigned = UpperCase(fields[6]) == "UNSIGNED" || fields[6] == "1";
  return column;
}

// Decodes pairs of digits, with or without a leading 0x: "0x0AFF" gives the two bytes 0A and FF.
// Empty text gives no bytes, which is an empty value and not a NULL.
std::string HexBytes(std::string_view hex, const std::string& column) {
  if (hex.starts_with("0x") || hex.starts_with("0X")) hex.remove_prefix(2);
  if (hex.size() % 2 != 0) throw ScriptError{"an odd number of hexadecimal digits in the column " + column};
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const auto byte = ParseNumber("0x" + std::string(hex.substr(i, 2)));
    if (!byte || *byte < 0) throw ScriptError{"a value of the column " + column + " is not hexadecimal"};
    bytes.push_back(static_cast<char>(*byte));
  }
  return bytes;
}

// The characters of UTF-8 text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  for (std::size_t start = 0; start < text.size();) {
    // Bytes of the form 10xxxxxx continue a character, so C3 A9 stays one piece. Cutting between
    // them would make REPEAT produce broken UTF-8.
    std::size_t end = start + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    characters.push_back(text.substr(start, end - start));
    start = end;
  }
  return characters;
}

// REPEAT(SIZE,PATTERN): SIZE bytes of a binary column or characters of a text one, the pattern over
// and over.
std::optional<std::string> Repeated(std::string_view text, const ColumnScript& column) {
  // No value means that the text is an ordinary cell. Once the text has this form, a bad size or
  // pattern throws and does not fall back to plain text.
  if (!UpperCase(text).starts_with("REPEAT(") || !text.ends_with(")")) return std::nullopt;
  // Drops the 7 characters of "REPEAT(" and the closing parenthesis: "REPEAT(5,ab)" has 12
  // characters, of which 4 remain, "5,ab". The value then becomes "ababa".
  const auto inside = text.substr(7, text.size() - 8);
  // Only the first comma separates, so the pattern may contain commas itself.
  const auto comma = inside.find(',');
  const auto size = ParseNumber(inside.substr(0, comma));
  if (comma == std::string_view::npos || !size || *size < 0)
    throw ScriptError{"REPEAT needs a size and a pattern in the column " + column.name};
  const auto pattern = inside.substr(comma + 1);
  const auto count = static_cast<std::size_t>(*size);
  std::string value;
  if (IsBinaryType(column.sqlType)) {
    const auto bytes = HexBytes(pattern, column.name);
    // An empty pattern would make the modulo below divide by zero. With a size of 0 the loop never
    // runs, so the pattern may be empty.
    if (bytes.empty() && count > 0)
      throw ScriptError{"REPEAT has an empty pattern in the column " + column.name};
    value.reserve(count);
    for (std::size_t i = 0; i < count; ++i) value.push_back(bytes[i % bytes.size()]);
    return value;
  }
  const auto characters = Characters(pattern);
  if (characters.empty() && count > 0)
    throw ScriptError{"REPEAT has an empty pattern in the column " + column.name};
  // Reserves one byte per character, the least that can be needed; the string grows for longer
  // characters.
  value.reserve(count);
  for (std::size_t i = 0; i < count; ++i) value += characters[i % characters.size()];
  return value;
}

// NULL counts only as the whole cell in capitals, so "null" in a text column stays text. REPEAT is
// tried before the hexadecimal reading, because its text would be refused as hexadecimal.
Cell ParseCell(const std::string& text, const ColumnScript& column) {
  if (text == "NULL") return Cell{true, {}};
  if (auto repeated = Repeated(text, column)) return Cell{false, std::move(*repeated)};
  if (IsBinaryType(column.sqlType)) return Cell{false, HexBytes(text, column.name)};
  return Cell{false, text};
}

// Gathers everything the script says about one label. The script's own columns win over
// standardColumns, which apply only when there is no Columns entry. With neither columns nor rows,
// the result has no columns and a row count of 0.
ResultScript LoadResult(const Script& script, const std::string& label,
                        std::optional<std::string_view> standardColumns = std::nullopt) {
  ResultScript result;
  result.label = label;
  auto columns = script.Value("Columns." + label);
  if (!columns && standardColumns) columns = std::string(*standardColumns);
  if (columns) {
    for (const auto& text : SplitValues(*columns)) result.columns.push_back(ParseColumn(text));
  }
  // The map orders rows by number, so row 10 follows row 2, which sorting by text would reverse.
  // Numbers may have gaps, as they only set the order.
  std::map<int64_t, std::string> rows;
  for (const auto& [number, text] : script.WithPrefix("Row." + label + ".")) {
    const auto n = ParseNumber(number);
    if (!n) throw ScriptError{("the row Row." + label + ".").append(number).append(" has no number")};
    rows[*n] = text;
  }
  if (!rows.empty() && result.columns.empty()) throw ScriptError{"the rows of " + label + " have no columns"};
  for (const auto& [number, text] : rows) {
    const auto values = SplitValues(text);
    // ParseCell is given the column at the same index as the value, so the counts must agree
    // before the loop below.
    if (values.size() != result.columns.size())
      throw ScriptError{"the row " + std::to_string(number) + " of " + label + " has " +
                        std::to_string(values.size()) + " values for " +
                        std::to_string(result.columns.size()) + " columns"};
    std::vector<Cell> row;
    for (std::size_t i = 0; i < values.size(); ++i) row.push_back(ParseCell(values[i], result.columns[i]));
    result.rows.push_back(std::move(row));
  }
  // Drivers do not count the rows of a query before they are fetched.
  result.rowCount = result.columns.empty() ? 0 : -1;
  // An explicit count replaces the default and need not match the number of rows.
  if (const auto count = script.Value("RowCount." + label)) {
    const auto n = ParseNumber(*count);
    if (!n) throw ScriptError{"RowCount." + label + " is not a number"};
    result.rowCount = static_cast<SQLLEN>(*n);
  }
  return result;
}

}  // namespace

bool IsBinaryType(SQLSMALLINT sqlType) {
  return sqlType == SQL_BINARY || sqlType == SQL_VARBINARY || sqlType == SQL_LONGVARBINARY;
}

bool IsWideTextType(SQLSMALLINT sqlType) {
  return sqlType == SQL_WCHAR || sqlType == SQL_WVARCHAR || sqlType == SQL_WLONGVARCHAR;
}

// SQL_GUID counts as text along with the narrow and wide character types.
bool IsTextType(SQLSMALLINT sqlType) {
  return IsWideTextType(sqlType) || sqlType == SQL_CHAR || sqlType == SQL_VARCHAR ||
         sqlType == SQL_LONGVARCHAR || sqlType == SQL_GUID;
}

// Compares the whole statement, ignoring only what Trim removes at the ends; case and inner
// spacing must match. The first matching query wins, and null means that the script has none. Only
// the matching label is loaded, so mistakes in other results do not surface here.
std::shared_ptr<const ResultScript> FindResult(const Script& script, std::string_view statementText) {
  const auto text = Trim(statementText);
  for (const auto& [label, query] : script.WithPrefix("Query.")) {
    if (Trim(query) == text) return std::make_shared<const ResultScript>(LoadResult(script, label));
  }
  return nullptr;
}

// Never returns null. If Catalog.FUNCTION names a label, that result is loaded, with the standard
// columns as its fallback; otherwise the answer is an empty result with the standard columns.
std::shared_ptr<const ResultScript> FindCatalogResult(const Script& script, std::string_view function,
                                                      std::string_view standardColumns) {
  const auto label = script.Value("Catalog." + std::string(function));
  if (label) return std::make_shared<const ResultScript>(LoadResult(script, *label, standardColumns));
  ResultScript empty;
  empty.label = std::string(function);
  for (const auto& text : SplitValues(standardColumns)) empty.columns.push_back(ParseColumn(text));
  // The same unknown count that LoadResult gives a result with columns, although this one has no
  // rows.
  empty.rowCount = -1;
  return std::make_shared<const ResultScript>(std::move(empty));
}

}  // namespace ovdb::scripted
