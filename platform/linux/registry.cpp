#include "platform/registry.h"

#include "platform/linux/ini_text.h"
#include "platform/linux/odbc_configuration.h"
#include "platform/linux/registry_file.h"

namespace ovdb::platform {

// ODBC's own keys come from unixODBC's files. The other files are small and read whole on every
// call, so that a change shows at once and threads share no state.
std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, std::u16string_view keyPath,
                                               std::u16string_view valueName) {
  if (const std::optional<OdbcKey> key = FindOdbcKey(keyPath))
    return ReadOdbcConfigurationValue(root, *key, valueName);
  const std::string file = RegistryFileOf(root);
  if (file.empty()) return std::nullopt;
  const std::optional<std::string> text = ReadIniFile(file);
  if (!text) return std::nullopt;
  return FindRegistryValue(*text, keyPath, valueName);
}

std::optional<RegistryValues> ReadRegistryValues(RegistryRoot root, std::u16string_view keyPath) {
  if (FindOdbcKey(keyPath)) return std::nullopt;
  const std::string file = RegistryFileOf(root);
  if (file.empty()) return std::nullopt;
  const std::optional<std::string> text = ReadIniFile(file);
  if (!text) return std::nullopt;
  RegistryValues values = ListRegistryValues(*text, keyPath);
  if (values.empty()) return std::nullopt;
  return values;
}

}  // namespace ovdb::platform
