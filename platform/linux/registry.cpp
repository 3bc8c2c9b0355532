#include "platform/registry.h"

#include <fstream>
#include <sstream>

#include "platform/linux/registry_file.h"

namespace ovdb::platform {

// The file is small and read whole on every call, so that a change shows at once and threads
// share no state.
std::optional<RegistryValue> ReadRegistryValue(RegistryRoot root, std::u16string_view keyPath,
                                               std::u16string_view valueName) {
  const std::string file = RegistryFileOf(root);
  if (file.empty()) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return FindRegistryValue(text.view(), keyPath, valueName);
}

}  // namespace ovdb::platform
