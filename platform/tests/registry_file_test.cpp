// How the INI files that stand in for the registry on Linux are found and read.
#ifndef _WIN32

#include "platform/linux/registry_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testing/registry_fixture.h"

namespace ovdb::platform {
namespace {

// Mixes what a hand-written file may hold: a UTF-8 mark, both kinds of line end, a backslash at
// the end of a heading, comments and a repeated name. The literal is broken after the C3 A7 bytes
// because the a of the next letters would otherwise be read as another hexadecimal digit.
constexpr std::string_view kIni =
    "\xEF\xBB\xBF; written by hand\n"
    "[Software\\Telvaro\\10.5\\Oravex Reports\\Database\\ODBC\\]\r\n"
    "  ODBC Behavior = dword:00000002 \r\n"
    "AccessMode=DWORD:1\n"
    "IsolationLevel=dword:\n"
    "AutoCommit=dword:100000000\n"
    "ThreadSafeDrivers=dword:12g4\n"
    "# a comment\n"
    "ReuseEnvDrvNames= sqlsrv32.dll , psqlodbcw.so\n"
    "DummyTableForConstExpression=\n"
    "NoSQLConnectDrivers=a=b\n"
    "Language=Fran\xC3\xA7"
    "ais\n"
    "ODBC Behavior=dword:00000003\n"
    "[Software\\Other] # another key\n"
    "AccessMode=dword:00000005\n";

// Differs from the heading in case and lacks its last backslash, so every lookup with it also
// tests how keys are matched.
constexpr std::u16string_view kKey = u"software\\telvaro\\10.5\\oravex reports\\database\\odbc";

struct Case {
  const char16_t* name;
  std::optional<RegistryValue> expected;
};

TEST(RegistryFile, ReadsTextAndHexadecimalNumbers) {
  // The word dword may be in either case and needs no leading zeros. One wrong digit spoils the
  // whole number: 12g4 gives nothing, not 0x12. Text keeps its inner spaces and any further equals
  // sign, as in a=b.
  const Case cases[] = {
      {u"odbc behavior", RegistryValue(uint32_t{2})},  // the first of two counts
      {u"AccessMode", RegistryValue(uint32_t{1})},
      {u"IsolationLevel", std::nullopt},  // a number without digits
      {u"AutoCommit", std::nullopt},      // more than 32 bits
      {u"ThreadSafeDrivers", std::nullopt},
      {u"ReuseEnvDrvNames", RegistryValue(u"sqlsrv32.dll , psqlodbcw.so")},
      {u"DummyTableForConstExpression", RegistryValue(u"")},
      {u"NoSQLConnectDrivers", RegistryValue(u"a=b")},
      {u"Language", RegistryValue(u"Fran\u00E7ais")},
      {u"a comment", std::nullopt},
  };
  for (const Case& c : cases) {
    // Only the first four characters go into the message, so each name in the table must have at
    // least four.
    EXPECT_EQ(FindRegistryValue(kIni, kKey, c.name), c.expected) << std::string(c.name, c.name + 4);
  }
  EXPECT_EQ(FindRegistryValue(kIni, u"Software\\Other", u"AccessMode"), RegistryValue(uint32_t{5}));
  // A key does not answer for the keys below it.
  EXPECT_EQ(FindRegistryValue(kIni, u"Software", u"AccessMode"), std::nullopt);
}

// Sets or clears environment variables for one test.
class Environment {
 public:
  // Each former value is copied before it is overwritten, since the pointer from getenv may not
  // outlive the change. A null value in the list clears the variable.
  Environment(std::initializer_list<std::pair<const char*, const char*>> variables) {
    for (const auto& [name, value] : variables) {
      const char* former = std::getenv(name);
      saved_.push_back({name, former ? std::optional<std::string>(former) : std::nullopt});
      value ? setenv(name, value, 1) : unsetenv(name);
    }
  }
  // A variable that was unset before is cleared again, not left empty. Values are put back in the
  // order they were saved, so a name should appear only once in a list.
  ~Environment() {
    for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
  }

 private:
  // The names are kept as bare pointers and must outlive this object, as string literals do.
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(RegistryFile, FindsEachRootsFileThroughTheEnvironment) {
  {
    Environment env{{"OVDB_USER_REGISTRY", "/srv/user.ini"}, {"OVDB_MACHINE_REGISTRY", "/srv/machine.ini"}};
    EXPECT_EQ(RegistryFileOf(RegistryRoot::CurrentUser), "/srv/user.ini");
    EXPECT_EQ(RegistryFileOf(RegistryRoot::LocalMachine), "/srv/machine.ini");
  }
  {
    // Without its own variable the user file is looked for under XDG_CONFIG_HOME, whereas the
    // machine file has a fixed place that this variable does not move.
    Environment env{{"OVDB_USER_REGISTRY", nullptr},
                    {"OVDB_MACHINE_REGISTRY", nullptr},
                    {"XDG_CONFIG_HOME", "/home/ann/cfg"}};
    EXPECT_EQ(RegistryFileOf(RegistryRoot::CurrentUser), "/home/ann/cfg/ovdb/registry.ini");
    EXPECT_EQ(RegistryFileOf(RegistryRoot::LocalMachine), "/etc/ovdb/registry.ini");
  }
  {
    // An empty variable counts as unset, so the search goes on to HOME and its .config directory.
    Environment env{{"OVDB_USER_REGISTRY", ""}, {"XDG_CONFIG_HOME", nullptr}, {"HOME", "/home/ann"}};
    EXPECT_EQ(RegistryFileOf(RegistryRoot::CurrentUser), "/home/ann/.config/ovdb/registry.ini");
  }
}

TEST(RegistryFile, AMissingFileIsAnEmptyRegistry) {
  testing::ScopedRegistry registry;
  const std::string missing =
      (std::filesystem::temp_directory_path() / "ovdb-no-such-dir" / "registry.ini").string();
  // Declared after the fixture, so it is destroyed first and the variable has its former value
  // again when the fixture ends.
  Environment env{{"OVDB_USER_REGISTRY", missing.c_str()}};
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"AccessMode"), std::nullopt);
}

}  // namespace
}  // namespace ovdb::platform

#endif
