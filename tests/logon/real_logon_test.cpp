// Logons to the databases that the test run started, through the built driver's exports.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/support/braced.h"

namespace ovdb::logon_testing {
namespace {

// One database server of the run, as its env settings name it.
struct Database {
  const char* name;
  const char* prefix;  // OVDB_TEST_POSTGRES or OVDB_TEST_MARIADB
  // The ODBC keyword of the server's host name.
  const char16_t* hostKeyword;
  // A connection string names its data source by SERVER=; without it the string itself is shown.
  bool shownByServer;
};

const Database kServers[] = {
    {"PostgreSQL", "OVDB_TEST_POSTGRES", u"SERVERNAME", false},
    {"MariaDB", "OVDB_TEST_MARIADB", u"SERVER", true},
};

std::u16string Of(const Database& database, const char* suffix) {
  return Setting16((std::string(database.prefix) + "_" + suffix).c_str());
}

using ovdb::testing::Braced;

std::u16string DriverString(const Database& database, std::u16string_view password) {
  return u"DRIVER={" + Of(database, "DRIVER") + u"};" + database.hostKeyword + u"=" + Of(database, "HOST") +
         u";PORT=" + Of(database, "PORT") + u";DATABASE=" + Of(database, "DATABASE") + u";UID=" +
         Of(database, "USER") + u";PWD=" + Braced(password);
}

// Logs on, expects success, and logs on again with the completed logon, which must come back as it
// went in: the host stores it and logs on with it later.
void ExpectLogonAndRelogon(const DbLogonInfo* logon, std::u16string_view expectedName) {
  const LogonAnswer first = LogOn(logon);
  ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(first.AllErrorText());
  ASSERT_NE(first.server, nullptr);
  ASSERT_NE(first.completed, nullptr);
  EXPECT_EQ(ServerName(first.server).value_or(u"(failed)"), expectedName);

  const LogonAnswer second = LogOn(first.completed);
  ASSERT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(second.AllErrorText());
  ASSERT_NE(second.completed, nullptr);
  EXPECT_EQ(DescribeProperties(second.completed->properties),
            DescribeProperties(first.completed->properties));
}

class RealLogon : public ::testing::Test {
 protected:
  StartedDriver driver_;
};

TEST_F(RealLogon, ByDataSourceName) {
  {
    SCOPED_TRACE("SQLite");
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
    ExpectLogonAndRelogon(logon.get(), Setting16("OVDB_TEST_SQLITE_DSN"));
  }
  for (const Database& database : kServers) {
    SCOPED_TRACE(database.name);
    HostLogon logon;
    logon.Text(u"DSN", Of(database, "DSN"))
        .Text(u"User ID", Of(database, "USER"))
        .Text(u"Password", Of(database, "PASSWORD"));
    ExpectLogonAndRelogon(logon.get(), Of(database, "DSN"));
  }
}

// The file of the run's file DSN saved again as Windows saves one on request: UTF-16 with its
// byte-order mark, lines ending in CR LF.
std::string SavedAsUtf16(const std::string& file) {
  std::string copy = file + ".utf16.dsn";
  std::string bytes = "\xFF\xFE";
  for (const char16_t unit : ToUtf16(ReadFileText(file))) {
    if (unit == u'\n') bytes += std::string("\r\0", 2);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes;
  return copy;
}

TEST_F(RealLogon, ByFileDsn) {
  for (const Database& database : kServers) {
    const std::string saved = Setting((std::string(database.prefix) + "_FILEDSN").c_str());
    for (const std::string& path : {saved, SavedAsUtf16(saved)}) {
      SCOPED_TRACE(std::string(database.name) + " " + path);
      const std::u16string file = HostPath(path);
      HostLogon logon;
      logon.Text(u"FILEDSN", file)
          .Text(u"User ID", Of(database, "USER"))
          .Text(u"Password", Of(database, "PASSWORD"));
      ExpectLogonAndRelogon(logon.get(), file);
    }
  }
}

// The passwords of the run hold ";", so they reach the drivers only when their braces survive.
TEST_F(RealLogon, ByConnectionString) {
  {
    SCOPED_TRACE("SQLite");
    // The database file is opened by the ODBC driver, which runs on this machine's own file system
    // also under Wine.
    const std::u16string text = u"DRIVER={OVDB SQLite};DATABASE=" + Setting16("OVDB_TEST_SQLITE_FILE");
    HostLogon logon;
    logon.Text(u"Connection String", text);
    ExpectLogonAndRelogon(logon.get(), text);
  }
  for (const Database& database : kServers) {
    SCOPED_TRACE(database.name);
    const std::u16string password = Of(database, "PASSWORD");
    const std::u16string text = DriverString(database, password);
    HostLogon logon;
    logon.Text(u"Connection String", text);
    // The name shown for a connection string hides its password, length and all.
    const std::u16string shown =
        database.shownByServer ? Of(database, "HOST") : DriverString(database, u"(hidden)");
    ExpectLogonAndRelogon(logon.get(), shown);
    // The string is kept as written, braces and all.
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"), text);
  }
}

// A report saved for the older native SQL Server driver names the server type, the server, the
// user and the database in its own way; it reaches the driver registered as "SQL Server".
TEST_F(RealLogon, LegacySqlServerLogon) {
  const Database& postgres = kServers[0];
  HostLogon logon;
  logon.Text(u"PreQEServerType", u"Microsoft SQL Server")
      .Text(u"PreQEServerName", Of(postgres, "HOST"))
      .Text(u"UserId", Of(postgres, "USER"))
      .Text(u"Password", Of(postgres, "PASSWORD"))
      .Text(u"PreQEDatabaseName", Of(postgres, "DATABASE"));
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"),
            u"DRIVER=" + Setting16("OVDB_TEST_LEGACY_DRIVER"));

  const LogonAnswer again = LogOn(answer.completed);
  ASSERT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
  EXPECT_EQ(DescribeProperties(again.completed->properties),
            DescribeProperties(answer.completed->properties));
}

// A legacy logon with a typed string that names no driver: the server type's driver goes in front
// and the typed pairs stay, in the connect and in the completed logon.
TEST_F(RealLogon, LegacyServerTypeBesideATypedStringWithoutADriver) {
  const Database& postgres = kServers[0];
  const std::u16string typed = u"PORT=" + Of(postgres, "PORT") + u";Encrypt=yes";
  HostLogon logon;
  logon.Text(u"PreQEServerType", u"Microsoft SQL Server")
      .Text(u"Connection String", typed)
      .Text(u"PreQEServerName", Of(postgres, "HOST"))
      .Text(u"UserId", Of(postgres, "USER"))
      .Text(u"Password", Of(postgres, "PASSWORD"))
      .Text(u"PreQEDatabaseName", Of(postgres, "DATABASE"));
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"),
            u"DRIVER=" + Setting16("OVDB_TEST_LEGACY_DRIVER") + u";" + typed);

  const LogonAnswer again = LogOn(answer.completed);
  ASSERT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
  EXPECT_EQ(DescribeProperties(again.completed->properties),
            DescribeProperties(answer.completed->properties));
}

// The dialog's fields replace the pairs of the typed string that they set; every other pair goes on
// as written, braces included, and a key is compared whole ("ID" is not "UID").
TEST_F(RealLogon, TypedStringKeepsThePairsTheFieldsDoNotSet) {
  const Database& postgres = kServers[0];
  const std::u16string typed = u"DRIVER=" + Setting16("OVDB_TEST_LEGACY_DRIVER") +
                               u";ID={a;b};UID=nobody;PORT=" + Of(postgres, "PORT");
  HostLogon logon;
  logon.Text(u"Connection String", typed)
      .Text(u"Server", Of(postgres, "HOST"))
      .Text(u"User ID", Of(postgres, "USER"))
      .Text(u"Password", Of(postgres, "PASSWORD"))
      .Text(u"Database", Of(postgres, "DATABASE"));
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"),
            u"DRIVER=" + Setting16("OVDB_TEST_LEGACY_DRIVER") + u";ID={a;b};PORT=" + Of(postgres, "PORT"));
}

}  // namespace
}  // namespace ovdb::logon_testing
