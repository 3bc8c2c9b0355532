// A host in a folder of its own, which loads the driver by its full path and gives it no search path
// for the query builder: the companion is found beside the driver, and statements, literals and
// table names that need it work. The host loads the driver for each report and frees it after, and
// from the second report on the process keeps the same heap and the same handles, however many
// times it loads the driver. With OVDB_TEST_HOST_LOGGER set, the host runs with the logger companion
// configured as well, and the log file is complete and closed after each last DbTerminate.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <system_error>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/testing/process_usage.h"
#include "platform/testing/registry_fixture.h"
#include "platform/utf.h"
#include "tests/library_reload/loaded_driver.h"
#include "tests/support/one_column_query.h"
#include "tests/support/test_databases.h"

namespace ovdb {
namespace {

using library_testing::Driver;
using library_testing::DriverManagerHeld;
using library_testing::DsnLogon;

constexpr int kCycles = 100;
constexpr char16_t kTable[] = u"foreign_host_table";

struct Database {
  const char* name;
  const char* dsnSetting;
  const char* userSetting;  // null where the data source needs no account
  const char* passwordSetting;
};

const Database kSqlite{"SQLite", "OVDB_TEST_SQLITE_DSN", nullptr, nullptr};
const Database kPostgres{"PostgreSQL", "OVDB_TEST_POSTGRES_DSN", "OVDB_TEST_POSTGRES_USER",
                         "OVDB_TEST_POSTGRES_PASSWORD"};

std::u16string Setting(const char* name) {
  return name ? platform::Utf8ToUtf16(testing::DatabaseSetting(name)) : std::u16string();
}

DsnLogon LogonFor(const Database& database) {
  return DsnLogon(Setting(database.dsnSetting), Setting(database.userSetting),
                  Setting(database.passwordSetting));
}

// The driver where the build put it (the test's environment names the folder), written as this
// system writes paths.
std::u16string DriverPath() {
  const char* bin = std::getenv("OVDB_TEST_BIN");
  if (!bin) {
    ADD_FAILURE() << "OVDB_TEST_BIN does not name the folder of the built driver";
    return {};
  }
  std::u16string folder = platform::Utf8ToUtf16(testing::LocalPath(bin));
  for (char16_t& c : folder) {
    if (c == u'/' || c == u'\\') c = platform::PathSeparator();
  }
  return folder + platform::PathSeparator() + u"ovdb_odbc.dll";
}

std::u16string DriverFolder() {
  const std::u16string driver = DriverPath();
  return driver.substr(0, driver.rfind(platform::PathSeparator()) + 1);
}

// The logger companion, configured for the whole run before the first load: once the driver found
// no logger, it does not look again while it stays in the process, and on Windows it stays to the
// end. The logger lies beside the driver and writes to a folder of the run's own.
class ConfiguredLogger : public ::testing::Environment {
 public:
  static bool Wanted() {
    const char* wanted = std::getenv("OVDB_TEST_HOST_LOGGER");
    return wanted && *wanted;
  }

  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("ovdb_foreign_host_log_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder_);
    file_ = folder_ / "trace.log";
    testing::SetVariable("OVLOGGER_FILE", file_.string());
    testing::SetVariable("OVLOGGER_LEVEL", "20");
    registry_.emplace();
    registry_->Set(platform::RegistryRoot::LocalMachine, u"Software\\Quillmont\\10.0\\Oravex Reports",
                   u"CommonFiles", DriverFolder());
  }

