/*
 * Sets up a private ODBC configuration while the program's static objects are built, and opens
 * SQLite connections inside it. The constructor of the global configuration object obtains a
 * folder, writes the ini files there and deletes the folder again at exit; the path functions all
 * derive from that folder. If no folder could be had, the configuration stays empty and a gtest
 * environment reports it once the tests start. SqliteConnection then allocates environment,
 * connection and statement in that order and frees them in reverse, leaving it to the test to
 * check connectResult.
 */
#include "tests/odbc_api/odbc_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "platform/utf.h"
#include "tests/support/test_databases.h"

namespace odbc_api_test {
namespace {

namespace fs = std::filesystem;
using ovdb::platform::Utf16ToUtf8;

#ifndef _WIN32
using ovdb::testing::SetVariable;

// create_directory returns false when the name is already taken, and the loop then draws another
// number; a real failure throws instead of looping.
fs::path MakeFolder() {
  std::random_device random;
  for (;;) {
    fs::path folder = fs::temp_directory_path() / ("ovdb-odbc-api-" + std::to_string(random()));
    if (fs::create_directory(folder)) return folder;
  }
}
#endif

// Binary mode keeps each \n as one byte on Windows too, as the files are read on the Linux side.
void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
}

// Has to equal the description of the first two sources: that text becomes their Driver= entry,
// which is looked up as a section name in odbcinst.ini.
constexpr const char* kSqliteDriver = "SQLite3 for tests";

// The three data sources. The driver managers describe a data source by its driver's name; the last
// one names a long driver that is not installed.
std::vector<ConfiguredSource> MakeSources() {
  // The third description is 6 + 200 + 4 = 210 characters long.
  return {{u"Alpha", u"SQLite3 for tests"},
          {u"beta", u"SQLite3 for tests"},
          {u"Gamma Sales", u"Third " + std::u16string(200, u'x') + u" end"}};
}

#ifdef _WIN32
// Wine's odbc32 hands its calls to the Linux driver manager, which reads ODBCINI and ODBCSYSINI
// from the environment that Wine started with, not from one changed since. So the test's
// CMakeLists names the folder and both files there, and the program only writes them.
constexpr const char* kFolderVariable = "OVDB_ODBC_API_TEST_FOLDER";

// An empty path means failure, either a variable not set or a folder that could not be made.
// relative_path drops the leading slash, so /tmp/a becomes Z:\tmp\a. A folder that already exists
// is no error.
fs::path PrepareFolder() {
  const char* folder = std::getenv(kFolderVariable);
  if (!folder || !std::getenv("ODBCINI") || !std::getenv("ODBCSYSINI")) return {};
  fs::path path = fs::path("Z:\\") / fs::path(folder).relative_path();
  std::error_code error;
  fs::create_directories(path, error);
  return error ? fs::path() : path;
}
#else
fs::path PrepareFolder() {
  fs::path folder = MakeFolder();
  // ODBCINI names a file but ODBCSYSINI a directory, in which odbcinst.ini and the system odbc.ini
  // are looked up.
  SetVariable("ODBCINI", (folder / "odbc.ini").string());
  SetVariable("ODBCSYSINI", (folder / "system").string());
  return folder;
}
#endif

// Owns the folder of the program's configuration from its start to its end, so that the files are
// in place before the driver manager first reads them.
class OdbcConfiguration {
 public:
  OdbcConfiguration() : folder_(PrepareFolder()) {
    if (folder_.empty()) return;
    fs::create_directory(FileDsnFolder());
    std::string ini;
    // Writes one section for each source, such as [Alpha] with Driver=SQLite3 for tests; all of
    // them share the database file dsn.db.
    for (const ConfiguredSource& source : ConfiguredSources()) {
      ini += "[" + Utf16ToUtf8(source.name) + "]\nDriver=" + Utf16ToUtf8(source.description) + "\n";
      ini += "Database=" + Utf16ToUtf8(DriverSidePath(folder_ / "dsn.db")) + "\n\n";
    }
    WriteFile(folder_ / "odbc.ini", ini);
    fs::create_directory(folder_ / "system");
    // An empty system file, so that the only data sources listed are those of the user file above.
    WriteFile(folder_ / "system" / "odbc.ini", "");
    WriteFile(folder_ / "system" / "odbcinst.ini",
              std::string("[ODBC]\nFileDSNPath=") + Utf16ToUtf8(DriverSidePath(FileDsnFolder())) + "\n\n[" +
                  kSqliteDriver + "]\nDriver=libsqlite3odbc.so\n");
  }
  OdbcConfiguration(const OdbcConfiguration&) = delete;
  OdbcConfiguration& operator=(const OdbcConfiguration&) = delete;
  ~OdbcConfiguration() {
    // The error_code overload keeps a failed deletion from throwing out of the destructor.
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
  }

