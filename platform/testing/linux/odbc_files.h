// Test support: unixODBC's files for the ODBC keys that a ScopedRegistry sets (see
// registry_fixture.h).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace ovdb::platform::testing {

// The odbc.ini of each root and the odbcinst.ini of one fixture's lifetime.
class ScopedOdbcFiles {
 public:
  ScopedOdbcFiles();
  ScopedOdbcFiles(const ScopedOdbcFiles&) = delete;
  ScopedOdbcFiles& operator=(const ScopedOdbcFiles&) = delete;
  // Leaves the files empty.
  ~ScopedOdbcFiles();

  // Writes a value of an ODBC key as unixODBC keeps it, and makes unixODBC read it at once.
  void Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
           const RegistryValue& value);

 private:
  struct Entry {
    std::string file;
    std::string section;
    std::string key;
    std::string text;
  };
  void Write() const;

  std::vector<Entry> entries_;
};

}  // namespace ovdb::platform::testing
