// A logon that adopts an ODBC connection the host opened itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dbdll/odbc/api/odbc_headers.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// The host's own connection to the SQLite database, opened and closed without the driver.
class HostConnection {
 public:
  HostConnection() {
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_)));
    EXPECT_TRUE(SQL_SUCCEEDED(
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0)));
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_)));
    std::u16string text = u"DSN=" + Setting16("OVDB_TEST_SQLITE_DSN");
    SQLSMALLINT length = 0;
    // Wine's driver manager has the wide calls only.
    EXPECT_TRUE(SQL_SUCCEEDED(SQLDriverConnectW(dbc_, nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
                                                SQL_NTS, nullptr, 0, &length, SQL_DRIVER_NOPROMPT)));
  }
  HostConnection(const HostConnection&) = delete;
  HostConnection& operator=(const HostConnection&) = delete;
  ~HostConnection() {
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
  }

  int64_t Value() const { return static_cast<int64_t>(reinterpret_cast<intptr_t>(dbc_)); }

  // The connection still answers, so nobody closed it behind the host's back.
  bool IsOpen() const {
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    return SQL_SUCCEEDED(SQLGetInfoW(dbc_, SQL_DBMS_NAME, name, sizeof name, &length));
  }

 private:
  SQLHENV env_ = SQL_NULL_HENV;
  SQLHDBC dbc_ = SQL_NULL_HDBC;
};

TEST(AdoptedHandle, SixtyFourBitHandleIsAdoptedAndLeftOpen) {
  const StartedDriver driver;
  HostConnection host;
  ASSERT_TRUE(host.IsOpen());
  {
    HostLogon logon;
    logon.Int64(u"Connection Handle", host.Value()).Text(u"DSN", u"ignored");
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    ASSERT_NE(answer.server, nullptr);
    EXPECT_EQ(answer.completed, nullptr);
    EXPECT_TRUE(ServerName(answer.server).has_value());
  }
  EXPECT_TRUE(host.IsOpen());
}

// A value that is not a connection handle of the process is refused rather than handed to the driver
// manager, which on some systems reads through it unchecked: no handle, no completed logon.
TEST(AdoptedHandle, ValuesThatAreNoHandleAreRefused) {
  const StartedDriver driver;
  HostLogon text;
  text.Text(u"Connection Handle", u"12345678");
  HostLogon zero;
  zero.Int32(u"Connection Handle", 0);
  HostLogon small;
  small.Int32(u"Connection Handle", 12345);
  HostLogon minusOne;
  minusOne.Int32(u"Connection Handle", -1);
  HostLogon wideMinusOne;
  wideMinusOne.Int64(u"Connection Handle", -1);
  // Handles are allocated whole, so an odd address is none of them.
  HostConnection host;
  HostLogon misaligned;
  misaligned.Int64(u"Connection Handle", host.Value() + 1);
  for (const HostLogon* logon : {&text, &zero, &small, &minusOne, &wideMinusOne, &misaligned}) {
    const LogonAnswer answer = LogOn(logon->get());
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_InvalidArgument));
    EXPECT_EQ(answer.server, nullptr);
    EXPECT_EQ(answer.completed, nullptr);
  }
  EXPECT_TRUE(host.IsOpen());
}

}  // namespace
}  // namespace ovdb::logon_testing
