// The data sources and file DSNs that the logon dialog lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dbdll/odbc/api/environment.h"
#include "dbdll/odbc/api/odbc_api.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "tests/odbc_api/odbc_fixture.h"

namespace odbc_api_test {
namespace {

using namespace ovdb;

// Checks what CEnvironment lists: the configured data sources with their descriptions, and the
// file DSNs in the default folder. One test goes to the call layer directly to choose the size of
// the description buffer. The file DSN tests fill a folder before each run and empty it
// afterwards. On Windows that folder is found through registry values, which the tests set;
// elsewhere it is the one of the driver manager.
constexpr std::u16string_view kFileDsnKey = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
// Holds CommonFilesDir, from which the folder is derived when neither the user nor the machine
// names one.
constexpr std::u16string_view kWindowsKey = u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";

TEST(Environment, ListsTheConfiguredDataSourcesInOrderWithTheirDescriptions) {
  CEnvironment environment;
  std::vector<std::u16string> names;
  std::vector<std::u16string> descriptions;
  // Fills two parallel lists: the description at an index belongs to the name at the same index.
  environment.EnumerateDataSources(names, descriptions);

  std::vector<std::u16string> expectedNames;
  std::vector<std::u16string> expectedDescriptions;
  for (const ConfiguredSource& source : ConfiguredSources()) {
    expectedNames.push_back(source.name);
    expectedDescriptions.push_back(source.description);
  }
  EXPECT_EQ(names, expectedNames);
  EXPECT_EQ(descriptions, expectedDescriptions);
}

// The driver managers keep descriptions shorter than the call layer's buffer, so a smaller one
// shows what a longer description does.
class SmallDescriptionBuffer : public COdbcapi {
 public:
  // Passes the buffer size on to ReadDataSource, so that a test can choose it.
  SQLRETURN DataSourcesInto(SQLHENV henv, SQLUSMALLINT direction, std::u16string& name,
                            std::u16string& description, std::size_t descriptionChars) {
    return ReadDataSource(henv, direction, name, description, descriptionChars);
  }
};

TEST(Environment, ADataSourceWhoseDescriptionIsCutKeepsItsName) {
  CEnvironment environment;
  SQLHENV henv = SQL_NULL_HENV;
  SmallDescriptionBuffer api;
  ASSERT_TRUE(Succeeded(api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv)));
  // ODBC wants the version declared on an environment before it is used for other calls; the
  // driver manager refuses DataSources without it.
  api.SetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), 0);

  std::u16string name;
  std::u16string description;
  // Eight characters leave room for seven and the terminating null, hence substr(0, 7) below. The
  // cut shows as SQL_SUCCESS_WITH_INFO, which still counts as success, so the source is not lost.
  // The first configured description has to be longer than seven characters for this.
  EXPECT_EQ(api.DataSourcesInto(henv, SQL_FETCH_FIRST, name, description, 8), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(name, ConfiguredSources()[0].name);
  EXPECT_EQ(description, ConfiguredSources()[0].description.substr(0, 7));
  api.FreeHandle(SQL_HANDLE_ENV, henv);
}

class FileDsns : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FileDsnFolder();
    // Creates the folder itself and, inside it, a directory with a matching name that must not be
    // listed as a file.
    std::filesystem::create_directories(folder_ / "folder.dsn");
    // B.DSN and e.Dsn show that the ending ignores case, and d.dsn.bak that .dsn has to come last.
    for (const char* name : {"a.dsn", "B.DSN", "c.txt", "d.dsn.bak", "e.Dsn"})
      std::ofstream(folder_ / name) << "[ODBC]\n";
#ifndef _WIN32
    // A name that is no text in the system's encoding names no data source the host could open.
    std::ofstream(folder_ / "\xff.dsn") << "[ODBC]\n";
#endif
  }
  void TearDown() override {
    // Empties the folder but keeps it, so that files of one test do not turn up in the next.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry);
  }

  std::filesystem::path folder_;
  platform::testing::ScopedRegistry registry_;
};

// On Linux the folder is unixODBC's, which the program's configuration sets.
TEST_F(FileDsns, ListsTheFilesEndingInDsnWithoutTheirFolder) {
#ifdef _WIN32
  registry_.Set(platform::RegistryRoot::CurrentUser, kFileDsnKey, u"DefaultDSNDir", folder_.u16string());
#endif
  // The entry already present shows that listing adds to the vector and does not replace it.
  std::vector<std::u16string> names{u"kept"};
  CEnvironment().ListFileDsnFiles(names);
  // The order is by character code, capitals before small letters, and not the order in which the
  // files were made.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"kept", u"B.DSN", u"a.dsn", u"e.Dsn"}));
}

#ifdef _WIN32
TEST_F(FileDsns, TheDefaultFolderComesFromTheUserThenTheMachineThenTheCommonFiles) {
  // With no registry value set there is no folder, and listing then adds nothing.
  EXPECT_EQ(GetDefaultFileDsnDirectory(), std::nullopt);
  std::vector<std::u16string> names;
  CEnvironment().ListFileDsnFiles(names);
  EXPECT_TRUE(names.empty());

  // The sources are set from the weakest to the strongest. Earlier values stay in place, so each
  // later check also shows which one takes precedence.
  registry_.Set(platform::RegistryRoot::LocalMachine, kWindowsKey, u"CommonFilesDir",
                std::u16string(u"C:\\common"));
  EXPECT_EQ(GetDefaultFileDsnDirectory(), u"C:\\common\\ODBC\\Data Sources");
  CEnvironment().ListFileDsnFiles(names);
  EXPECT_TRUE(names.empty()) << "a folder that does not exist lists nothing";

  registry_.Set(platform::RegistryRoot::LocalMachine, kFileDsnKey, u"DefaultDSNDir",
                std::u16string(u"machine"));
  EXPECT_EQ(GetDefaultFileDsnDirectory(), u"machine");
  registry_.Set(platform::RegistryRoot::CurrentUser, kFileDsnKey, u"DefaultDSNDir", std::u16string(u"user"));
  EXPECT_EQ(GetDefaultFileDsnDirectory(), u"user");
}
#else
TEST_F(FileDsns, TheDefaultFolderIsTheDriverManagers) {
  EXPECT_EQ(GetDefaultFileDsnDirectory(), folder_.u16string());
}
#endif

}  // namespace
}  // namespace odbc_api_test
