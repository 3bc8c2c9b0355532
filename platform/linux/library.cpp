#include "platform/library.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <string>

#include "platform/utf.h"

namespace ovdb::platform {
namespace {

constexpr std::string_view kWindowsSuffix = ".dll";
constexpr std::string_view kLinuxSuffix = ".so";

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != suffix[i]) return false;
  }
  return true;
}

// Paths written for Windows name the same file here: "\" separates too, and a library "x.dll" is
// built as "x.so".
std::string LinuxPath(std::u16string_view path) {
  std::string file = Utf16ToUtf8(path);
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  if (EndsWithNoCase(file, kWindowsSuffix)) {
    file.resize(file.size() - kWindowsSuffix.size());
    file += kLinuxSuffix;
  }
  return file;
}

std::string DirectoryOf(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

ModuleHandle Open(const std::string& file) {
  return dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

ModuleHandle LoadLibraryFile(std::u16string_view path) {
  if (path.empty()) return nullptr;
  const std::string file = LinuxPath(path);
  if (ModuleHandle module = Open(file)) return module;
  if (file.find('/') != std::string::npos) return nullptr;
  // A companion installed beside the driver is found without a search path.
  const std::string directory = DirectoryOf(Utf16ToUtf8(ModuleFileName(ThisModule())));
  return directory.empty() ? nullptr : Open(directory + file);
}

void KeepModuleLoaded(ModuleHandle /*module*/) {}

void* FindLibrarySymbol(ModuleHandle module, const char* name) {
  return module && name ? dlsym(module, name) : nullptr;
}

void FreeLibraryModule(ModuleHandle module) {
  if (module) dlclose(module);
}

ModuleHandle ThisModule() {
  static const char marker = 0;
  Dl_info info{};
  if (dladdr(&marker, &info) != 0 && info.dli_fname) {
    // Looking the module up by name counts a reference, which is given back at once: the module
    // stays loaded while its own code runs.
    if (ModuleHandle module = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD)) {
      dlclose(module);
      return module;
    }
  }
  // Linked into the program itself.
  ModuleHandle program = dlopen(nullptr, RTLD_NOW);
  if (program) dlclose(program);
  return program;
}

std::u16string ModuleFileName(ModuleHandle module) {
  if (module) {
    link_map* map = nullptr;
    if (dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || !map) return {};
    if (map->l_name && map->l_name[0] != '\0') return Utf8ToUtf16(map->l_name);
  }
  // The program's own entry in the link map has no name.
  std::string file(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", file.data(), file.size());
  if (length <= 0 || static_cast<size_t>(length) >= file.size()) return {};
  file.resize(static_cast<size_t>(length));
  return Utf8ToUtf16(file);
}

char16_t PathSeparator() {
  return u'/';
}

}  // namespace ovdb::platform
