#include "platform/registry.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "platform/registry_path.h"

namespace ovdb::platform {
namespace {

class OpenKey {
 public:
  OpenKey(HKEY root, const std::u16string& path) {
    if (RegOpenKeyExW(root, reinterpret_cast<const wchar_t*>(path.c_str()), 0, KEY_QUERY_VALUE, &key_) !=
        ERROR_SUCCESS) {
      key_ = nullptr;
    }
  }
  OpenKey(const OpenKey&) = delete;
  OpenKey& operator=(const OpenKey&) = delete;
  ~OpenKey() {
    if (key_) RegCloseKey(key_);
  }

  HKEY Get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

HKEY RootKey(RegistryRoot root) {
  return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

std::optional<RegistryValue> ReadText(HKEY key, const wchar_t* name, DWORD bytes) {
  // A value that changes between the two reads is read again.
  for (;;) {
    std::u16string text(bytes / sizeof(char16_t) + 1, u'\0');
    DWORD type = 0;
    DWORD size = static_cast<DWORD>(text.size() * sizeof(char16_t));
    const LSTATUS status =
        RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(text.data()), &size);
    if (status == ERROR_MORE_DATA) {
      bytes = size;
      continue;
    }
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    text.resize(size / sizeof(char16_t));
    while (!text.empty() && text.back() == u'\0') text.pop_back();
    return RegistryValue(std::move(text));
  }
}

}  // namespace

std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, std::u16string_view keyPath,
                                               std::u16string_view valueName) {
  const OpenKey key(RootKey(root), std::u16string(WithoutTrailingSeparator(keyPath)));
  if (!key.Get()) return std::nullopt;
  const std::u16string name(valueName);
  const auto* wideName = reinterpret_cast<const wchar_t*>(name.c_str());

  DWORD type = 0;
  DWORD bytes = 0;
  if (RegQueryValueExW(key.Get(), wideName, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS)
    return std::nullopt;
  if (type == REG_DWORD) {
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegQueryValueExW(key.Get(), wideName, nullptr, &type, reinterpret_cast<BYTE*>(&number), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof number) {
      return std::nullopt;
    }
    return RegistryValue(static_cast<uint32_t>(number));
  }
  if (type == REG_SZ || type == REG_EXPAND_SZ) return ReadText(key.Get(), wideName, bytes);
  return std::nullopt;
}

std::optional<RegistryValues> ReadRegistryValues(RegistryRoot root, std::u16string_view keyPath) {
  const OpenKey key(RootKey(root), std::u16string(WithoutTrailingSeparator(keyPath)));
  if (!key.Get()) return std::nullopt;
  DWORD longestName = 0;
  DWORD largestData = 0;
  if (RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                       &largestData, nullptr, nullptr) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  RegistryValues values;
  std::u16string name;
  std::vector<BYTE> data;
  for (DWORD index = 0;; ++index) {
    name.assign(longestName + 1, u'\0');
    data.assign(largestData + sizeof(char16_t), 0);
    DWORD nameChars = longestName + 1;
    DWORD type = 0;
    DWORD size = largestData;
    const LSTATUS status = RegEnumValueW(key.Get(), index, reinterpret_cast<wchar_t*>(name.data()),
                                         &nameChars, nullptr, &type, data.data(), &size);
    if (status == ERROR_MORE_DATA) {
      // A value grew while we listed them: measure again and read the same index.
      RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &longestName,
                       &largestData, nullptr, nullptr);
      --index;
      continue;
    }
    if (status != ERROR_SUCCESS) break;
    name.resize(nameChars);
    if (type == REG_DWORD && size == sizeof(DWORD)) {
      DWORD number = 0;
      std::memcpy(&number, data.data(), sizeof number);
      values.emplace_back(std::move(name), RegistryValue(static_cast<uint32_t>(number)));
    } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
      std::u16string text(size / sizeof(char16_t), u'\0');
      std::memcpy(text.data(), data.data(), text.size() * sizeof(char16_t));
      while (!text.empty() && text.back() == u'\0') text.pop_back();
      values.emplace_back(std::move(name), RegistryValue(std::move(text)));
    }
  }
  return values;
}

}  // namespace ovdb::platform
