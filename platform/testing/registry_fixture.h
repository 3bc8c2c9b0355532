// Test support only: writes registry values for a test and removes them again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace ovdb::platform::testing {

// Gives a test a registry of its own: on Linux fresh INI files named by the environment, on
// Windows the keys that the test writes, deleted when the fixture ends.
class ScopedRegistry {
 public:
  ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;
  ~ScopedRegistry();

  void Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
           const RegistryValue& value);

 private:
  struct Written {
    RegistryRoot root;
    std::u16string keyPath;
  };
  std::vector<Written> written_;
  std::string directory_;
};

}  // namespace ovdb::platform::testing
