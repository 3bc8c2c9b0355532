// Renaming the properties of logons saved for the older native drivers.
#include <gtest/gtest.h>

#include "dbdll/odbc/logon/legacy_properties.h"
#include "tests/logon_info/logon_fixture.h"

namespace logon_info_test {
namespace {

using namespace ovdb;

TEST(LegacyServerTypes, MapToTheirOdbcDriversWholeAndInAnyCase) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"Microsoft SQL Server", u"SQL Server"},
      {u"microsoft sql server", u"SQL Server"},
      {u"JT4SQL.DLL", u"SQL Server"},
      {u"jtdsql.dll", u"SQL Server"},
      {u"Sybase Server", u"OV Sybase System 10"},
      {u"DB2 Server", u"OV DB2"},
      {u"Informix Online Server", u"OV Informix9"},
      {u"Informix Server", u"OV Informix9"},
      {u"Oracle Server", u""},
      {u"Sybase Server 11", u""},
      {u"", u""},
  };
  for (const auto& [legacy, driver] : cases) EXPECT_EQ(MapLegacyServerType(legacy), driver);
}

class LegacyProperties : public LogonTest {};

struct MigrationCase {
  const char* what;
  std::initializer_list<Prop> properties;
  std::u16string migrated;
};

TEST_F(LegacyProperties, LegacyNamesBecomeTheCurrentOnes) {
  const MigrationCase cases[] = {
      {"all renamed",
       {Prop(u"PreQEServerType", u"Sybase Server"), Prop(u"PreQEServerName", u"SYB1"), Prop(u"UserId", u"sa"),
        Prop(u"PreQEDatabaseName", u"pubs")},
       u"Connection String=DRIVER=OV Sybase System 10; Server=SYB1; User ID=sa; Database=pubs"},
      {"an unknown server type stays",
       {Prop(u"PreQEServerType", u"Oracle Server")},
       u"PreQEServerType=Oracle Server"},
      // A typed string keeps its pairs; the driver goes in front only where it names no driver or
      // data source of its own.
      {"a connection string that names its data source stays",
       {Prop(u"Connection String", u"DSN=Old;Encrypt=yes"), Prop(u"PreQEServerType", u"DB2 Server")},
       u"Connection String=DSN=Old;Encrypt=yes"},
      {"a connection string that names its driver stays",
       {Prop(u"Connection String", u"Driver={X};Encrypt=yes"), Prop(u"PreQEServerType", u"DB2 Server")},
       u"Connection String=Driver={X};Encrypt=yes"},
      {"a connection string without a driver gets the server type's",
       {Prop(u"Connection String", u"Encrypt=yes"), Prop(u"PreQEServerType", u"DB2 Server")},
       u"Connection String=DRIVER=OV DB2;Encrypt=yes"},
      {"an empty connection string takes the server type's driver",
       {Prop::Empty(u"Connection String"), Prop(u"PreQEServerType", u"DB2 Server")},
       u"Connection String=DRIVER=OV DB2"},
      {"a current name with text keeps it",
       {Prop(u"User ID", u"new"), Prop(u"UserId", u"stale"), Prop(u"Database", u"pubs"),
        Prop(u"PreQEDatabaseName", u"old")},
       u"User ID=new; Database=pubs"},
      {"an empty current name takes the legacy value",
       {Prop::Empty(u"User ID"), Prop(u"UserId", u"sa")},
       u"User ID=sa"},
      {"at any depth",
       {Prop::Node(u"Connection", {Prop::Node(u"PropInfo_TabProperties", {Prop(u"UserId", u"sa")})})},
       u"Connection{PropInfo_TabProperties{User ID=sa}}"},
      // The base dialog labels the database "Server"; it must not take the server's value.
      {"a database labelled as the server is no server",
       {Prop(u"Database", u"pubs", u"Server"), Prop(u"PreQEServerName", u"SYB1")},
       u"Database=pubs; Server=SYB1"},
      {"a current property that is no text keeps its value",
       {Prop::Bool(u"Database", true), Prop(u"PreQEDatabaseName", u"pubs")},
       u"Database=1"},
  };
  for (const MigrationCase& c : cases) {
    SCOPED_TRACE(c.what);
    const DbPropertyCollectionPtr list = ListOf(c.properties);
    MigrateLegacyLogonProperties(list.get(), u"en");
    EXPECT_EQ(Summary(*list), c.migrated);
  }
  MigrateLegacyLogonProperties(nullptr, u"en");
}

TEST_F(LegacyProperties, ARenamedServerTypeIsLabelledAsAConnectionString) {
  const DbPropertyCollectionPtr list = ListOf({Prop(u"PreQEServerType", u"Informix Server", u"Server type")});
  MigrateLegacyLogonProperties(list.get(), u"en");
  ASSERT_EQ(list->count, 1u);
  EXPECT_EQ(std::u16string(list->items[0]->label), u"Connection String");
}

}  // namespace
}  // namespace logon_info_test
