// How the catalog's names are asked for and recognised: a name given to a catalog function's search
// pattern is escaped so that it stands for itself, and the rows the function answers are told apart
// by comparing their names, exactly where any row allows it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "dbdll/odbc/connection/connection.h"
#include "src/text_utils.h"

namespace ovdb {

// The text that makes "_" and "%" stand for themselves in the driver's search patterns; empty when
// the driver has none.
std::u16string SearchPatternEscape(const CConnection& connection);

// The longest table or procedure name (by the information type SQL_MAX_TABLE_NAME_LEN or
// SQL_MAX_PROCEDURE_NAME_LEN) that the driver declares; 0 where it declares none.
std::size_t LongestName(const CConnection& connection, SQLUSMALLINT infoType);

// The pattern that matches the name alone, but for the escape character itself, which stands for any
// one character there. Without an escape the name goes as it is. Either way the rows are compared
// with the name, as every caller does. A name longer than the longest that the driver declares
// (SQLite's cuts a longer pattern) is asked for by its beginning, which the comparison then tells
// apart from the names that begin alike.
std::u16string LiteralPattern(std::u16string_view name, std::u16string_view escape, std::size_t longest = 0);

// A pattern that matches the name in any case, where the driver matches patterns with case: every
// letter that has another case stands for any one character, everything else for itself. It matches
// other names too, which the comparison without case then leaves out. Empty stays empty.
std::u16string CaseBlindPattern(std::u16string_view name, std::u16string_view escape,
                                std::size_t longest = 0);

// How a name that the catalog lists matches the name sought, from no match to exact.
enum class NameMatch { None, WithoutCase, Exact };

NameMatch MatchName(std::u16string_view listed, std::u16string_view sought);

// Whether the listed name is the sought one, exactly or without regard to case.
bool SameName(std::u16string_view listed, std::u16string_view sought, Case comparison);

}  // namespace ovdb
