// The throw-away servers and the ODBC configuration that servers.sh writes, seen through the
// driver manager the way the driver will use them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "tests/databases/odbc_session.h"

namespace ovdb::testing {
namespace {

// Connects through the driver manager to the data sources that the settings name and checks which
// database answers. The parameterized tests run once for each entry of kServers: Setting builds a
// setting's full name from the entry's prefix, Credentials joins user and password into the tail
// of a connection string, and the session's name and catalog are compared with the settings. The
// plain tests cover the SQLite source, the legacy driver name, an unknown DSN and the list of
// sources. Each test has an OdbcSession of its own, so no connection state passes between them.
struct Server {
  const char* name;  // the prefix of its settings: OVDB_TEST_<name>_...
  const char* dbmsName;
};

// The order counts: LegacyDriverNameReachesARealServer takes entry 0 as PostgreSQL.
constexpr Server kServers[] = {{"POSTGRES", "PostgreSQL"}, {"MARIADB", "MariaDB"}};

// POSTGRES with the suffix DSN asks for OVDB_TEST_POSTGRES_DSN. The joined string is a temporary
// that lives until the call returns, so c_str() stays valid for it.
std::string Setting(const Server& server, const char* suffix) {
  return DatabaseSetting(("OVDB_TEST_" + std::string(server.name) + "_" + suffix).c_str());
}

// Begins with a semicolon, so it has to follow another keyword. The password is braced because a ;
// in it would end the value early; the user name goes in as it is.
std::string Credentials(const Server& server, const std::string& password) {
  return ";UID=" + Setting(server, "USER") + ";PWD=" + Braced(password);
}

class RealServer : public ::testing::TestWithParam<Server> {};

TEST_P(RealServer, DsnWithPasswordOpensItsDatabase) {
  const Server& server = GetParam();
  OdbcSession session;
  const auto dsn = "DSN=" + Setting(server, "DSN") + Credentials(server, Setting(server, "PASSWORD"));
  // SQL_SUCCESS exactly: unlike in the tests that use SQL_SUCCEEDED, a connect with a warning
  // fails here.
  ASSERT_EQ(session.DriverConnect(dsn), SQL_SUCCESS) << session.Why();
  EXPECT_EQ(session.InfoText(SQL_DBMS_NAME), server.dbmsName);
  // The string names no database, so this one must come from the DSN's own entry.
  EXPECT_EQ(session.CurrentCatalog(), Setting(server, "DATABASE"));
}

TEST_P(RealServer, SqlConnectTakesUserAndPasswordApart) {
  const Server& server = GetParam();
  OdbcSession session;
  ASSERT_TRUE(SQL_SUCCEEDED(
      session.Connect(Setting(server, "DSN"), Setting(server, "USER"), Setting(server, "PASSWORD"))))
      << session.Why();
  EXPECT_EQ(session.CurrentCatalog(), Setting(server, "DATABASE"));
}

TEST_P(RealServer, ConnectionStringChoosesTheOtherDatabase) {
  const Server& server = GetParam();
  OdbcSession session;
  // DATABASE in the string has to win over the database that the DSN names.
  const auto text = "DSN=" + Setting(server, "DSN") + ";DATABASE=" + Setting(server, "OTHER_DATABASE") +
                    Credentials(server, Setting(server, "PASSWORD"));
  ASSERT_TRUE(SQL_SUCCEEDED(session.DriverConnect(text))) << session.Why();
  EXPECT_EQ(session.CurrentCatalog(), Setting(server, "OTHER_DATABASE"));
}

TEST_P(RealServer, WrongPasswordIsRefusedWithAReason) {
  const Server& server = GetParam();
  OdbcSession session;
  // The x is added before the bracing, so it becomes part of the password; the DSN and the user
  // stay right.
  const auto dsn = "DSN=" + Setting(server, "DSN") + Credentials(server, Setting(server, "PASSWORD") + "x");
  EXPECT_EQ(session.DriverConnect(dsn), SQL_ERROR);
  const auto records = session.Diagnostics();
  ASSERT_FALSE(records.empty());
  // Each server words its refusal differently, so just the user's name is looked for.
  EXPECT_NE(records.front().message.find(Setting(server, "USER")), std::string::npos)
      << records.front().message;
}

// The last argument names each instance by its dbmsName, which must therefore be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Servers, RealServer, ::testing::ValuesIn(kServers),
                         [](const auto& server) { return std::string(server.param.dbmsName); });

TEST(RealDatabases, SqliteDsnOpensItsFile) {
  OdbcSession session;
  ASSERT_TRUE(SQL_SUCCEEDED(session.DriverConnect("DSN=" + DatabaseSetting("OVDB_TEST_SQLITE_DSN"))))
      << session.Why();
  EXPECT_EQ(session.InfoText(SQL_DBMS_NAME), "SQLite");
  EXPECT_EQ(session.InfoText(SQL_DATABASE_NAME), DatabaseSetting("OVDB_TEST_SQLITE_FILE"));
}

// Reports made for the older native drivers name their driver "SQL Server" and give no port.
TEST(RealDatabases, LegacyDriverNameReachesARealServer) {
  const Server& postgres = kServers[0];
  OdbcSession session;
  const auto text = "DRIVER={" + DatabaseSetting("OVDB_TEST_LEGACY_DRIVER") +
                    "};SERVER=" + Setting(postgres, "HOST") + ";DATABASE=" + Setting(postgres, "DATABASE") +
                    Credentials(postgres, Setting(postgres, "PASSWORD"));
  ASSERT_TRUE(SQL_SUCCEEDED(session.DriverConnect(text))) << session.Why();
  EXPECT_EQ(session.CurrentCatalog(), Setting(postgres, "DATABASE"));
}

TEST(RealDatabases, UnknownDsnIsRefused) {
  OdbcSession session;
  EXPECT_EQ(session.DriverConnect("DSN=ovdb_no_such_dsn"), SQL_ERROR);
  const auto records = session.Diagnostics();
  ASSERT_FALSE(records.empty());
  // IM002 is the driver manager's own answer when it finds neither the data source nor a default
  // driver.
  EXPECT_EQ(records.front().sqlState, "IM002");
}

// The test data sources, and MariaDB and the scripted driver once more under each dialect's
// driver file name, in pairs.
TEST(RealDatabases, OnlyTheTestDataSourcesAreListed) {
  OdbcSession session;
  std::vector<std::string> names;
  std::vector<std::string> mariaDialects;
  std::vector<std::string> scriptedDialects;
  // Needs the environment alone; the session never connects. A dialect's source is filed by what
  // follows its prefix.
  for (const std::string& name : ListDataSources(session.Environment())) {
    if (name.starts_with("ovdb_mariadb_as_"))
      mariaDialects.push_back(name.substr(std::string_view("ovdb_mariadb_as_").size()));
    else if (name.starts_with("ovdb_scripted_as_"))
      scriptedDialects.push_back(name.substr(std::string_view("ovdb_scripted_as_").size()));
    else
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {
      DatabaseSetting("OVDB_TEST_QUOTED_MARIADB_DSN"),  DatabaseSetting("OVDB_TEST_QUOTED_SCRIPTED_DSN"),
      DatabaseSetting("OVDB_TEST_MARIADB_DSN"),         DatabaseSetting("OVDB_TEST_POSTGRES_DSN"),
      DatabaseSetting("OVDB_TEST_POSTGRES_CURSOR_DSN"), DatabaseSetting("OVDB_TEST_POSTGRES_OTHER_DSN"),
      DatabaseSetting("OVDB_TEST_SCRIPTED_DSN"),        DatabaseSetting("OVDB_TEST_SQLITE_DSN"),
      DatabaseSetting("OVDB_TEST_SQLITE_OTHER_DSN")};
  std::sort(expected.begin(), expected.end());
  // Whole lists are compared, so an extra source fails the test as a missing one does.
  EXPECT_EQ(names, expected);
  std::sort(mariaDialects.begin(), mariaDialects.end());
  std::sort(scriptedDialects.begin(), scriptedDialects.end());
  // Two empty lists would pass the comparison below.
  EXPECT_FALSE(mariaDialects.empty());
  EXPECT_EQ(mariaDialects, scriptedDialects);
}

}  // namespace
}  // namespace ovdb::testing
