#include "platform/testing/registry_fixture.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace ovdb::platform::testing {
namespace {

constexpr const wchar_t* kTestKeys = L"Software\\ovdb-tests";

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

HKEY CreateKey(HKEY parent, const std::wstring& path) {
  HKEY key = nullptr;
  if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    throw std::runtime_error("cannot create a key of the test registry");
  }
  return key;
}

// A name no other test program running at the same time uses.
std::wstring PrivateKeyPath() {
  static std::atomic<unsigned> counter{0};
  return std::wstring(kTestKeys) + L"\\" + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(counter++);
}

}  // namespace

struct ScopedRegistry::State {
  State() : path(PrivateKeyPath()) {
    user = CreateKey(HKEY_CURRENT_USER, path + L"\\CurrentUser");
    try {
      machine = CreateKey(HKEY_CURRENT_USER, path + L"\\LocalMachine");
    } catch (...) {
      Restore();
      throw;
    }
    if (RegOverridePredefKey(HKEY_CURRENT_USER, user) != ERROR_SUCCESS ||
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, machine) != ERROR_SUCCESS) {
      Restore();
      throw std::runtime_error("cannot redirect the registry for a test");
    }
  }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() { Restore(); }

  void Restore() {
    RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);
    RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
    if (user) RegCloseKey(user);
    if (machine) RegCloseKey(machine);
    // The shared parent key stays: deleting it when it looks empty races with another test program
    // that has just created it on the way to its own keys, whose creation then fails.
    RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
  }

  std::wstring path;
  HKEY user = nullptr;
  HKEY machine = nullptr;
};

ScopedRegistry::ScopedRegistry() : state_(std::make_unique<State>()) {}

ScopedRegistry::~ScopedRegistry() = default;

void ScopedRegistry::Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
                         const RegistryValue& value) {
  const HKEY parent = root == RegistryRoot::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
  const std::u16string path(keyPath);
  HKEY key = CreateKey(parent, reinterpret_cast<const wchar_t*>(path.c_str()));
  const std::u16string valueName(name);
  LSTATUS status = ERROR_SUCCESS;
  if (const auto* number = std::get_if<uint32_t>(&value)) {
    const DWORD data = *number;
    status =
        RegSetValueExW(key, Wide(valueName), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
  } else {
    const std::u16string& text = std::get<std::u16string>(value);
    const auto bytes = static_cast<DWORD>((text.size() + 1) * sizeof(char16_t));
    status =
        RegSetValueExW(key, Wide(valueName), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), bytes);
  }
  RegCloseKey(key);
  if (status != ERROR_SUCCESS) throw std::runtime_error("cannot write a value of the test registry");
}

}  // namespace ovdb::platform::testing
