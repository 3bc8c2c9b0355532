#include "src/search_path.h"

#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// A variable whose value refers to itself would otherwise be expanded without end.
constexpr int kMaxExpansionPasses = 8;

bool IsSeparator(char16_t c) {
  return c == u'\\' || c == u'/';
}

std::u16string ExpandOnce(std::u16string_view text) {
  std::u16string result;
  while (true) {
    const size_t open = text.find(u'%');
    if (open == std::u16string_view::npos) {
      result.append(text);
      return result;
    }
    result.append(text.substr(0, open));
    text.remove_prefix(open + 1);
    // A name without its closing marker runs to the end of the text.
    const size_t close = text.find(u'%');
    const std::u16string_view name = text.substr(0, close);
    if (!name.empty()) result.append(TQLib201::SEnv::GetEnv(name));
    text.remove_prefix(close == std::u16string_view::npos ? text.size() : close + 1);
  }
}

}  // namespace

std::u16string ExpandEnvironmentReferences(std::u16string_view text) {
  std::u16string result(text);
  for (int pass = 0; pass < kMaxExpansionPasses && result.find(u'%') != std::u16string::npos; ++pass) {
    result = ExpandOnce(result);
  }
  return result;
}

std::vector<std::u16string> ParseSearchPath(std::u16string_view text) {
  std::vector<std::u16string> directories;
  if (text.empty()) return directories;
  for (std::u16string& directory : TQLib201::SplitWords(ExpandEnvironmentReferences(text), u";")) {
    if (!IsSeparator(directory.back())) directory.push_back(u'\\');
    directories.push_back(std::move(directory));
  }
  return directories;
}

platform::LoadedLibrary LoadLibraryOnSearchPath(std::u16string_view fileName,
                                                std::u16string_view searchPath) {
  if (searchPath.empty()) return LoadLibraryFromDirectory(fileName);
  for (const std::u16string& directory : ParseSearchPath(searchPath)) {
    if (auto library = LoadLibraryFromDirectory(directory + std::u16string(fileName))) return library;
  }
  return {};
}

platform::LoadedLibrary LoadLibraryFromDirectory(std::u16string_view path) {
  // The platform layer keeps the system from showing a dialog for a missing file or drive, and has
  // the library's own dependencies searched in its directory first.
  return platform::LoadedLibrary(path);
}

std::optional<std::u16string> GetModuleDirectory(platform::ModuleHandle module) {
  std::u16string path = platform::ModuleFileName(module);
  if (path.empty()) return std::nullopt;
  const size_t last = path.find_last_of(u"\\/");
  path.resize(last == std::u16string::npos ? 0 : last + 1);
  return path;
}

}  // namespace ovdb
