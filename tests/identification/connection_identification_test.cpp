// Identification of open connections, through the data sources that the test databases registered.
#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "tests/support/test_databases.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// A data source of the test databases. A missing setting fails the test, so that a run without the
// databases cannot pass.
std::u16string DataSourceSetting(const char* name) {
  return TQLib201::FromUtf8(ovdb::testing::DatabaseSetting(name));
}

// One ODBC connection with an environment of its own.
class Connection {
 public:
  Connection() {
    // The order is ODBC's own: the environment comes first, then its version, and only then a
    // connection. The driver manager refuses to allocate a connection handle while the version is
    // not set.
    api_.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_);
    api_.SetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    api_.AllocHandle(SQL_HANDLE_DBC, henv_, &hdbc_);
  }
  ~Connection() {
    // Undone in reverse, because a handle cannot be freed while it is still connected, nor an
    // environment while it has a connection. Disconnect is left out when Open was not called or
    // failed.
    if (connected_) api_.Disconnect(hdbc_);
    api_.FreeHandle(SQL_HANDLE_DBC, hdbc_);
    api_.FreeHandle(SQL_HANDLE_ENV, henv_);
  }
  // A copy would hold the same handles and free them a second time.
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool Open(const std::u16string& connectionString) {
    std::u16string completed;
    // Without prompting, an incomplete connection string fails instead of opening a dialog that
    // would halt the test run.
    SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
    // Remembered for the destructor, which disconnects only what was opened.
    connected_ = Succeeded(api_.DriverConnect(hdbc_, nullptr, connectionString, completed, completion));
    return connected_;
  }
  SQLHDBC Handle() const { return hdbc_; }

 private:
  COdbcapi api_;
  SQLHANDLE henv_ = SQL_NULL_HANDLE;
  SQLHANDLE hdbc_ = SQL_NULL_HANDLE;
  bool connected_ = false;
};

// The connection string makes the scripted data source report SQORA32.DLL as its driver, and that
// name alone must lead to the Oracle type.
TEST(ConnectionIdentification, TheDriverNameOfAnOpenConnectionDecides) {
  Connection connection;
  ASSERT_TRUE(connection.Open(u"DSN=" + DataSourceSetting("OVDB_TEST_SCRIPTED_DSN") +
                              u";GetInfo.SQL_DRIVER_NAME=SQORA32.DLL"));
  ServerIdentifier identifier;
  // The locale serves as a mark on the dialect held before identification. Finding "en" afterwards
  // shows that the marked dialect was replaced, not reused.
  identifier.GetMagicWand()->locale = u"de";
  ASSERT_TRUE(identifier.IdentifyFromConnection(connection.Handle()));
  EXPECT_EQ(identifier.GetServerType(), ServerType_OOracle);
  ASSERT_NE(identifier.GetMagicWand(), nullptr);
  EXPECT_EQ(identifier.GetMagicWand()->locale, u"en") << "a new dialect for the type";
  EXPECT_NE(identifier.GetOdbcApi(), nullptr);
}

TEST(ConnectionIdentification, SqliteIsAnUnknownDriver) {
  Connection connection;
  ASSERT_TRUE(connection.Open(u"DSN=" + DataSourceSetting("OVDB_TEST_SQLITE_DSN")));
  ServerIdentifier identifier;
  // Classified as SQL Server first, so that the Unknown expected below must come from the
  // connection and is not merely the starting value.
  identifier.ClassifyDriverDll(u"SQLSRV32.DLL");
  ASSERT_TRUE(identifier.IdentifyFromConnection(connection.Handle()));
  EXPECT_EQ(identifier.GetServerType(), ServerType_Unknown);
  EXPECT_NE(identifier.GetMagicWand(), nullptr);
}

// The scripted failure hits the read of the driver name on an open connection. Type and dialect
// were both set before, so a change to either would show.
TEST(ConnectionIdentification, AFailedNameReadChangesNothing) {
  Connection connection;
  ASSERT_TRUE(connection.Open(u"DSN=" + DataSourceSetting("OVDB_TEST_SCRIPTED_DSN") +
                              u";Fail.SQLGetInfo.SQL_DRIVER_NAME=HY000:1:no name"));
  ServerIdentifier identifier;
  identifier.ClassifyDriverDll(u"DB2CLI.DLL");
  CMagicWand* dialect = identifier.GetMagicWand();
  dialect->locale = u"de";
  EXPECT_FALSE(identifier.IdentifyFromConnection(connection.Handle()));
  EXPECT_EQ(identifier.GetServerType(), ServerType_IBMDB2);
  // The dialect is fetched anew rather than read through the earlier pointer, which would not
  // reveal a replacement.
  EXPECT_EQ(identifier.GetMagicWand()->locale, u"de");

  // This handle is allocated but was never connected, so there is no driver whose name could be
  // read.
  Connection unconnected;
  EXPECT_FALSE(identifier.IdentifyFromConnection(unconnected.Handle()));
}

}  // namespace
}  // namespace ovdb
