/*
 * Checks the library's access to the registry, to environment variables and to the system's error
 * texts. The registry test stores its values through ScopedRegistry and reads them back through
 * Registry.
 */
#include <gtest/gtest.h>

#include "platform/testing/registry_fixture.h"
#include "tests/runtime/scoped_variable.h"
#include "tqlib/tqlib.h"

namespace {

using namespace TQLib201;
using ovdb::platform::RegistryRoot;

TEST(Registry, ReadsTextAndNumbersOnlyAsTheirOwnKind) {
  ovdb::platform::testing::ScopedRegistry registry;
  registry.Set(RegistryRoot::LocalMachine, u"Software\\Quillmont\\Test", u"Text",
               std::u16string(u"C:\\Common\\"));
  registry.Set(RegistryRoot::LocalMachine, u"Software\\Quillmont\\Test", u"Number", uint32_t{1031});

  // The trailing backslash here and the lower-case value name below must make no difference.
  const Registry key(RegistryRoot::LocalMachine, u"Software\\Quillmont\\Test\\");
  EXPECT_EQ(key.ReadValue(u"text"), u"C:\\Common\\");
  EXPECT_EQ(key.ReadNumber(u"Number"), 1031u);
  // A value of the other kind counts as missing and is not converted: 1031 does not become the
  // text "1031".
  EXPECT_EQ(key.ReadValue(u"Number"), u"");
  EXPECT_FALSE(key.ReadNumber(u"Text").has_value());
  EXPECT_EQ(key.ReadValue(u"Missing"), u"");
  // The same key under the other root is not consulted.
  EXPECT_EQ(Registry(RegistryRoot::CurrentUser, u"Software\\Quillmont\\Test").ReadValue(u"Text"), u"");
}

TEST(SEnv, GivesTheValueOrEmpty) {
  const ScopedVariable variable("OVDB_TEST_SENV", "C:\\Reports");
  EXPECT_EQ(SEnv::GetEnv(u"OVDB_TEST_SENV"), u"C:\\Reports");
  EXPECT_EQ(SEnv::GetEnv(u"OVDB_TEST_SENV_UNSET"), u"");
}

TEST(GetWin32Error, DescribesACodeOnOneLine) {
  const SWCharString text = GetWin32Error(5);
  // Calling back() on an empty string is undefined, so the test has to stop here if there is no
  // text.
  ASSERT_FALSE(text.empty());
  EXPECT_NE(text.back(), u'\n');
  EXPECT_NE(text.back(), u'\r');
}

}  // namespace
