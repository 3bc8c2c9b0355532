// A host that loads the driver for each report and unloads it after: every cycle works, and the
// cycles leave nothing behind. In the sanitizer build the leak checker sees what a cycle leaks;
// elsewhere the process's memory must not grow with the cycles. Its threads must not grow anywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/testing/process_usage.h"
#include "platform/utf.h"
#include "tests/library_reload/loaded_driver.h"
#include "tests/support/test_databases.h"

namespace ovdb {
namespace {

using library_testing::Driver;
using library_testing::DriverManagerHeld;
using library_testing::DsnLogon;

constexpr int kWarmUpCycles = 5;
constexpr int kMeasuredCycles = 25;
// What the process may gain over all measured cycles: the allocators' and the loader's caches,
// far less than one copy of the driver.
constexpr uint64_t kMemoryAllowance = uint64_t{4} * 1024 * 1024;

std::u16string LibraryPath() {
  const std::u16string program = platform::ModuleFileName(nullptr);
  return program.substr(0, program.rfind(platform::PathSeparator()) + 1) + u"ovdb_odbc.dll";
}

// Starts the driver, logs on to SQLite, reads "SELECT 42" and stops again.
void RunReport(const Driver& driver, const DsnLogon& logon) {
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  ASSERT_EQ(driver.initialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  DbServerHandle* server = nullptr;
  DbLogonInfo* completed = nullptr;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(driver.logon(logon.get(), &completed, nullptr, nullptr, u"en", &server, &errors),
            static_cast<DbResult>(DbErr_NoError));
  if (server) {
    EXPECT_EQ(driver.FirstText(server, u"SELECT 'forty-two'"), u"forty-two");
  }
  EXPECT_EQ(driver.logoff(server, nullptr), static_cast<DbResult>(DbErr_NoError));
  driver.freeLogon(completed);
  driver.freeErrors(errors);
  EXPECT_EQ(driver.terminate(), static_cast<DbResult>(DbErr_NoError));
}

void RunCycle(const DsnLogon& logon) {
  const platform::LoadedLibrary library(LibraryPath());
  ASSERT_TRUE(library) << platform::Utf16ToUtf8(LibraryPath()) << " does not load";
  const Driver driver(library);
  ASSERT_TRUE(driver.Complete());
  RunReport(driver, logon);
}

TEST(LibraryReload, EachCycleWorksAndTheProcessDoesNotGrow) {
  ASSERT_TRUE(DriverManagerHeld());
  const DsnLogon logon(platform::Utf8ToUtf16(testing::DatabaseSetting("OVDB_TEST_SQLITE_DSN")));
  for (int cycle = 0; cycle < kWarmUpCycles; ++cycle) {
    RunCycle(logon);
    if (HasFailure()) return;
  }
  const uint64_t memory = platform::testing::ProcessMemoryBytes();
  const uint32_t threads = platform::testing::ProcessThreadCount();
  ASSERT_NE(memory, 0u);
  ASSERT_NE(threads, 0u);
  for (int cycle = 0; cycle < kMeasuredCycles; ++cycle) {
    RunCycle(logon);
    if (HasFailure()) return;
  }
  EXPECT_LE(platform::testing::ProcessThreadCount(), threads);
  const uint64_t grown = platform::testing::ProcessMemoryBytes();
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer keeps freed memory back and maps shadow memory for each load; its leak checker
  // judges this build at exit instead.
  static_cast<void>(grown);
#else
  EXPECT_LT(grown, memory + kMemoryAllowance) << "from " << memory << " to " << grown << " bytes";
#endif
}

}  // namespace
}  // namespace ovdb
