#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/src/error_chain.h"

namespace ovdb {
namespace {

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

  EXPECT_EQ(Guarded(DbErr_LogonFailed, u"en", nullptr, [] { throw DriverFailure(); }),
            static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { throw std::bad_alloc(); }),
            static_cast<DbResult>(DbErr_OutOfMemory));
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { throw std::runtime_error("?"); }),
            static_cast<DbResult>(DbErr_Unexpected));
  EXPECT_EQ(Guarded(DbErr_DatabaseFailure, u"en", nullptr, [] { return DbErr_EndOfData; }),
            static_cast<DbResult>(DbErr_EndOfData));
}

}  // namespace
}  // namespace ovdb
