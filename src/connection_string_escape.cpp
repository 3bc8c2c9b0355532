#include "src/connection_string_escape.h"

#include "src/connection_string_scanner.h"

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

}  // namespace

std::u16string EscapeConnectionStringValue(std::u16string_view value) {
  const bool needsBraces = value.find(u';') != std::u16string_view::npos || value.starts_with(u'{');
  if (!needsBraces || IsOneBracedValue(value)) return std::u16string(value);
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

std::u16string UnescapeConnectionStringValue(std::u16string_view value) {
  if (!IsOneBracedValue(value)) return std::u16string(value);
  std::u16string pair(u"K=");
  pair += value;
  return UnescapedValue(ScanConnectionString(pair).front());
}

}  // namespace ovdb
