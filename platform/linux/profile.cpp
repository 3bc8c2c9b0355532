/*
 * Reads one key or a whole section from INI files such as file DSNs. Both readers load the file
 * through ReadProfileFile, compare section names without regard to case, and remove quotes before
 * converting the text to UTF-16.
 */
#include "platform/profile.h"

#include <algorithm>

#include "platform/linux/ini_text.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// Windows removes quotes around a profile text; a file DSN written there reads the same here.
std::string_view WithoutQuotes(std::string_view text) {
  // The length check keeps a lone quote from counting as both opening and closing one. Only a
  // matching outer pair goes: "a" in double quotes becomes a, while a text with different quotes
  // at its ends stays whole.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
    return text.substr(1, text.size() - 2);
  return text;
}

std::optional<std::string> ReadProfileFile(std::u16string_view path) {
  std::string file = Utf16ToUtf8(path);
  std::replace(file.begin(), file.end(), '\\', '/');
  return ReadIniFile(file);
}

}  // namespace

std::optional<std::u16string> ReadProfileString(std::u16string_view path, std::u16string_view section,
                                                std::u16string_view key) {
  const std::optional<std::string> ini = ReadProfileFile(path);
  if (!ini) return std::nullopt;
  const std::optional<std::string_view> text = FindIniText(
      *ini, [section](std::string_view name) { return EqualNoCase(Utf8ToUtf16(name), section); }, key);
  if (!text) return std::nullopt;
  // Removing quotes from the UTF-8 bytes is sound because an ASCII quote never occurs inside a
  // multi-byte character.
  return Utf8ToUtf16(WithoutQuotes(*text));
}

std::optional<ProfileEntries> ReadProfileSection(std::u16string_view path, std::u16string_view section) {
  const std::optional<std::string> ini = ReadProfileFile(path);
  if (!ini) return std::nullopt;
  // Tells a section without keys, which answers an empty list, from a missing section, which
  // answers nothing.
  bool sectionFound = false;
  ProfileEntries entries;
  const auto isSection = [&](std::string_view name) {
    const bool wanted = EqualNoCase(Utf8ToUtf16(name), section);
    // Once set, the flag stays set, so a later section with another name cannot clear it.
    sectionFound = sectionFound || wanted;
    return wanted;
  };
  ForEachIniEntry(*ini, isSection, [&](std::string_view key, std::string_view text) {
    std::u16string name = Utf8ToUtf16(key);
    const auto sameName = [&name](const auto& entry) { return EqualNoCase(entry.first, name); };
    // Keeps the first of several: "Server=a" followed by "SERVER=b" leaves one entry, Server with
    // a.
    if (std::none_of(entries.begin(), entries.end(), sameName))
      entries.emplace_back(std::move(name), Utf8ToUtf16(WithoutQuotes(text)));
    return true;
  });
  if (!sectionFound) return std::nullopt;
  return entries;
}

// unixODBC reads FILEDSN= only in its narrow SQLDriverConnect.
bool DriverManagerReadsFileDsn() {
  return false;
}

}  // namespace ovdb::platform
