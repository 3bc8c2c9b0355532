#include "platform/profile.h"

#include <algorithm>

#include "platform/linux/ini_text.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// Windows removes quotes around a profile text; a file DSN written there reads the same here.
std::string_view WithoutQuotes(std::string_view text) {
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

}  // namespace

std::optional<std::u16string> ReadProfileString(std::u16string_view path, std::u16string_view section,
                                                std::u16string_view key) {
  std::string file = Utf16ToUtf8(path);
  std::replace(file.begin(), file.end(), '\\', '/');
  const std::optional<std::string> ini = ReadTextFile(file);
  if (!ini) return std::nullopt;
  const std::optional<std::string_view> text = FindIniText(
      *ini, [section](std::string_view name) { return EqualNoCase(Utf8ToUtf16(name), section); }, key);
  if (!text) return std::nullopt;
  return Utf8ToUtf16(WithoutQuotes(*text));
}

}  // namespace ovdb::platform
