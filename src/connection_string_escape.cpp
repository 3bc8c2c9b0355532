#include "src/connection_string_escape.h"

#include "src/connection_string_scanner.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The whole value is one braced enclosure, closed at its last character.
bool IsOneBracedValue(std::u16string_view value) {
  if (value.empty() || value.front() != u'{') return false;
  std::u16string pair(u"K=");
  pair += value;
  const auto pairs = ScanConnectionString(pair);
  return pairs.size() == 1 && pairs[0].enclosure == ValueEnclosure::Braces && pairs[0].closed &&
         pairs[0].valueOffset == 2 && pairs[0].value.size() == value.size() &&
         pairs[0].content.size() + 2 == value.size();
}

// Characters that some reader of connection strings takes as the end of a value or the start of an
// enclosure wherever they stand: ";" ends a pair for all of them, and a quote opens one for readers
// that know quoted values, so a value holding a quote is braced for those readers' sake.
constexpr std::u16string_view kSplittingCharacters = u";\"'";

// Readers trim the blanks around a plain value and take a leading "{" as an opening brace.
bool ReadersWouldChange(std::u16string_view value) {
  if (value.find_first_of(kSplittingCharacters) != std::u16string_view::npos) return true;
  if (value.empty()) return false;
  return value.front() == u'{' || IsBlank(value.front()) || IsBlank(value.back());
}

}  // namespace

std::u16string EscapeConnectionStringValue(std::u16string_view value) {
  if (!ReadersWouldChange(value)) return std::u16string(value);
  std::u16string escaped;
  escaped.reserve(value.size() + 2);
  escaped.push_back(u'{');
  for (const char16_t c : value) {
    escaped.push_back(c);
    if (c == u'}') escaped.push_back(u'}');
  }
  escaped.push_back(u'}');
  return escaped;
}

std::u16string EscapeConnectionStringValue(std::u16string_view key, std::u16string_view value) {
  if (TQLib201::EqualsNoCase(key, u"DRIVER") && IsOneBracedValue(value)) return std::u16string(value);
  return EscapeConnectionStringValue(value);
}

std::u16string UnescapeConnectionStringValue(std::u16string_view value) {
  if (!IsOneBracedValue(value)) return std::u16string(value);
  std::u16string pair(u"K=");
  pair += value;
  return UnescapedValue(ScanConnectionString(pair).front());
}

}  // namespace ovdb
