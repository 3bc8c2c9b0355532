/*
 * Gives a test its own log path, trace path and registry values, and opens connections that use
 * them. The constructor fixes the log path, Scripted writes it into the connection string, Open
 * connects with that string, and ReadLines brings the log back for the line searches. StartTracing
 * has to run before Open if the connect itself is to be traced, and the destructor then unloads
 * the logger.
 */
#include "tests/connection_open/connection_fixture.h"

#include <fstream>
#include <random>

#include "dbdll/odbc/connection/shared_environment.h"
#include "platform/library.h"
#include "src/connection_string_escape.h"
#include "src/search_path.h"
#include "src/settings.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb::testing {
namespace {

// Where the logger companion is looked for.
constexpr std::u16string_view kCommonFilesKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

}  // namespace

std::u16string Wide(std::string_view text) {
  return TQLib201::FromUtf8(text);
}

std::u16string Escaped(std::string_view value) {
  return EscapeConnectionStringValue(Wide(value));
}

// A file that cannot be opened gives no lines, just as an empty one does, so a missing log reads
// as a log without calls. Binary mode leaves the \r of a Windows line end in place, and it is cut
// here: "a\r\n" becomes "a".
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::string Why(const CConnection& connection) {
  const CErrorList errors = connection.GetLastErrors();
  if (errors.errors.empty()) return "no diagnostics";
  const CError& first = errors.errors.front();
  return TQLib201::ToUtf8(first.sqlState) + " " + TQLib201::ToUtf8(first.message);
}

ConnectionTest::ConnectionTest() {
  logPath_ = DatabaseSetting("OVDB_TEST_DATABASES_DIR") + "/" + UniqueName() + ".log";
  std::remove(LocalPath(logPath_).c_str());
}

ConnectionTest::~ConnectionTest() {
  // registry_ is destroyed only after this body has run, so it still exists while the logger is
  // unloaded.
  if (tracing_) UnloadLogger();
}

std::string ConnectionTest::UniqueName() const {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::random_device random;
  std::string name =
      std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(random());
  // Parameterised tests have "/" in their names, which would split the paths built from this name
  // into folders: "Suite/0" becomes "Suite-0".
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

void ConnectionTest::Setting(std::u16string_view name, std::u16string_view value) {
  registry_.Set(platform::RegistryRoot::CurrentUser, kOdbcSettingsKey, name, std::u16string(value));
}

void ConnectionTest::RegisterDataSource([[maybe_unused]] std::u16string_view dataSource,
                                        [[maybe_unused]] std::u16string_view driverFile) {
#ifdef _WIN32
  registry_.Set(platform::RegistryRoot::CurrentUser,
                u"Software\\ODBC\\ODBC.INI\\" + std::u16string(dataSource), u"Driver",
                std::u16string(driverFile));
#endif
}

void ConnectionTest::RegisterDriver([[maybe_unused]] std::u16string_view driverName,
                                    [[maybe_unused]] std::u16string_view driverFile) {
#ifdef _WIN32
  registry_.Set(platform::RegistryRoot::LocalMachine,
                u"Software\\ODBC\\ODBCINST.INI\\" + std::u16string(driverName), u"Driver",
                std::u16string(driverFile));
#endif
}

void ConnectionTest::StartTracing(int level) {
  const std::optional<std::u16string> directory = GetModuleDirectory(platform::ThisModule());
  ASSERT_TRUE(directory.has_value());
  tracePath_ = DatabaseSetting("OVDB_TEST_DATABASES_DIR") + "/" + UniqueName() + ".trace";
  registry_.Set(platform::RegistryRoot::LocalMachine, kCommonFilesKey, u"CommonFiles", *directory);
  SetVariable("OVLOGGER_FILE", LocalPath(tracePath_));
  SetVariable("OVLOGGER_LEVEL", std::to_string(level));
  LoadLogger(-1, 0);
  // Set before the check below, so that the destructor unloads the logger even when that check
  // fails.
  tracing_ = true;
  ASSERT_TRUE(IsLoggerActive());
}

std::vector<std::string> ConnectionTest::TraceLines() const {
  return ReadLines(LocalPath(tracePath_));
}

std::unique_ptr<CConnection> ConnectionTest::Open(const std::u16string& connectionString,
                                                  bool useDsnProperties) {
  auto connection = std::make_unique<CConnection>();
  connection->useDsnProperties = useDsnProperties ? 1 : 0;
  connection->Initialize(connectionString);
  // The result is dropped, so callers look at isConnected. A CErrorList thrown here passes on to
  // the test, and the connection is destroyed on the way.
  connection->Connect();
  return connection;
}

std::u16string ConnectionTest::Scripted(std::u16string_view settings) const {
  // The settings are appended as they stand, so they must be empty or begin with ";".
  return u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_SCRIPTED_DSN")) + u";Log=" + Escaped(logPath_) +
         std::u16string(settings);
}

bool HasLineStartingWith(const std::vector<std::string>& lines, std::string_view start) {
  return LineIndex(lines, start) < lines.size();
}

std::size_t LineIndex(const std::vector<std::string>& lines, std::string_view start) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // A line shorter than the text compares as different, so it needs no length check of its own.
    if (lines[i].compare(0, start.size(), start) == 0) return i;
  }
  return lines.size();
}

}  // namespace ovdb::testing
