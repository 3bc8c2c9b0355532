// Test support only (linked into test programs, never into the driver).
//
// A ScopedRegistry gives one test a registry of its own: while it lives, ReadRegistryValue sees
// both roots empty except for the values that the test sets; afterwards the former registry is
// back. Several test programs may run at the same time; within one program use one fixture at a
// time. Typical use:
//
//   ovdb::platform::testing::ScopedRegistry registry;
//   registry.Set(RegistryRoot::CurrentUser, u"Software\\Vendor\\Product", u"Level", uint32_t{3});
//
// Linux: two fresh INI files in a new temporary directory, named by OVDB_USER_REGISTRY and
// OVDB_MACHINE_REGISTRY for the fixture's lifetime. Windows: HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE are redirected, for this process only, to two new keys under the user's
// "Software\ovdb-tests" key, which are deleted at the end.
//
// ODBC's keys ("Software\ODBC\ODBC.INI\<data source>", "Software\ODBC\ODBCINST.INI\<driver>" and
// "Software\ODBC\ODBC.INI\ODBC File DSN" with "DefaultDSNDir") are set the same way on both systems.
// On Linux they go to unixODBC's files: an odbc.ini for each root and an odbcinst.ini, in a
// temporary folder that ODBCSYSINI and ODBCINI name. unixODBC reads ODBCSYSINI once per process,
// so from the first ODBC key a test sets, the whole test program sees only the drivers and data
// sources that its tests set, and none outside a fixture's lifetime. A program that also connects
// through installed drivers sets their "Driver" under ODBCINST.INI itself. On Linux ODBC's values
// are text, and drivers belong to the machine's root.
#pragma once

#include <memory>
#include <string_view>

#include "platform/registry.h"

namespace ovdb::platform::testing {

class ScopedRegistry {
 public:
  ScopedRegistry();
  ScopedRegistry(const ScopedRegistry&) = delete;
  ScopedRegistry& operator=(const ScopedRegistry&) = delete;
  ~ScopedRegistry();

  // Writes the value, creating the key; a value of the same name is replaced.
  void Set(RegistryRoot root, std::u16string_view keyPath, std::u16string_view name,
           const RegistryValue& value);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace ovdb::platform::testing
