/*
 * Starts and stops the driver and watches the state that the whole process shares: the host mode,
 * read by GetInitMode, and the texts, probed by TextsAvailable. Starts are counted, so a test has
 * to balance each one with a DbTerminate, or the texts would still be there for the next test.
 */
#include "dbdll/odbc/exports/process_state.h"

#include <gtest/gtest.h>

#include <string>

#include "ovdb/ovdb.h"
#include "tests/support/allocation_failure.h"

namespace ovdb {
namespace {

// Members not set here are zero. The search path is a literal, so the record can be returned by
// value without a dangling pointer.
DbInitInfo InitInfo(uint32_t hostMode) {
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  info.hostMode = hostMode;
  info.queryBuilderSearchPath = const_cast<DbChar*>(u"%OVDB_HOME%;lib");
  return info;
}

// Only the result matters; the name is freed unread and is still null if the fetch set nothing.
bool TextsAvailable() {
  DbChar* name = nullptr;
  const DbResult result = DbFetchDatabaseType(nullptr, &name, nullptr);
  DbFreeString(name);
  return result == DbErr_NoError;
}

TEST(ProcessState, TheLatestStartDecidesTheHostKindAndStopsKeepIt) {
  const DbInitInfo dialogs = InitInfo(HostKind_MayShowDialogs);
  const DbInitInfo impersonating = InitInfo(HostKind_ImpersonatesUser);
  ASSERT_EQ(DbInitialize(&impersonating, u"en"), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(GetInitMode(), static_cast<uint32_t>(HostKind_ImpersonatesUser));
  ASSERT_EQ(DbInitialize(&dialogs, u"en"), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(GetInitMode(), static_cast<uint32_t>(HostKind_MayShowDialogs));
  // Two starts need two stops. Afterwards the texts are gone, while the mode of the latest start
  // remains.
  DbTerminate();
  DbTerminate();
  EXPECT_EQ(GetInitMode(), static_cast<uint32_t>(HostKind_MayShowDialogs));
  EXPECT_FALSE(TextsAvailable());
}

// Without memory a start answers 10 and still counts, so the host's DbTerminate that balances it
// releases whatever was built.
TEST(ProcessState, StartWithoutMemoryAnswersOutOfMemoryAndIsBalancedByAStop) {
  const DbInitInfo info = InitInfo(HostKind_MayShowDialogs);
  const auto [result, failedRuns] = testing::RunUntilAllocationsSuffice([&] {
    const DbResult answer = DbInitialize(&info, u"en");
    // The exception tells the helper to try again with more memory. DbTerminate has to come first,
    // because the failed start counts too.
    if (answer == DbErr_OutOfMemory) {
      DbTerminate();
      throw std::bad_alloc();
    }
    return answer;
  });
  EXPECT_EQ(result, static_cast<DbResult>(DbErr_NoError));
  EXPECT_GT(failedRuns, 0u);
  EXPECT_TRUE(TextsAvailable());
  // One stop is enough for the start that succeeded. Had a failed round been left unbalanced, the
  // texts would outlive it.
  DbTerminate();
  EXPECT_FALSE(TextsAvailable());
}

TEST(ProcessState, DatabaseTypeWithoutMemoryAnswersOutOfMemoryAndNoText) {
  const DbInitInfo info = InitInfo(HostKind_MayShowDialogs);
  ASSERT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  const auto [name, failedRuns] = testing::RunUntilAllocationsSuffice([&] {
    DbChar* text = nullptr;
    // The export reports lack of memory as a code, which is turned into the exception that the
    // helper repeats on.
    if (DbFetchDatabaseType(u"en", &text, nullptr) == DbErr_OutOfMemory) {
      EXPECT_EQ(text, nullptr);
      throw std::bad_alloc();
    }
    return text;
  });
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(std::u16string(name), u"ODBC (RDO)");
  EXPECT_GT(failedRuns, 0u);
  DbFreeString(name);
  DbTerminate();
}

}  // namespace
}  // namespace ovdb
