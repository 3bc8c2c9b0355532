/*
 * Passes small lambdas that throw or return to Guarded and GuardedWithoutChain, and checks the
 * result each outcome becomes. The first argument is the code for a failure of the driver; lack of
 * memory has a code of its own in both, and a result that the work returns passes through
 * unchanged. Guarded can also hand out the error as a chain, which the caller then owns.
 */
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/src/error_chain.h"

namespace ovdb {
namespace {

// One diagnostic. Its state and message come back joined by a colon in the chain's text, without
// the number 7.
CErrorList DriverFailure() {
  return {{{u"28000", u"password authentication failed", 7, true}}};
}

TEST(Guarded, TurnsEachKindOfFailureIntoItsResult) {
  DbErrorInfo* chain = nullptr;
  EXPECT_EQ(Guarded(DbErr_LogonFailed, u"en", &chain, [] { throw DriverFailure(); }),
            static_cast<DbResult>(DbErr_LogonFailed));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->code, static_cast<uint32_t>(DbErr_LogonFailed));
  EXPECT_EQ(std::u16string(chain->text), u"28000:password authentication failed");
  const ErrorChain released(chain);

  // A null chain pointer is allowed and changes nothing about the answered code.
  EXPECT_EQ(Guarded(DbErr_LogonFailed, u"en", nullptr, [] { throw DriverFailure(); }),
            static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { throw std::bad_alloc(); }),
            static_cast<DbResult>(DbErr_OutOfMemory));
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { throw std::runtime_error("?"); }),
            static_cast<DbResult>(DbErr_Unexpected));
  // A returned code is not replaced by the failure code, even though it is no success.
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { return DbErr_EndOfData; }),
            static_cast<DbResult>(DbErr_EndOfData));
}

// The dialog's exports hand out no chain: whatever the driver reports, even an internal error that
// would map to a code of its own, answers the failure code; only running out of memory is told apart.
TEST(GuardedWithoutChain, AnswersTheFailureCodeForEveryDriverFailureButMemory) {
  struct Case {
    const char* what;
    // Each row calls the template with a lambda of a different type. Lambdas without captures
    // convert to this one pointer type, so they fit in one table.
    DbResult (*run)();
    DbResult result;
  };
  // The two internal errors are made by the same function and differ in their text id alone, yet
  // only NotEnoughMemory answers DbErr_OutOfMemory.
  const Case cases[] = {
      {"driver's diagnostics",
       [] { return GuardedWithoutChain(DbErr_DatabaseFailure, [] { throw DriverFailure(); }); },
       DbErr_DatabaseFailure},
      {"internal error with a code of its own",
       [] {
         return GuardedWithoutChain(DbErr_DatabaseFailure,
                                    [] { throw MakeInternalError(Text::NoDsnInConnectionString); });
       },
       DbErr_DatabaseFailure},
      {"internal out of memory",
       [] {
         return GuardedWithoutChain(DbErr_DatabaseFailure,
                                    [] { throw MakeInternalError(Text::NotEnoughMemory); });
       },
       DbErr_OutOfMemory},
      {"std::bad_alloc",
       [] { return GuardedWithoutChain(DbErr_DatabaseFailure, [] { throw std::bad_alloc(); }); },
       DbErr_OutOfMemory},
      {"the work's own result",
       [] { return GuardedWithoutChain(DbErr_DatabaseFailure, [] { return DbErr_LogonFailed; }); },
       DbErr_LogonFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), c.result);
  }
}

}  // namespace
}  // namespace ovdb
