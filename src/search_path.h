// Where the driver looks for the libraries it loads at run time, and where it lives itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/library.h"

namespace ovdb {

// Replaces every %NAME% by the variable's value (empty when it is not set), and expands the result
// again so that values referring to further variables are expanded too, a bounded number of times.
// Two markers side by side, or a lone one at the end, are dropped.
std::u16string ExpandEnvironmentReferences(std::u16string_view text);

// The directories of a ";"-separated search path, environment references expanded, empty pieces
// skipped, each ending in a separator.
std::vector<std::u16string> ParseSearchPath(std::u16string_view text);

// The library from the first directory of the search path that has it. With an empty search path
// the bare name is loaded as the platform layer loads one, which finds a companion beside the
// driver; otherwise the bare name is not tried.
platform::LoadedLibrary LoadLibraryOnSearchPath(std::u16string_view fileName, std::u16string_view searchPath);

// Loads a library without the system's "file not found" dialogs.
platform::LoadedLibrary LoadLibraryFromDirectory(std::u16string_view path);

// The directory of a module's file, with its closing separator; nothing when the file name cannot
// be had.
std::optional<std::u16string> GetModuleDirectory(platform::ModuleHandle module);

}  // namespace ovdb
