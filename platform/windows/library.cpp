#include "platform/library.h"

#include <windows.h>

#include "platform/process.h"

namespace ovdb::platform {
namespace {

// No dialog for a missing library or an unreadable drive.
constexpr unsigned kQuietErrorMode = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;

class QuietErrors {
 public:
  QuietErrors() : former_(SetProcessErrorMode(kQuietErrorMode)) {}
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;
  ~QuietErrors() { SetProcessErrorMode(former_); }

 private:
  unsigned former_;
};

}  // namespace

ModuleHandle LoadLibraryFile(std::u16string_view path) {
  if (path.empty()) return nullptr;
  const std::u16string file(path);
  const QuietErrors quiet;
  // The library's own dependencies are searched in its directory first.
  return LoadLibraryExW(reinterpret_cast<const wchar_t*>(file.c_str()), nullptr,
                        LOAD_WITH_ALTERED_SEARCH_PATH);
}

void* FindLibrarySymbol(ModuleHandle module, const char* name) {
  if (!module || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void FreeLibraryModule(ModuleHandle module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}

ModuleHandle ThisModule() {
  static const char marker = 0;
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  return GetModuleHandleExW(flags, reinterpret_cast<LPCWSTR>(&marker), &module) ? module : nullptr;
}

std::u16string ModuleFileName(ModuleHandle module) {
  // Long paths reach 32767 characters; a name that fills the buffer may have been cut off.
  constexpr size_t kLongestPath = 32768;
  for (size_t capacity = MAX_PATH; capacity <= kLongestPath; capacity *= 2) {
    std::u16string file(capacity, u'\0');
    const DWORD size = static_cast<DWORD>(capacity);
    const DWORD length =
        GetModuleFileNameW(static_cast<HMODULE>(module), reinterpret_cast<wchar_t*>(file.data()), size);
    if (length == 0) return {};
    if (length < size) {
      file.resize(length);
      return file;
    }
  }
  return {};
}

char16_t PathSeparator() {
  return u'\\';
}

}  // namespace ovdb::platform
