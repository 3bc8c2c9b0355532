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

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A name without a folder, which the system would look for along its search order.
bool IsBareName(std::u16string_view path) {
  return path.find_first_of(u"\\/:") == std::u16string_view::npos;
}

// A path relative to the current folder, made full as the system would read it; as given when it
// cannot be.
std::u16string FullPath(std::u16string_view path) {
  const std::u16string relative(path);
  const DWORD needed = GetFullPathNameW(Wide(relative), 0, nullptr, nullptr);
  if (needed == 0) return relative;
  std::u16string full(needed, u'\0');
  const DWORD length =
      GetFullPathNameW(Wide(relative), needed, reinterpret_cast<wchar_t*>(full.data()), nullptr);
  if (length == 0 || length >= needed) return relative;
  full.resize(length);
  return full;
}

// The library's own dependencies are searched in its folder first.
ModuleHandle OpenFullPath(const std::u16string& file) {
  return LoadLibraryExW(Wide(file), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

ModuleHandle LoadLibraryFile(std::u16string_view path) {
  if (path.empty()) return nullptr;
  const QuietErrors quiet;
  if (IsBareName(path)) {
    // A companion installed beside the driver is found there without a search path: the system's
    // own order starts in the host program's folder, which is seldom the driver's, and another file
    // of that name on the system's path must not answer for ours.
    const std::u16string own = ModuleFileName(ThisModule());
    const size_t separator = own.find_last_of(u"\\/");
    if (separator != std::u16string::npos) {
      if (ModuleHandle module = OpenFullPath(own.substr(0, separator + 1) + std::u16string(path)))
        return module;
    }
    return LoadLibraryExW(Wide(std::u16string(path)), nullptr, 0);
  }
  // The search for the library's own dependencies in its folder is defined for a full path only.
  return OpenFullPath(FullPath(path));
}

void KeepModuleLoaded(ModuleHandle module) {
  HMODULE pinned = nullptr;
  if (module) {
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                       static_cast<LPCWSTR>(module), &pinned);
  }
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
