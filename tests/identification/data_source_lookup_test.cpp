/*
 * Checks how a data source name leads to a driver, a server type and default logon values, from
 * registry entries and file DSNs that the tests set up themselves. The fixture registers the data
 * sources, and its folder holds file DSNs, which name a driver that is looked up in the registry
 * in turn. Static lookups read single values, while a ServerIdentifier keeps the type, the kind of
 * DSN and the dialect from one call to the next. The order of calls on one identifier therefore
 * matters, and many checks use a new one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "dbdll/odbc/connection/server_identifier.h"
#include "platform/testing/registry_fixture.h"
#include "src/settings.h"

namespace ovdb {
namespace {

using platform::RegistryRoot;
using platform::testing::ScopedRegistry;

// Gives the key without its root, so the same name can be registered for the user and for the
// machine.
std::u16string DataSourceKey(std::u16string_view dsn) {
  return u"Software\\ODBC\\ODBC.INI\\" + std::u16string(dsn);
}
std::u16string DriverKey(std::u16string_view driver) {
  return u"Software\\ODBC\\ODBCINST.INI\\" + std::u16string(driver);
}
constexpr std::u16string_view kFileDsnSettingsKey = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";

// A folder of file DSNs for one test, removed at its end.
class FileDsnFolder {
 public:
  FileDsnFolder() {
    // A random number joined with the clock's count keeps test processes that run at the same time
    // from sharing a folder.
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("ovdb-file-dsn-" + std::to_string(random()) + "-" +
             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::filesystem::create_directories(path_);
  }
  ~FileDsnFolder() {
    // With an error code, remove_all reports a failed removal instead of throwing, and an
    // exception leaving a destructor would end the program.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FileDsnFolder(const FileDsnFolder&) = delete;
  FileDsnFolder& operator=(const FileDsnFolder&) = delete;

  std::u16string Write(const std::string& name, const std::string& text) const {
    // Binary mode keeps the line ends as given, so that LF and CRLF files differ on each platform.
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the path is returned.
    std::ofstream(path_ / name, std::ios::binary) << text;
    return (path_ / name).u16string();
  }
  std::u16string Path() const { return path_.u16string(); }

 private:
  std::filesystem::path path_;
};

// Two registered data sources and the drivers they use.
class DataSourceLookup : public ::testing::Test {
 protected:
  DataSourceLookup() {
    // File DSNs name their driver as "SQL Server" rather than by a DLL, and this entry is what
    // turns that name into SQLSRV32.DLL.
    registry_.Set(RegistryRoot::LocalMachine, DriverKey(u"SQL Server"), u"Driver",
                  u"C:\\Windows\\System32\\SQLSRV32.DLL");
    registry_.Set(RegistryRoot::CurrentUser, DataSourceKey(u"Sales"), u"Driver",
                  u"C:\\Windows\\System32\\SQLSRV32.DLL");
    registry_.Set(RegistryRoot::CurrentUser, DataSourceKey(u"Sales"), u"LogonID", u"alice");
    // SQL Server's dialect reads the last user under a name of its own.
    registry_.Set(RegistryRoot::CurrentUser, DataSourceKey(u"Sales"), u"LastUser", u"alice");
    registry_.Set(RegistryRoot::CurrentUser, DataSourceKey(u"Sales"), u"Database", u"sales");
    registry_.Set(RegistryRoot::LocalMachine, DataSourceKey(u"Ledger"), u"Driver",
                  u"C:\\Oracle\\SQORA32.DLL");
    registry_.Set(RegistryRoot::LocalMachine, DataSourceKey(u"Ledger"), u"LogonID", u"machine");
    registry_.Set(RegistryRoot::LocalMachine, DataSourceKey(u"Archive"), u"Driver", u"C:\\Jet\\ODBCJT32.DLL");
    // A registered data source whose name looks like a file DSN.
    registry_.Set(RegistryRoot::CurrentUser, DataSourceKey(u"Report.dsn"), u"Driver",
                  u"C:\\Windows\\System32\\SQLSRV32.DLL");
  }

  // Kept out of the constructor, because one test needs a bare file DSN name with no default
  // folder set.
  void UseDefaultFileDsnFolder() {
    registry_.Set(RegistryRoot::CurrentUser, kFileDsnSettingsKey, u"DefaultDSNDir", folder_.Path());
  }

  ScopedRegistry registry_;
  FileDsnFolder folder_;
};

TEST_F(DataSourceLookup, RegisteredDsnsGiveTheirDriverAndDefaults) {
  // GetDsnDriver strips the folders from the registered path, whereas ReadDsnValue with Keep
  // returns the value as it stands.
  EXPECT_EQ(ServerIdentifier::GetDsnDriver(u"Sales"), u"SQLSRV32.DLL") << "without its folders";
  EXPECT_EQ(ServerIdentifier::ReadDsnValue(u"Sales", u"Driver", DsnValuePath::Keep),
            u"C:\\Windows\\System32\\SQLSRV32.DLL");
  EXPECT_EQ(ServerIdentifier::GetDsnDriver(u"Ledger"), u"SQORA32.DLL") << "from the machine";
  EXPECT_EQ(ServerIdentifier::GetDsnDriver(u"Missing"), std::nullopt);
  EXPECT_EQ(ServerIdentifier::ReadDsnValue(u"", u"Driver", DsnValuePath::Keep), std::nullopt);

  ServerIdentifier identifier;
  EXPECT_EQ(identifier.IdentifyFromDsn(u"Sales"), ServerType_MSSQL);
  EXPECT_EQ(identifier.GetDsnKind(), DsnKind_Dsn);
  EXPECT_EQ(identifier.GetDsnDefaultUser(u"Sales"), u"alice");
  EXPECT_EQ(identifier.GetDsnDefaultDatabase(u"Sales"), u"sales");
  EXPECT_EQ(identifier.GetDsnDefaultServer(u"Sales"), u"Sales") << "a DSN is its own server";

  // A second identifier, so that the type and dialect found for Sales play no part in the answers
  // for Archive.
  ServerIdentifier archive;
  EXPECT_EQ(archive.IdentifyFromDsn(u"Archive"), ServerType_Access);
  EXPECT_EQ(archive.GetDsnDefaultUser(u"Archive"), std::nullopt);
}

TEST_F(DataSourceLookup, TheUsersDsnWinsOverTheMachines) {
  // The user's entry already holds alice, so an answer of "machine" would show the roots being
  // read in the wrong order.
  registry_.Set(RegistryRoot::LocalMachine, DataSourceKey(u"Sales"), u"LogonID", u"machine");
  ServerIdentifier identifier;
  EXPECT_EQ(identifier.GetDsnDefaultUser(u"Sales"), u"alice");
}

TEST_F(DataSourceLookup, AnUnknownDsnKeepsTheEarlierType) {
  ServerIdentifier identifier;
  EXPECT_EQ(identifier.IdentifyFromDsn(u""), ServerType_Unknown);
  EXPECT_EQ(identifier.GetDsnKind(), DsnKind_None) << "an empty name decides nothing";
  // Sets a type that differs from Unknown, so that the lookup of a missing name can be seen to
  // leave it alone.
  identifier.ClassifyDriverDll(u"DB2CLI.DLL");
  EXPECT_EQ(identifier.IdentifyFromDsn(u"Missing"), ServerType_IBMDB2);
}

TEST_F(DataSourceLookup, FileDsnNamesAreToldFromRegisteredOnes) {
  // The ending counts in upper or lower case but needs a name before it: "a.dsn" and "Orders.DSN"
  // pass, ".dsn" alone does not.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"a.dsn", true}, {u"Orders.DSN", true}, {u".dsn", false}, {u"Sales", false}, {u"orders.txt", false},
  };
  for (const auto& [name, isFileDsn] : cases) {
    ServerIdentifier identifier;
    EXPECT_EQ(identifier.IsFileDsn(name), isFileDsn) << std::string(name.begin(), name.end());
    // IsFileDsn also records its verdict in the identifier, so the kind is checked after the call.
    EXPECT_EQ(identifier.GetDsnKind(), isFileDsn ? DsnKind_FileDsn : DsnKind_Dsn);
  }
}

#ifndef _WIN32
// Under Wine the driver manager lists unixODBC's data sources rather than the registry's, so only
// on Linux are this test's data sources the ones that the driver manager lists.
TEST_F(DataSourceLookup, ARegisteredDataSourceMayEndInDsn) {
  ServerIdentifier identifier;
  // The fixture registered "Report.dsn". It is found despite the other case, and a registered name
  // wins over the file ending.
  EXPECT_FALSE(identifier.IsFileDsn(u"REPORT.DSN"));
  EXPECT_EQ(identifier.GetDsnKind(), DsnKind_Dsn);
  ServerIdentifier named;
  EXPECT_EQ(named.IdentifyFromDsn(u"Report.dsn"), ServerType_MSSQL);
}
#endif

TEST_F(DataSourceLookup, FileDsnsAreReadFromTheDefaultFolderOrTheirPath) {
  UseDefaultFileDsnFolder();
  // The two files differ on purpose: this one has LF line ends and no blanks, the other CRLF and
  // blanks around the equals sign. Both must give the same driver.
  folder_.Write("orders.dsn", "[ODBC]\nDRIVER=SQL Server\nUID=bob\nDatabase=orders\nServer=db1\n");
  const std::u16string elsewhere = folder_.Write("other.DSN", "[ODBC]\r\nDriver = SQL Server\r\n");

  // A bare name is sought in the default folder, while a full path is used as it is. DRIVER=SQL
  // Server then leads through the driver's registry entry to SQLSRV32.DLL.
  EXPECT_EQ(ServerIdentifier::GetFileDsnDriver(u"orders.dsn"), u"SQLSRV32.DLL");
  EXPECT_EQ(ServerIdentifier::GetFileDsnDriver(elsewhere), u"SQLSRV32.DLL");
  // Asked for in lower case and found as UID=bob, so the case of a key does not count.
  EXPECT_EQ(ServerIdentifier::ReadFileDsnValue(u"orders.dsn", u"uid"), u"bob");
  EXPECT_EQ(ServerIdentifier::ReadFileDsnValue(u"orders.dsn", u"PWD"), std::nullopt);
  EXPECT_EQ(ServerIdentifier::ReadFileDsnValue(u"missing.dsn", u"UID"), std::nullopt);

  ServerIdentifier identifier;
  EXPECT_EQ(identifier.IdentifyFromDsn(u"orders.dsn"), ServerType_MSSQL);
  EXPECT_EQ(identifier.GetDsnKind(), DsnKind_FileDsn);
  // The order of these four calls is the point. The server is unknown before the user is asked
  // for, and becomes db1 afterwards, because reading the user creates the dialect that knows the
  // server's key. Moving the user's check would change both server answers.
  EXPECT_EQ(identifier.GetDsnDefaultServer(u"orders.dsn"), std::nullopt)
      << "no dialect is made for the server";
  EXPECT_EQ(identifier.GetDsnDefaultUser(u"orders.dsn"), u"bob");
  EXPECT_EQ(identifier.GetDsnDefaultDatabase(u"orders.dsn"), u"orders");
  EXPECT_EQ(identifier.GetDsnDefaultServer(u"orders.dsn"), u"db1")
      << "the dialect made for the user names it";

  ServerIdentifier byPath;
  EXPECT_EQ(byPath.IdentifyFromDsn(elsewhere), ServerType_MSSQL);
}

TEST_F(DataSourceLookup, WithoutADefaultFolderABareFileDsnNameReadsNothing) {
  // The file exists, but nothing tells where a bare name should be sought. The type stays Unknown,
  // while the kind is still a file DSN because the name alone decides that.
  folder_.Write("orders.dsn", "[ODBC]\nDRIVER=SQL Server\n");
  ServerIdentifier identifier;
  EXPECT_EQ(identifier.IdentifyFromDsn(u"orders.dsn"), ServerType_Unknown);
  EXPECT_EQ(identifier.GetDsnKind(), DsnKind_FileDsn);
}

TEST_F(DataSourceLookup, ThreadSafetyFollowsTheListOrElseTheServerType) {
  {
    ServerIdentifier identifier;
    EXPECT_TRUE(identifier.IsThreadSafeDriver(u"Ledger")) << "Oracle's own driver is thread safe by default";
  }
  {
    ServerIdentifier identifier;
    EXPECT_FALSE(identifier.IsThreadSafeDriver(u"Archive"));
  }
  // Once this list is set it replaces the default by server type instead of adding to it: Ledger,
  // thread safe above, no longer is. Sales passes although the list has its driver in lower case,
  // and Missing has no driver to compare.
  registry_.Set(RegistryRoot::CurrentUser, kOdbcSettingsKey, setting::ThreadSafeDrivers, u"sqlsrv32.dll");
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"Ledger", false}, {u"Sales", true}, {u"Missing", false}};
  for (const auto& [dsn, threadSafe] : cases) {
    ServerIdentifier identifier;
    EXPECT_EQ(identifier.IsThreadSafeDriver(dsn), threadSafe) << std::string(dsn.begin(), dsn.end());
  }
}

}  // namespace
}  // namespace ovdb