  void TearDown() override {
    registry_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  static const std::filesystem::path& File() { return file_; }

 private:
  static inline std::filesystem::path file_;
  std::filesystem::path folder_;
  std::optional<platform::testing::ScopedRegistry> registry_;
};

// After the last DbTerminate of a load, the log holds whole lines (none when nothing was traced)
// and is closed: Windows refuses to remove a file that is still open. Removing it also shows that
// the next start opens it again.
void ExpectLogClosedAndRemove(bool traced) {
  if (!ConfiguredLogger::Wanted()) return;
  const std::filesystem::path& file = ConfiguredLogger::File();
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(file, error);
  ASSERT_FALSE(error) << file << " was not opened by the start";
  std::string text(size, '\0');
  {
    std::ifstream log(file, std::ios::binary);
    ASSERT_TRUE(log.read(text.data(), static_cast<std::streamsize>(size))) << file << " cannot be read";
  }
  if (traced) {
    EXPECT_FALSE(text.empty()) << file << " holds no line";
  }
  EXPECT_TRUE(text.empty() || text.back() == '\n') << file << " ends in a part of a line";
  EXPECT_TRUE(std::filesystem::remove(file, error)) << file << " stays open: " << error.message();
}

std::u16string TextOf(const DbErrorInfo* errors) {
  return errors && errors->text ? std::u16string(errors->text) : std::u16string();
}

// One started driver with one logon, as a report has it.
class Report {
 public:
  Report(const Driver& driver, const DsnLogon& logon) : driver_(driver) {
    DbInitInfo info{};
    info.size = sizeof(DbInitInfo);
    started_ = driver_.initialize(&info, u"en") == DbErr_NoError;
    EXPECT_TRUE(started_);
    EXPECT_EQ(driver_.logon(logon.get(), &completed_, nullptr, nullptr, u"en", &server_, &errors_),
              static_cast<DbResult>(DbErr_NoError))
        << platform::Utf16ToUtf8(TextOf(errors_));
  }
  Report(const Report&) = delete;
  Report& operator=(const Report&) = delete;
  ~Report() {
    if (server_) {
      EXPECT_EQ(driver_.logoff(server_, nullptr), static_cast<DbResult>(DbErr_NoError));
    }
    driver_.freeLogon(completed_);
    driver_.freeErrors(errors_);
    if (started_) {
      EXPECT_EQ(driver_.terminate(), static_cast<DbResult>(DbErr_NoError));
    }
  }

  DbServerHandle* server() const { return server_; }

  // Runs a statement and reads the first column of its first record as text; empty for none.
  std::u16string FirstText(const std::u16string& sql) { return driver_.FirstText(server_, sql); }

  // Finds the test's table by name, has the query builder write a query of its column and runs it.
  std::u16string TextThroughBuiltQuery() {
    DbTableInfo* table = nullptr;
    DbErrorInfo* errors = nullptr;
    EXPECT_EQ(driver_.fetchTable(server_, kTable, &table, &errors), static_cast<DbResult>(DbErr_NoError))
        << platform::Utf16ToUtf8(TextOf(errors));
    driver_.freeErrors(errors);
    if (!table) return {};
    const ovdb::testing::OneColumnQuery built(table, u"name");
    DbChar* sql = nullptr;
    errors = nullptr;
    EXPECT_EQ(driver_.buildCommand(server_, &built.query, &built.options, 0, &sql, &errors),
              static_cast<DbResult>(DbErr_NoError))
        << platform::Utf16ToUtf8(TextOf(errors));
    driver_.freeErrors(errors);
    driver_.freeTable(table);
    const std::u16string text = sql ? std::u16string(sql) : std::u16string();
    driver_.freeString(sql);
    return text.empty() ? std::u16string() : FirstText(text);
  }

  std::u16string Literal(int32_t number) {
    const TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &number};
    DbChar* text = nullptr;
    DbErrorInfo* errors = nullptr;
    EXPECT_EQ(driver_.convertValue(server_, &value, 0, 0, 0, &text, &errors),
              static_cast<DbResult>(DbErr_NoError))
        << platform::Utf16ToUtf8(TextOf(errors));
    driver_.freeErrors(errors);
    std::u16string literal = text ? std::u16string(text) : std::u16string();
    driver_.freeString(text);
    return literal;
  }

