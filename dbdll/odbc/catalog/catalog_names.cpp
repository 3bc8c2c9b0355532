#include "dbdll/odbc/catalog/catalog_names.h"

#include <array>

#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr SQLSMALLINT kEscapeBytes = 16;

// Appends the unit as it stands for itself in a pattern. The escape character itself is asked for by
// the one-character wildcard, which the comparison of the rows then holds to the name: drivers read it
// escaped in different ways (psqlODBC takes "\\" for two backslashes).
void AppendLiteral(std::u16string& pattern, char16_t unit, std::u16string_view escape) {
  if (escape.empty()) {
    pattern.push_back(unit);
  } else if (escape.find(unit) != std::u16string_view::npos) {
    pattern.push_back(u'_');
  } else {
    if (unit == u'_' || unit == u'%') pattern.append(escape);
    pattern.push_back(unit);
  }
}

// A character that the comparison without case may take as equal to another: an ASCII letter, or
// any character beyond ASCII, which is more than the letters but only widens what the pattern
// matches. A surrogate is half of a character, which one wildcard cannot stand for.
bool MayHaveOtherCase(char16_t unit) {
  if (unit < 0x80) return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
  return !IsHighSurrogate(unit) && !IsLowSurrogate(unit);
}

// The name's beginning of at most longest units, not ending in half a character; the whole name for
// a longest of 0 or beyond the name.
std::u16string_view Beginning(std::u16string_view name, std::size_t longest) {
  if (longest == 0 || name.size() <= longest) return name;
  return name.substr(0, WholeCharacterUnits(name, longest));
}

}  // namespace

std::size_t LongestName(const CConnection& connection, SQLUSMALLINT infoType) {
  if (!connection.odbcApi) return 0;
  SQLUSMALLINT longest = 0;
  SQLSMALLINT bytes = 0;
  if (!Succeeded(connection.odbcApi->GetInfo(connection.hdbc, infoType, &longest, sizeof longest, &bytes)))
    return 0;
  return longest;
}

std::u16string SearchPatternEscape(const CConnection& connection) {
  if (!connection.odbcApi) return {};
  std::array<char16_t, kEscapeBytes / sizeof(char16_t)> buffer{};
  SQLSMALLINT bytes = 0;
  if (!Succeeded(connection.odbcApi->GetInfo(connection.hdbc, SQL_SEARCH_PATTERN_ESCAPE, buffer.data(),
                                             kEscapeBytes, &bytes)))
    return {};
  const std::u16string_view written(buffer.data(), buffer.size() - 1);
  return std::u16string(written.substr(0, written.find(u'\0')));
}

std::u16string LiteralPattern(std::u16string_view name, std::u16string_view escape, std::size_t longest) {
  const std::u16string_view beginning = Beginning(name, longest);
  std::u16string pattern;
  pattern.reserve(beginning.size() + 1);
  for (const char16_t unit : beginning) AppendLiteral(pattern, unit, escape);
  if (beginning.size() < name.size()) pattern.push_back(u'%');
  return pattern;
}

std::u16string CaseBlindPattern(std::u16string_view name, std::u16string_view escape, std::size_t longest) {
  const std::u16string_view beginning = Beginning(name, longest);
  std::u16string pattern;
  pattern.reserve(beginning.size() + 1);
  for (const char16_t unit : beginning) {
    if (MayHaveOtherCase(unit))
      pattern.push_back(u'_');
    else
      AppendLiteral(pattern, unit, escape);
  }
  if (beginning.size() < name.size()) pattern.push_back(u'%');
  return pattern;
}

NameMatch MatchName(std::u16string_view listed, std::u16string_view sought) {
  if (listed == sought) return NameMatch::Exact;
  return TQLib201::EqualsNoCase(listed, sought) ? NameMatch::WithoutCase : NameMatch::None;
}

bool SameName(std::u16string_view listed, std::u16string_view sought, Case comparison) {
  const NameMatch match = MatchName(listed, sought);
  return match == NameMatch::Exact || (comparison == Case::Insensitive && match == NameMatch::WithoutCase);
}

}  // namespace ovdb
