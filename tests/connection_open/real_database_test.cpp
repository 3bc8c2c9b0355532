// Real connections to the test databases, by DSN, by file DSN and by a string that names the
// driver, and the ways a real connect fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dbdll/odbc/connection/shared_environment.h"
#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {
namespace {

std::u16string Credentials(const char* database) {
  const std::string prefix = std::string("OVDB_TEST_") + database + "_";
  return u";UID=" + Escaped(DatabaseSetting((prefix + "USER").c_str())) + u";PWD=" +
         Escaped(DatabaseSetting((prefix + "PASSWORD").c_str()));
}

std::u16string Value(const char* database, const char* name) {
  return Wide(DatabaseSetting((std::string("OVDB_TEST_") + database + "_" + name).c_str()));
}

// The named driver and its server, as a string without a data source.
std::u16string DriverString(const char* database) {
  return u"DRIVER={" + Value(database, "DRIVER") + u"};SERVER=" + Value(database, "HOST") + u";PORT=" +
         Value(database, "PORT") + u";DATABASE=" + Value(database, "DATABASE") + Credentials(database);
}

std::u16string FileDsnString(const char* database) {
  return u"FILEDSN=" +
         Escaped(LocalPath(DatabaseSetting((std::string("OVDB_TEST_") + database + "_FILEDSN").c_str()))) +
         Credentials(database);
}

struct RealCase {
  const char* name;
  std::function<std::u16string()> connectionString;
  std::u16string dbms;
  // The database the connection is in; empty where the driver has no catalogs to name.
  std::function<std::u16string()> catalog;
};

using RealConnects = ConnectionTest;

TEST_F(RealConnects, OpenByDsnFileDsnAndDriver) {
  const auto none = [] { return std::u16string(); };
  const auto mainDatabase = [] { return Value("POSTGRES", "DATABASE"); };
  const RealCase cases[] = {
      {"SQLite by DSN", [] { return u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_SQLITE_DSN")); }, u"SQLite",
       none},
      {"PostgreSQL by DSN", [] { return u"DSN=" + Value("POSTGRES", "DSN") + Credentials("POSTGRES"); },
       u"PostgreSQL", mainDatabase},
      {"PostgreSQL by file DSN", [] { return FileDsnString("POSTGRES"); }, u"PostgreSQL", mainDatabase},
      // The string's own pairs win over the file's.
      {"PostgreSQL by file DSN, other database",
       [] { return FileDsnString("POSTGRES") + u";DATABASE=" + Value("POSTGRES", "OTHER_DATABASE"); },
       u"PostgreSQL", [] { return Value("POSTGRES", "OTHER_DATABASE"); }},
      {"PostgreSQL by driver", [] { return DriverString("POSTGRES"); }, u"PostgreSQL", mainDatabase},
      {"MariaDB by DSN", [] { return u"DSN=" + Value("MARIADB", "DSN") + Credentials("MARIADB"); },
       u"MariaDB", [] { return Value("MARIADB", "DATABASE"); }},
      {"MariaDB by file DSN", [] { return FileDsnString("MARIADB"); }, u"MariaDB",
       [] { return Value("MARIADB", "DATABASE"); }},
      {"MariaDB by driver", [] { return DriverString("MARIADB"); }, u"MariaDB",
       [] { return Value("MARIADB", "DATABASE"); }},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CConnection> connection = Open(c.connectionString());
    ASSERT_TRUE(connection->isConnected) << Why(*connection);
    EXPECT_FALSE(connection->driverName.empty());
    EXPECT_NE(connection->dbmsName.find(c.dbms), std::u16string::npos)
        << TQLib201::ToUtf8(connection->dbmsName);
    EXPECT_EQ(connection->GetCurrentCatalog(), c.catalog());
    EXPECT_FALSE(connection->completedConnectionString.empty());
    EXPECT_EQ(connection->GetConnectionString(), c.connectionString()) << "the string as given, for clones";
  }
}

// A privileged port on loopback, where no test database listens.
constexpr std::u16string_view kClosedPort = u"1";

struct FailureCase {
  const char* name;
  std::function<std::u16string()> connectionString;
  // Part of what the driver says.
  std::string expected;
  bool sharesEnvironment;
};

// Each failure shows the driver's own diagnostics, and once the connection is gone no handle is
// left on the shared environment, which can then be freed.
TEST_F(RealConnects, FailuresKeepTheDriversDiagnosticsAndLeaveNoHandle) {
  Setting(u"ReuseEnvDrvNames", u"psqlodbcw.so");
  RegisterDataSource(Value("POSTGRES", "DSN"), u"psqlodbcw.so");
  RegisterDriver(Value("POSTGRES", "DRIVER"), u"psqlodbcw.so");
  const FailureCase cases[] = {
      {"wrong password",
       [] {
         return u"DSN=" + Value("POSTGRES", "DSN") + u";UID=" + Value("POSTGRES", "USER") + u";PWD=wrong";
       },
       "password", true},
      {"unknown data source", [] { return std::u16string(u"DSN=ovdb_no_such_source"); }, "IM002", false},
      {"server down",
       [] {
         return u"DRIVER={" + Value("POSTGRES", "DRIVER") + u"};SERVER=127.0.0.1;PORT=" +
                std::u16string(kClosedPort) + Credentials("POSTGRES");
       },
       "connect", true},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    CreateSharedEnvironment();
    {
      CConnection connection;
      connection.Initialize(c.connectionString());
      EXPECT_EQ(connection.usesSharedEnvironment != 0, c.sharesEnvironment);
      EXPECT_EQ(connection.Connect(), SQL_ERROR);
      EXPECT_FALSE(connection.isConnected);
      const CErrorList errors = connection.GetLastErrors();
      ASSERT_FALSE(errors.errors.empty());
      EXPECT_TRUE(errors.errors[0].fromDriver);
      const std::string text = TQLib201::ToUtf8(errors.errors[0].sqlState + u" " + errors.errors[0].message);
      EXPECT_NE(text.find(c.expected), std::string::npos) << text;
      // With a prompt allowed, the failure is thrown with the same kind of diagnostics.
      try {
        connection.DriverConnect(SQL_DRIVER_COMPLETE_REQUIRED);
        ADD_FAILURE() << "connected";
      } catch (const CErrorList& thrown) {
        ASSERT_FALSE(thrown.errors.empty());
        EXPECT_TRUE(thrown.errors[0].fromDriver);
      }
    }
    EXPECT_NO_THROW(FreeSharedEnvironment()) << "a connection handle was left behind";
  }
}

}  // namespace
}  // namespace ovdb::testing
