#include "platform/profile.h"

#include <windows.h>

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

}  // namespace ovdb::platform
