// The INI files that stand in for the registry on Linux: sections "[key path]" of lines
// "name=text" or "name=dword:0000040f" (hexadecimal), in UTF-8 (or UTF-16 with its byte-order
// mark); ";" and "#" begin comments.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace ovdb::platform {

// The file that holds a root: $OVDB_USER_REGISTRY, else $XDG_CONFIG_HOME/ovdb/registry.ini (with
// ~/.config as the default); $OVDB_MACHINE_REGISTRY, else /etc/ovdb/registry.ini.
std::string RegistryFileOf(RegistryRoot root);

// The value in an INI text; the first of several with the same key and name counts.
std::optional<RegistryValue> FindRegistryValue(std::string_view iniText, std::u16string_view keyPath,
                                               std::u16string_view valueName);

// Every value of the key in an INI text, in file order; a name that stands twice counts once, with
// its first value. Lines that hold no valid value are left out.
RegistryValues ListRegistryValues(std::string_view iniText, std::u16string_view keyPath);

}  // namespace ovdb::platform
