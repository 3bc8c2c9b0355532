#include "platform/profile.h"

#include <windows.h>

#include <algorithm>
#include <vector>

namespace ovdb::platform {
namespace {

constexpr DWORD kFirstBufferSize = 256;

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// What GetPrivateProfileStringW answers into a buffer large enough for it. A key's text fills the
// buffer up to one character before its end when it was cut short, a list of keys up to two.
std::u16string ReadWhole(const std::u16string& file, const std::u16string& section,
                         const std::u16string* key) {
  const DWORD cutShort = key ? 1 : 2;
  for (DWORD size = kFirstBufferSize;; size *= 2) {
    std::vector<char16_t> buffer(size, u'\0');
    const DWORD length =
        GetPrivateProfileStringW(Wide(section), key ? Wide(*key) : nullptr, L"",
                                 reinterpret_cast<wchar_t*>(buffer.data()), size, Wide(file));
    if (length + cutShort < size) return std::u16string(buffer.data(), length);
  }
}

// Whether the section has the key: an empty text does not tell an empty value from a missing one.
bool HasKey(const std::u16string& file, const std::u16string& section, std::u16string_view key) {
  const std::u16string keys = ReadWhole(file, section, nullptr);
  for (size_t begin = 0; begin < keys.size();) {
    size_t end = keys.find(u'\0', begin);
    if (end == std::u16string::npos) end = keys.size();
    if (CompareStringOrdinal(reinterpret_cast<const wchar_t*>(keys.data() + begin),
                             static_cast<int>(end - begin), reinterpret_cast<const wchar_t*>(key.data()),
                             static_cast<int>(key.size()), TRUE) == CSTR_EQUAL)
      return true;
    begin = end + 1;
  }
  return false;
}

// An empty section reads like a missing one, so the list of section names tells them apart.
bool HasSection(const std::u16string& file, std::u16string_view section) {
  for (DWORD size = kFirstBufferSize;; size *= 2) {
    std::vector<char16_t> buffer(size, u'\0');
    const DWORD length =
        GetPrivateProfileSectionNamesW(reinterpret_cast<wchar_t*>(buffer.data()), size, Wide(file));
    if (length + 2 >= size) continue;
    const std::u16string names(buffer.data(), length);
    for (size_t begin = 0; begin < names.size();) {
      size_t end = names.find(u'\0', begin);
      if (end == std::u16string::npos) end = names.size();
      if (CompareStringOrdinal(reinterpret_cast<const wchar_t*>(names.data() + begin),
                               static_cast<int>(end - begin),
                               reinterpret_cast<const wchar_t*>(section.data()),
                               static_cast<int>(section.size()), TRUE) == CSTR_EQUAL)
        return true;
      begin = end + 1;
    }
    return false;
  }
}

}  // namespace

std::optional<std::u16string> ReadProfileString(std::u16string_view path, std::u16string_view section,
                                                std::u16string_view key) {
  const std::u16string file(path);
  const std::u16string sectionName(section);
  const std::u16string keyName(key);
  std::u16string text = ReadWhole(file, sectionName, &keyName);
  if (text.empty() && !HasKey(file, sectionName, key)) return std::nullopt;
  return text;
}

std::optional<ProfileEntries> ReadProfileSection(std::u16string_view path, std::u16string_view section) {
  const std::u16string file(path);
  const std::u16string sectionName(section);
  // The section's raw lines keep their quotes, so each key's text is read as a single key is.
  std::u16string lines;
  for (DWORD size = kFirstBufferSize;; size *= 2) {
    std::vector<char16_t> buffer(size, u'\0');
    const DWORD length = GetPrivateProfileSectionW(
        Wide(sectionName), reinterpret_cast<wchar_t*>(buffer.data()), size, Wide(file));
    if (length + 2 < size) {
      lines.assign(buffer.data(), length);
      break;
    }
  }
  if (lines.empty() && !HasSection(file, section)) return std::nullopt;
  ProfileEntries entries;
  for (size_t begin = 0; begin < lines.size();) {
    size_t end = lines.find(u'\0', begin);
    if (end == std::u16string::npos) end = lines.size();
    const std::u16string_view line(lines.data() + begin, end - begin);
    begin = end + 1;
    const size_t equals = line.find(u'=');
    if (equals == std::u16string_view::npos) continue;
    const std::u16string key(line.substr(0, equals));
    const auto sameName = [&key](const auto& entry) {
      return CompareStringOrdinal(reinterpret_cast<const wchar_t*>(entry.first.data()),
                                  static_cast<int>(entry.first.size()),
                                  reinterpret_cast<const wchar_t*>(key.data()), static_cast<int>(key.size()),
                                  TRUE) == CSTR_EQUAL;
    };
    if (std::any_of(entries.begin(), entries.end(), sameName)) continue;
    entries.emplace_back(key, ReadProfileString(path, section, key).value_or(std::u16string()));
  }
  return entries;
}

// The driver manager of Windows reads the file of a FILEDSN= in its wide calls too. Wine's hands
// those calls on to unixODBC, which does not; Wine shows itself by an export of its ntdll.
bool DriverManagerReadsFileDsn() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return !ntdll || !GetProcAddress(ntdll, "wine_get_version");
}

}  // namespace ovdb::platform
