// A PeopleSoft logon completed from its data source's attributes, and the DB2 database lists taken
// from them, for data sources that the test registers itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/db2.h"
#include "dbdll/odbc/dialects/erp.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "platform/testing/registry_fixture.h"

namespace ovdb {
namespace {

using platform::RegistryRoot;

struct Case {
  const char16_t* dsn;
  const char16_t* database;  // the property's value before; null for no property
  const char16_t* vendor;    // the same
  std::u16string completedDatabase;
  std::u16string completedVendor;
};

TEST(PeopleSoftLogon, EmptyPropertiesAreCompletedFromTheDataSource) {
  platform::testing::ScopedRegistry registry;
  const std::u16string key = u"Software\\ODBC\\ODBC.INI\\";
  registry.Set(RegistryRoot::CurrentUser, key + u"hr", u"DBType", u"APPSRV");
  registry.Set(RegistryRoot::CurrentUser, key + u"hr", u"AppName", u"HRAPP");
  registry.Set(RegistryRoot::CurrentUser, key + u"hr", u"DBName", u"NOTTHIS");
  registry.Set(RegistryRoot::LocalMachine, key + u"payroll", u"DBType", u"MICROSFT");
  registry.Set(RegistryRoot::LocalMachine, key + u"payroll", u"DBName", u"HRDEV");
  registry.Set(RegistryRoot::CurrentUser, key + u"halfway", u"DBType", u"MICROSFT");

  const Case cases[] = {
      {u"hr", u"", nullptr, u"APPSRV/HRAPP", u"PeopleSoft ODBC"},
      {u"payroll", u"", u"", u"MICROSFT/HRDEV", u"PeopleSoft ODBC"},
      {u"payroll", u"kept", u"Mine", u"kept", u"Mine"},
      {u"halfway", u"", nullptr, u"", u"PeopleSoft ODBC"},
      {u"", u"", nullptr, u"", u"PeopleSoft ODBC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.dsn, c.dsn + std::char_traits<char16_t>::length(c.dsn)));
    HostRecordPtr<DbPropertyCollection> properties = NewHostRecord<DbPropertyCollection>();
    for (const auto& [name, text] :
         {std::pair{u"Database", c.database}, std::pair{u"VendorType", c.vendor}}) {
      if (!text) continue;
      AddProperty(*properties, name, nullptr, nullptr, DbValueType_String, 0, nullptr);
      SetPropertyString(*FindProperty(*properties, name, true), text);
    }
    CPeopleSoftMagicWand dialect;
    EXPECT_TRUE(dialect.CompleteLogonProperties(c.dsn, *properties));
    const DbProperty* database = FindProperty(*properties, u"Database", true);
    const DbProperty* vendor = FindProperty(*properties, u"VendorType", true);
    ASSERT_NE(database, nullptr);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(GetPropertyText(*database), c.completedDatabase);
    EXPECT_EQ(GetPropertyText(*vendor), c.completedVendor);
  }
}

// No data source of IBM's CLI driver is registered, so the list comes from the connection's own.
TEST(Db2DatabaseList, FallsBackToTheDataSourcesDatabaseAndIbmsDriverAddsTheDataSource) {
  platform::testing::ScopedRegistry registry;
  const std::u16string key = u"Software\\ODBC\\ODBC.INI\\";
  registry.Set(RegistryRoot::CurrentUser, key + u"sample", u"Database", u"SAMPLE");
  registry.Set(RegistryRoot::LocalMachine, key + u"reports", u"Database", u"sales");
  registry.Set(RegistryRoot::CurrentUser, key + u"bare", u"Description", u"no database");

  struct ListCase {  // NOLINT(clang-analyzer-optin.performance.Padding): cases read in field order
    bool ibm;
    const char16_t* dsn;
    std::vector<std::u16string> names;
    bool found;
  };
  const ListCase cases[] = {
      {false, u"sample", {u"SAMPLE"}, true},
      {false, u"reports", {u"sales"}, true},
      {false, u"bare", {}, false},
      {true, u"sample", {u"SAMPLE"}, true},
      {true, u"reports", {u"sales", u"REPORTS"}, true},
      {true, u"bare", {u"BARE"}, true},
      // A connection string without a data source: nothing to list, so the caller falls back.
      {true, u"", {}, false},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(std::string(c.dsn, c.dsn + std::char_traits<char16_t>::length(c.dsn)) +
                 (c.ibm ? " IBM" : ""));
    CConnection connection;
    connection.dataSource = c.dsn;
    CMerantDB2MagicWand merant;
    CIBMDB2MagicWand ibm;
    CMagicWand& dialect = c.ibm ? static_cast<CMagicWand&>(ibm) : merant;
    std::vector<std::u16string> names;
    EXPECT_EQ(dialect.GetDatabaseNames(names, connection), c.found);
    EXPECT_TRUE(names == c.names);
  }
}

// Two data sources of IBM's CLI driver, one with an alias in the client's configuration and one
// without; the connection's own data source names no database.
TEST(Db2DatabaseList, ListsTheAliasesThatTheClientConfiguresForItsDataSources) {
  // The DB2 client's folder, of this test program alone.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ovdb-db2-client";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "db2cli.ini") << "[ovdb_mariadb_as_DB2CLI_DLL]\nDBALIAS = SALESDB\n\n"
                                          "[ovdb_scripted_as_DB2CLI_DLL]\nDescription = no alias\n";
  {
    platform::testing::ScopedRegistry registry;
    const std::u16string key = u"Software\\ODBC\\ODBC.INI\\";
    for (const char16_t* dataSource : {u"ovdb_mariadb_as_DB2CLI_DLL", u"ovdb_scripted_as_DB2CLI_DLL"})
      registry.Set(RegistryRoot::CurrentUser, key + dataSource, u"Driver", u"DB2CLI.DLL");
    registry.Set(RegistryRoot::LocalMachine, u"SOFTWARE\\IBM\\DB2\\GLOBAL_PROFILE", u"DB2PATH",
                 folder.u16string());

    CConnection connection;
    connection.dataSource = u"ovdb_mariadb_as_DB2CLI_DLL";
    CMerantDB2MagicWand merant;
    std::vector<std::u16string> names;
    EXPECT_TRUE(merant.GetDatabaseNames(names, connection));
    EXPECT_TRUE(names == std::vector<std::u16string>{u"SALESDB"});
    CIBMDB2MagicWand ibm;
    names.clear();
    EXPECT_TRUE(ibm.GetDatabaseNames(names, connection));
    EXPECT_TRUE(names == (std::vector<std::u16string>{u"SALESDB", u"OVDB_MARIADB_AS_DB2CLI_DLL"}));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace ovdb
