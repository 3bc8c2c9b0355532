/*
 * Writes values through ScopedRegistry and reads them back with the platform's registry functions.
 * The fixture must be alive while its values are read, and one test checks that they are gone once
 * it ends. The helpers wrap the expected text or number in the same optional that a read returns,
 * so value, type and absence are compared in one step. The last test has several threads read both
 * roots at once.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>
#include <vector>

#include "platform/testing/registry_fixture.h"

namespace ovdb::platform {
namespace {

using testing::ScopedRegistry;

constexpr std::u16string_view kKey = u"Software\\Telvaro\\10.5\\Oravex Reports\\Database\\ODBC";

std::optional<RegistryValue> Text(std::u16string_view text) {
  return RegistryValue(std::u16string(text));
}

// A number and a text with the same digits are different values, so comparing with this also
// checks the stored type.
std::optional<RegistryValue> Number(uint32_t number) {
  return RegistryValue(number);
}

TEST(Registry, ReadsTextAndNumbersFromEachRootSeparately) {
  ScopedRegistry registry;
  registry.Set(RegistryRoot::CurrentUser, kKey, u"ReuseEnvDrvNames", u"sqlsrv32.dll, psqlodbcw.so");
  registry.Set(RegistryRoot::LocalMachine, kKey, u"ODBC Behavior", uint32_t{0x407});

  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"ReuseEnvDrvNames"),
            Text(u"sqlsrv32.dll, psqlodbcw.so"));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, u"ODBC Behavior"), Number(0x407));
  // Each value was written to one root only, and the other root must answer nothing.
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, u"ReuseEnvDrvNames"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"ODBC Behavior"), std::nullopt);
}

TEST(Registry, IgnoresCaseAndATrailingSeparator) {
  ScopedRegistry registry;
  registry.Set(RegistryRoot::CurrentUser, kKey, u"AccessMode", uint32_t{1});
  // The largest 32-bit number shows that the value is not cut short or taken as signed.
  registry.Set(RegistryRoot::CurrentUser, u"Software\\Telvaro\\10.5\\Lanugage Options", u"UILangLocale",
               uint32_t{0xFFFFFFFF});

  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser,
                              u"SOFTWARE\\telvaro\\10.5\\ORAVEX reports\\database\\odbc\\", u"accessmode"),
            Number(1));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, u"Software\\Telvaro\\10.5\\Lanugage Options\\",
                              u"UILANGLOCALE"),
            Number(0xFFFFFFFF));
}

TEST(Registry, KeepsTextAsWrittenAndLetsASecondWriteReplaceTheFirst) {
  ScopedRegistry registry;
  // The percent signs would name an environment variable if the text were expanded; it has to come
  // back untouched.
  registry.Set(RegistryRoot::CurrentUser, kKey, u"DummyTableForConstExpression", u"%TEMP%\\dual \u00E9");
  registry.Set(RegistryRoot::CurrentUser, kKey, u"AutoCommit", uint32_t{1});
  // The name differs in case and the new value is text where the old one was a number. The read
  // below must give the text 0, so both the value and its type are replaced.
  registry.Set(RegistryRoot::CurrentUser, kKey, u"autocommit", u"0");

  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"DummyTableForConstExpression"),
            Text(u"%TEMP%\\dual \u00E9"));
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"AutoCommit"), Text(u"0"));
}

TEST(Registry, AnswersNothingForAMissingKeyOrValue) {
  ScopedRegistry registry;
  // Asked before anything is written, so here the key itself is missing. Further down the key
  // exists and only the value is missing.
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"AccessMode"), std::nullopt);
  registry.Set(RegistryRoot::CurrentUser, kKey, u"AccessMode", uint32_t{1});

  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"IsolationLevel"), std::nullopt);
  // This is a parent of the key that holds AccessMode, and values are not found through a parent.
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, u"Software\\Telvaro\\10.5", u"AccessMode"),
            std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, u"Software\\Nobody", u"AccessMode"), std::nullopt);
}

TEST(Registry, ForgetsTheTestsValuesWhenTheFixtureEnds) {
  {
    // The inner block ends the fixture's life before the reads that follow it.
    ScopedRegistry registry;
    registry.Set(RegistryRoot::CurrentUser, kKey, u"ThreadSafeDrivers", u"sqlsrv32.dll");
    registry.Set(RegistryRoot::LocalMachine, kKey, u"ThreadSafeDrivers", u"sqlsrv32.dll");
  }
  // Neither the real registry nor the next test sees them.
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"ThreadSafeDrivers"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::LocalMachine, kKey, u"ThreadSafeDrivers"), std::nullopt);
  // A new fixture must start out empty too, not bring back what an earlier one stored.
  ScopedRegistry fresh;
  EXPECT_EQ(ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"ThreadSafeDrivers"), std::nullopt);
}

TEST(Registry, ListsTheValuesOfAKey) {
  ScopedRegistry registry;
  registry.Set(RegistryRoot::CurrentUser, kKey, u"First", u"one");
  registry.Set(RegistryRoot::CurrentUser, kKey, u"Second", uint32_t{2});

  const std::optional<RegistryValues> values = ReadRegistryValues(RegistryRoot::CurrentUser, kKey);
  ASSERT_TRUE(values);
  // Sorted by name first, so the test does not depend on the order in which the values are listed.
  const std::map<std::u16string, RegistryValue> byName(values->begin(), values->end());
  const std::map<std::u16string, RegistryValue> expected{{u"First", std::u16string(u"one")},
                                                         {u"Second", uint32_t{2}}};
  // Counted on the list itself, since the map would hide a name that was listed twice.
  EXPECT_EQ(values->size(), 2u);
  EXPECT_TRUE(byName == expected);
  // A key that does not exist gives nullopt, not an empty list.
  EXPECT_EQ(ReadRegistryValues(RegistryRoot::LocalMachine, kKey), std::nullopt);
}

TEST(Registry, ServesReadersOnSeveralThreads) {
  ScopedRegistry registry;
  registry.Set(RegistryRoot::CurrentUser, kKey, u"AccessMode", uint32_t{2});
  registry.Set(RegistryRoot::LocalMachine, kKey, u"TreatMemoAsString", u"XML");

  // Each thread has its own counter and touches no other, so no lock is needed. Failures are
  // counted here and checked once, after the threads have ended.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> readers;
  for (size_t t = 0; t < wrong.size(); ++t) {
    readers.emplace_back([&wrong, t] {
      for (int i = 0; i < 200; ++i) {
        // Every thread reads both roots in turn, so reads of different roots and types overlap.
        if (ReadRegistryValue(RegistryRoot::CurrentUser, kKey, u"AccessMode") != Number(2)) ++wrong[t];
        if (ReadRegistryValue(RegistryRoot::LocalMachine, kKey, u"TreatMemoAsString") != Text(u"XML"))
          ++wrong[t];
      }
    });
  }
  // Joining first makes the counters complete and safe to read on this thread.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

}  // namespace
}  // namespace ovdb::platform
