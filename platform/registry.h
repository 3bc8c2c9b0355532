// Values of the system registry. Windows reads its registry; Linux reads INI files that stand in
// for the two roots (see README): "[key path]" sections of "name=text" or "name=dword:0000040f".
// ODBC's own keys ("Software\ODBC\ODBC.INI\..." and "Software\ODBC\ODBCINST.INI\...") are
// answered on Linux from unixODBC's odbc.ini and odbcinst.ini, as the driver manager reads them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ovdb::platform {

enum class RegistryRoot { CurrentUser, LocalMachine };

// A value is text (REG_SZ, REG_EXPAND_SZ unexpanded) or a 32-bit number (REG_DWORD).
using RegistryValue = std::variant<std::u16string, uint32_t>;

// The value, or nothing when the key or the value is missing or of another kind. Key paths use "\"
// and are compared without regard to case, as are value names.
std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, std::u16string_view keyPath,
                                               std::u16string_view valueName);

// The text and number values of a key, by name, in the registry's order (on Linux the file's);
// values of other kinds are left out. Nothing when the key is missing; on Linux a key without values
// counts as missing, and ODBC's own keys of data sources and drivers are not listed.
using RegistryValues = std::vector<std::pair<std::u16string, RegistryValue>>;
std::optional<RegistryValues> ReadRegistryValues(RegistryRoot root, std::u16string_view keyPath);

}  // namespace ovdb::platform