 private:
  const Driver& driver_;
  bool started_ = false;
  DbServerHandle* server_ = nullptr;
  DbLogonInfo* completed_ = nullptr;
  DbErrorInfo* errors_ = nullptr;
};

// Loads the driver, makes one report of the test's table and frees the driver again.
void RunReport(const DsnLogon& logon) {
  const platform::LoadedLibrary library(DriverPath());
  ASSERT_TRUE(library) << platform::Utf16ToUtf8(DriverPath()) << " does not load";
  const Driver driver(library);
  ASSERT_TRUE(driver.Complete());
  Report report(driver, logon);
  ASSERT_NE(report.server(), nullptr);
  EXPECT_EQ(report.TextThroughBuiltQuery(), u"forty-two");
  EXPECT_EQ(report.Literal(42), u"42");
}

class ForeignHostTest : public ::testing::TestWithParam<const Database*> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(DriverManagerHeld());
    const platform::LoadedLibrary library(DriverPath());
    ASSERT_TRUE(library) << platform::Utf16ToUtf8(DriverPath()) << " does not load";
    const Driver driver(library);
    ASSERT_TRUE(driver.Complete());
    const DsnLogon logon = LogonFor(*GetParam());
    Report report(driver, logon);
    ASSERT_NE(report.server(), nullptr);
    const std::u16string table(kTable);
    report.FirstText(u"DROP TABLE IF EXISTS " + table);
    report.FirstText(u"CREATE TABLE " + table + u" (name varchar(20))");
    report.FirstText(u"INSERT INTO " + table + u" VALUES ('forty-two')");
  }
};

TEST_P(ForeignHostTest, FindsTheCompanionsBesideTheDriver) {
  const DsnLogon logon = LogonFor(*GetParam());
  RunReport(logon);
}

// The same host making report after report on one database.
class ReportCyclesTest : public ForeignHostTest {};

TEST_P(ReportCyclesTest, AHundredReportsKeepTheHeapAndTheHandlesOfTheSecond) {
  const DsnLogon logon = LogonFor(*GetParam());
  uint64_t heap = 0;
  uint32_t handles = 0;
  for (int cycle = 1; cycle <= kCycles; ++cycle) {
    RunReport(logon);
    ExpectLogClosedAndRemove(true);
    if (HasFailure()) return;
    if (cycle == 2) {
      heap = platform::testing::ProcessHeapBytes();
      handles = platform::testing::ProcessHandleCount();
    }
  }
  EXPECT_EQ(platform::testing::ProcessHandleCount(), handles);
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer's allocator keeps its own books; its leak checker judges this build at exit.
  static_cast<void>(heap);
#else
  EXPECT_EQ(platform::testing::ProcessHeapBytes(), heap);
#endif
}

// A process has about a thousand thread-local slots, and a runtime that took one at each load
// would leave the host unable to start the driver, or abort it, from about the thousandth load on.
TEST(ForeignHost, StartsTheDriverInMoreLoadsThanAProcessHasThreadSlots) {
  constexpr int kLoads = 1200;
  for (int load = 1; load <= kLoads; ++load) {
    const platform::LoadedLibrary library(DriverPath());
    ASSERT_TRUE(library) << "load " << load;
    const Driver driver(library);
    ASSERT_TRUE(driver.Complete());
    DbInitInfo info{};
    info.size = sizeof(DbInitInfo);
    ASSERT_EQ(driver.initialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError)) << "load " << load;
    ASSERT_EQ(driver.terminate(), static_cast<DbResult>(DbErr_NoError)) << "load " << load;
    ExpectLogClosedAndRemove(false);
    ASSERT_FALSE(HasFailure()) << "load " << load;
  }
}

const ::testing::Environment* const kLogger =
    ConfiguredLogger::Wanted() ? ::testing::AddGlobalTestEnvironment(new ConfiguredLogger) : nullptr;

INSTANTIATE_TEST_SUITE_P(Databases, ForeignHostTest, ::testing::Values(&kSqlite, &kPostgres),
                         [](const auto& test) { return std::string(test.param->name); });
INSTANTIATE_TEST_SUITE_P(Databases, ReportCyclesTest, ::testing::Values(&kSqlite),
                         [](const auto& test) { return std::string(test.param->name); });

}  // namespace
}  // namespace ovdb