  const fs::path& Folder() const { return folder_; }

 private:
  fs::path folder_;
};

const OdbcConfiguration configuration;

// Reports the missing folder from SetUp, since an assertion cannot fail a test during static
// initialisation. gtest takes ownership of the object registered below.
class ConfigurationCheck : public ::testing::Environment {
 public:
  void SetUp() override {
    ASSERT_FALSE(configuration.Folder().empty()) << "ODBCINI, ODBCSYSINI and OVDB_ODBC_API_TEST_FOLDER must "
                                                    "be set when Wine starts: run through ctest";
  }
};
::testing::Environment* const check = ::testing::AddGlobalTestEnvironment(new ConfigurationCheck);

}  // namespace

const std::vector<ConfiguredSource>& ConfiguredSources() {
  // Built on first use, which is already during the construction of configuration, so it does not
  // depend on the order of static objects.
  static const std::vector<ConfiguredSource> sources = MakeSources();
  return sources;
}

const fs::path& ConfigurationFolder() {
  return configuration.Folder();
}

fs::path FileDsnFolder() {
  return ConfigurationFolder() / "file-dsn";
}

std::u16string DriverSidePath(const fs::path& path) {
#ifdef _WIN32
  // Z:\x\y is /x/y.
  std::u16string text = path.u16string().substr(2);
  for (char16_t& c : text) {
    if (c == u'\\') c = u'/';
  }
  return text;
#else
  return path.u16string();
#endif
}

// Names the driver by its library file, so it needs no data source from odbc.ini.
std::u16string SqliteConnectionString(const std::u16string& databaseName) {
  return u"DRIVER=libsqlite3odbc.so;Database=" + DriverSidePath(ConfigurationFolder() / databaseName);
}

SqliteConnection::SqliteConnection(const std::u16string& databaseName) {
  api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv);
  // ODBC requires the version to be set before a connection handle can be allocated from the
  // environment.
  api.SetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, ovdb::IntegerAttribute(SQL_OV_ODBC3), 0);
  api.AllocHandle(SQL_HANDLE_DBC, henv, &hdbc);
  std::u16string completed;
  SQLUSMALLINT completion = SQL_DRIVER_NOPROMPT;
  connectResult =
      api.DriverConnect(hdbc, nullptr, SqliteConnectionString(databaseName), completed, completion);
  // After a failed connection hstmt stays null, which the destructor relies on.
  if (ovdb::Succeeded(connectResult)) api.AllocHandle(SQL_HANDLE_STMT, hdbc, &hstmt);
}

// Children go before parents: a connection handle can be freed only once it is disconnected, and
// the environment only once it has no connections.
SqliteConnection::~SqliteConnection() {
  if (hstmt) api.FreeHandle(SQL_HANDLE_STMT, hstmt);
  if (ovdb::Succeeded(connectResult)) api.Disconnect(hdbc);
  if (hdbc) api.FreeHandle(SQL_HANDLE_DBC, hdbc);
  if (henv) api.FreeHandle(SQL_HANDLE_ENV, henv);
}

bool SqliteConnection::Run(const std::vector<std::u16string>& statements) {
  for (const std::u16string& statement : statements) {
    if (!ovdb::Succeeded(api.ExecDirect(hstmt, statement))) return false;
    // Closes any cursor the statement left open, as the next ExecDirect on the same handle would
    // otherwise be refused; without one, SQL_CLOSE does nothing.
    SQLFreeStmt(hstmt, SQL_CLOSE);
  }
  return true;
}

std::vector<std::u16string> SqliteConnection::FetchColumnTexts(SQLUSMALLINT column) {
  std::vector<std::u16string> texts;
  while (ovdb::Succeeded(api.Fetch(hstmt))) {
    // 256 units are the 512 bytes passed below, so a text is cut after 255 characters and the
    // terminator. The buffer is zeroed anew for each row, so nothing of the previous row shows
    // through.
    std::u16string buffer(256, u'\0');
    SQLLEN length = 0;
    api.GetDataRaw(hstmt, column, static_cast<SQLUSMALLINT>(SQL_C_WCHAR), buffer.data(), SQLLEN{512},
                   &length);
    texts.emplace_back(buffer.c_str());
  }
  api.CloseCursor(hstmt);
  return texts;
}

}  // namespace odbc_api_test
