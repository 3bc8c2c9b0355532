#include "src/connection_string_values.h"

#include <array>

#include "src/connection_string_scanner.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Keys whose values are secret. A key that merely ends in one of them (OLDPWD, NEWPASSWORD) holds a
// password as well.
constexpr std::array<std::u16string_view, 3> PasswordKeyEndings = {u"PWD", u"PASSWD", u"PASSWORD"};

bool IsPasswordKey(std::u16string_view key) {
  for (std::u16string_view ending : PasswordKeyEndings) {
    if (key.size() >= ending.size() &&
        TQLib201::EqualsNoCase(key.substr(key.size() - ending.size()), ending)) {
      return true;
    }
  }
  return false;
}

std::u16string_view KeyOf(std::u16string_view keyword) {
  while (!keyword.empty() && (keyword.back() == u'=' || IsBlank(keyword.back()))) keyword.remove_suffix(1);
  while (!keyword.empty() && IsBlank(keyword.front())) keyword.remove_prefix(1);
  return keyword;
}

// Hides the characters of the pair's value in the masked copy of the text; the marks of an enclosure
// stay visible, and so does nothing else of the value.
void HideValue(const ConnectionStringPair& pair, std::u16string& masked) {
  const std::size_t valueEnd = pair.valueOffset + pair.value.size();
  const std::size_t closingMark = pair.contentOffset + pair.content.size();
  const bool keepClosingMark = pair.enclosure != ValueEnclosure::None && pair.closed;
  for (std::size_t i = pair.contentOffset; i < valueEnd; ++i) {
    if (keepClosingMark && i == closingMark) continue;
    masked[i] = u'*';
  }
}

}  // namespace

std::optional<std::u16string> GetConnectionStringValue(std::u16string_view connectionString,
                                                       std::u16string_view keyword) {
  const std::u16string_view key = KeyOf(keyword);
  for (const ConnectionStringPair& pair : ScanConnectionString(connectionString)) {
    if (!pair.hasEquals || !TQLib201::EqualsNoCase(pair.key, key)) continue;
    if (pair.value.empty()) return std::nullopt;
    return std::u16string(pair.value);
  }
  return std::nullopt;
}

std::u16string MaskConnectionPasswords(std::u16string_view connectionString) {
  std::u16string masked(connectionString);
  for (const ConnectionStringPair& pair : ScanConnectionString(connectionString)) {
    if (pair.hasEquals && IsPasswordKey(pair.key)) HideValue(pair, masked);
  }
  return masked;
}

}  // namespace ovdb
