/*
 * Exercises the driver's start and stop calls as a host makes them, taking a readable display text
 * as the sign that the driver is running. Starts are counted: the texts stay until as many stops
 * as successful starts have been made, across threads too. The probe copies the text it fetches
 * and frees the driver's string. The driver's state is shared by the whole process, so a test that
 * returns between its start and its stop makes the next fixture test fail in set-up.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ovdb/ovdb.h"

namespace {

// Empty braces zero the fields not set here, so none reaches the driver uninitialised.
DbInitInfo InitInfo(uint32_t hostMode = 1) {
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  info.hostMode = hostMode;
  return info;
}

// The database type's display name as the driver answers it, or the failing result.
struct DatabaseType {
  DbResult result;
  std::u16string name;
};

DatabaseType FetchDatabaseType() {
  DbChar* name = nullptr;
  const DbResult result = DbFetchDatabaseType(u"en", &name, nullptr);
  // Copied before the driver's string is freed below; null becomes an empty name, because
  // constructing a string from a null pointer is undefined.
  DatabaseType answer{result, name ? std::u16string(name) : std::u16string()};
  if (result != DbErr_NoError) {
    EXPECT_EQ(name, nullptr);
  }
  EXPECT_EQ(DbFreeString(name), static_cast<DbResult>(DbErr_NoError));
  return answer;
}

bool TextsAvailable() {
  const DatabaseType type = FetchDatabaseType();
  if (type.result == DbErr_NoError) {
    EXPECT_EQ(type.name, u"ODBC (RDO)");
  }
  return type.result == DbErr_NoError;
}

// Every test leaves the driver stopped, as it found it.
class Startup : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(TextsAvailable()) << "the driver was left started"; }
};

TEST_F(Startup, NestedStartsNeedAsManyStops) {
  const DbInitInfo info = InitInfo();
  ASSERT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  ASSERT_EQ(DbInitialize(&info, u"de"), static_cast<DbResult>(DbErr_NoError));
  EXPECT_TRUE(TextsAvailable());
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  EXPECT_TRUE(TextsAvailable());
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  EXPECT_FALSE(TextsAvailable());
}

TEST_F(Startup, StopWithoutStartChangesNothing) {
  // If these stops drove a count to -2, the start below would only reach -1 and load nothing.
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  const DbInitInfo info = InitInfo();
  ASSERT_EQ(DbInitialize(&info, nullptr), static_cast<DbResult>(DbErr_NoError));
  EXPECT_TRUE(TextsAvailable());
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  EXPECT_FALSE(TextsAvailable());
}

TEST_F(Startup, NullRecordIsRefusedAndNotCounted) {
  EXPECT_EQ(DbInitialize(nullptr, u"en"), static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_FALSE(TextsAvailable());
  const DbInitInfo info = InitInfo();
  ASSERT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  // One stop must suffice: had the refused call counted, a start would still be outstanding here.
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  EXPECT_FALSE(TextsAvailable());
}

TEST_F(Startup, ConcurrentStartsAndStopsBalance) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    // t is copied because the loop goes on changing it; failures is shared between the threads and
    // therefore atomic.
    threads.emplace_back([&, t] {
      const DbInitInfo info = InitInfo(static_cast<uint32_t>(t % 3));
      for (int round = 0; round < kRounds; ++round) {
        if (DbInitialize(&info, u"en") != DbErr_NoError) ++failures;
        // This thread's own start keeps the texts loaded, whatever the others do.
        DbChar* name = nullptr;
        if (DbFetchDatabaseType(u"en", &name, nullptr) != DbErr_NoError || !name ||
            std::u16string(name) != u"ODBC (RDO)") {
          ++failures;
        }
        DbFreeString(name);
        if (DbTerminate() != DbErr_NoError) ++failures;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
  // 8 threads of 200 rounds make 1600 starts and 1600 stops, so none is left outstanding.
  EXPECT_FALSE(TextsAvailable());
}

TEST(DatabaseType, NeedsAnOutPointerAndAStartedDriver) {
  // Refused as a bad argument although the driver is stopped, so the pointer is checked before the
  // state.
  EXPECT_EQ(DbFetchDatabaseType(u"en", nullptr, nullptr), static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(FetchDatabaseType().result, static_cast<DbResult>(DbErr_Unexpected));

  const DbInitInfo info = InitInfo();
  ASSERT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  const DatabaseType type = FetchDatabaseType();
  EXPECT_EQ(type.result, static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(type.name, u"ODBC (RDO)");
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
}

// Returns an array made with new[], terminator included, whose ownership passes to the error
// chain.
DbChar* HostText(const std::u16string& text) {
  auto* copy = new DbChar[text.size() + 1];
  std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(DbChar));
  return copy;
}

TEST(ErrorInfo, FreeAcceptsNullAndReleasesAWholeChain) {
  EXPECT_EQ(DbFreeErrorInfo(nullptr), static_cast<DbResult>(DbErr_NoError));
  // A chain laid out as the driver hands it over: nodes made with new, texts as arrays.
  auto* last = new DbErrorInfo{nullptr, DbErr_DatabaseFailure, nullptr};
  // Built from the tail, since each node takes its successor; the last node has no text, so a null
  // text is covered.
  auto* middle = new DbErrorInfo{last, DbErr_DatabaseFailure, HostText(u"01000:second")};
  auto* head = new DbErrorInfo{middle, DbErr_LogonFailed, HostText(u"08001:first")};
  EXPECT_EQ(DbFreeErrorInfo(head), static_cast<DbResult>(DbErr_NoError));
}

}  // namespace
