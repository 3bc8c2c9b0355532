// Loading libraries at run time.
#pragma once

#include <string>
#include <string_view>

namespace ovdb::platform {

using ModuleHandle = void*;

// Loads a library by path. Its own dependencies are searched in its directory first, and the
// system shows no dialog when it is missing. A bare name is also looked for beside the driver: on
// Windows there first, then along the system's search order; on Linux after the system's search.
// On Linux "\" and "/" both separate and a name ending in ".dll" opens the ".so" of the same name.
// Null when it does not load.
ModuleHandle LoadLibraryFile(std::u16string_view path);

// Keeps a loaded module in the process to its end, whatever frees it later; loading it again finds
// it as it was left. Our Windows libraries carry their C++ runtime inside, and that runtime cannot
// be unloaded cleanly: each unload leaves its exception arena, a thread record with two handles for
// every thread that used it, and a thread-local slot, of which a process has about a thousand. On
// Linux the runtime is the system's shared one and unloads cleanly, so this does nothing there.
void KeepModuleLoaded(ModuleHandle module);

void* FindLibrarySymbol(ModuleHandle module, const char* name);

void FreeLibraryModule(ModuleHandle module);

// The driver's own module (the one this code is linked into).
ModuleHandle ThisModule();

// The file name of a module; of the host's executable for null. Empty when it cannot be had.
std::u16string ModuleFileName(ModuleHandle module);

// The native path separator of the module file names above ("\" on Windows, "/" on Linux).
char16_t PathSeparator();

// Owns one loaded library.
class LoadedLibrary {
 public:
  LoadedLibrary() = default;
  explicit LoadedLibrary(std::u16string_view path) : module_(LoadLibraryFile(path)) {}
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;
  LoadedLibrary(LoadedLibrary&& other) noexcept : module_(other.Release()) {}
  LoadedLibrary& operator=(LoadedLibrary&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  ~LoadedLibrary() { Reset(); }

  explicit operator bool() const { return module_ != nullptr; }
  ModuleHandle Get() const { return module_; }
  ModuleHandle Release() {
    ModuleHandle module = module_;
    module_ = nullptr;
    return module;
  }
  void Reset(ModuleHandle module = nullptr) {
    if (module_) FreeLibraryModule(module_);
    module_ = module;
  }
  // The address of an exported function, cast to its type; null when missing.
  template <typename Function>
  Function* Symbol(const char* name) const {
    return module_ ? reinterpret_cast<Function*>(FindLibrarySymbol(module_, name)) : nullptr;
  }

 private:
  ModuleHandle module_ = nullptr;
};

}  // namespace ovdb::platform
