/*
 * Supplies the comparison rules that the INI lookups share for sections, key paths and value
 * names.
 */
#include "platform/registry_path.h"

#include <algorithm>

namespace ovdb::platform {
namespace {

char16_t FoldCase(char16_t c) {
  return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

std::u16string_view WithoutTrailingSeparator(std::u16string_view keyPath) {
  while (!keyPath.empty() && keyPath.back() == u'\\') keyPath.remove_suffix(1);
  return keyPath;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  // Given both ends of both ranges, std::equal also compares lengths, so a mere prefix does not
  // match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

}  // namespace ovdb::platform
