// A host that loads the driver for each report and unloads it after: every cycle works, and the
// cycles leave nothing behind. In the sanitizer build the leak checker sees what a cycle leaks;
// elsewhere the process's memory must not grow with the cycles. Its threads must not grow anywhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/testing/process_usage.h"
#include "platform/utf.h"
#include "tests/support/test_databases.h"

namespace ovdb {
namespace {

constexpr int kWarmUpCycles = 5;
constexpr int kMeasuredCycles = 25;
// What the process may gain over all measured cycles: the allocators' and the loader's caches,
// far less than one copy of the driver.
constexpr uint64_t kMemoryAllowance = uint64_t{4} * 1024 * 1024;

// The exports a report uses, found in the loaded library.
struct Driver {
  explicit Driver(const platform::LoadedLibrary& library)
      : initialize(library.Symbol<decltype(DbInitialize)>("DbInitialize")),
        terminate(library.Symbol<decltype(DbTerminate)>("DbTerminate")),
        logon(library.Symbol<decltype(DbLogonServer)>("DbLogonServer")),
        logoff(library.Symbol<decltype(DbLogoffServer)>("DbLogoffServer")),
        freeLogon(library.Symbol<decltype(DbFreeLogonInfo)>("DbFreeLogonInfo")),
        freeErrors(library.Symbol<decltype(DbFreeErrorInfo)>("DbFreeErrorInfo")),
        execute(library.Symbol<decltype(DbExecuteQuery)>("DbExecuteQuery")),
        bind(library.Symbol<decltype(DbBindToField)>("DbBindToField")),
        freeBinding(library.Symbol<decltype(DbFreeFieldBinding)>("DbFreeFieldBinding")),
        readRecord(library.Symbol<decltype(DbReadRecord)>("DbReadRecord")),
        readValue(library.Symbol<decltype(DbReadFieldValue)>("DbReadFieldValue")),
        freeValue(library.Symbol<decltype(DbFreeFieldValue)>("DbFreeFieldValue")),
        close(library.Symbol<decltype(DbCloseRowset)>("DbCloseRowset")) {}

  bool Complete() const {
    return initialize && terminate && logon && logoff && freeLogon && freeErrors && execute && bind &&
           freeBinding && readRecord && readValue && freeValue && close;
  }

  decltype(DbInitialize)* initialize;
  decltype(DbTerminate)* terminate;
  decltype(DbLogonServer)* logon;
  decltype(DbLogoffServer)* logoff;
  decltype(DbFreeLogonInfo)* freeLogon;
  decltype(DbFreeErrorInfo)* freeErrors;
  decltype(DbExecuteQuery)* execute;
  decltype(DbBindToField)* bind;
  decltype(DbFreeFieldBinding)* freeBinding;
  decltype(DbReadRecord)* readRecord;
  decltype(DbReadFieldValue)* readValue;
  decltype(DbFreeFieldValue)* freeValue;
  decltype(DbCloseRowset)* close;
};

// A logon record with the one property "DSN", as the host hands it in.
class DsnLogon {
 public:
  explicit DsnLogon(std::u16string dsn) : dsn_(std::move(dsn)) {
    value_.size = sizeof(TypedValue);
    value_.kind = TypedValueKind_Scalar;
    value_.valueType = DbValueType_String;
    value_.data = dsn_.data();
    property_.size = sizeof(DbProperty);
    property_.name = name_.data();
    property_.valueType = DbValueType_String;
    property_.value = &value_;
    collection_.size = sizeof(DbPropertyCollection);
    collection_.count = 1;
    collection_.items = &item_;
    logon_.size = sizeof(DbLogonInfo);
    logon_.properties = &collection_;
  }
  DsnLogon(const DsnLogon&) = delete;
  DsnLogon& operator=(const DsnLogon&) = delete;

  const DbLogonInfo* get() const { return &logon_; }

 private:
  std::u16string dsn_;
  std::u16string name_ = u"DSN";
  TypedValue value_{};
  DbProperty property_{};
  DbProperty* item_ = &property_;
  DbPropertyCollection collection_{};
  DbLogonInfo logon_{};
};

// unixODBC keeps a cache of its configuration for the whole process. Loaded with the driver, it
// would go with the driver's first unload and take the cache's roots with it, so the leak checker
// would count the cache. The host holds the driver manager to the end of the process instead, as a
// host that uses ODBC itself does, and what the leak checker finds is the driver's.
bool DriverManagerHeld() {
#ifdef _WIN32
  static const platform::ModuleHandle driverManager = platform::LoadLibraryFile(u"odbc32.dll");
#else
  static const platform::ModuleHandle driverManager = platform::LoadLibraryFile(u"libodbc.so.2");
#endif
  return driverManager != nullptr;
}

std::u16string LibraryPath() {
  const std::u16string program = platform::ModuleFileName(nullptr);
  return program.substr(0, program.rfind(platform::PathSeparator()) + 1) + u"ovdb_odbc.dll";
}

// Starts the driver, logs on to SQLite, reads "SELECT 42" and stops again.
void RunReport(const Driver& driver, const DsnLogon& logon) {
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  ASSERT_EQ(driver.initialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
  DbServerHandle* server = nullptr;
  DbLogonInfo* completed = nullptr;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(driver.logon(logon.get(), &completed, nullptr, nullptr, u"en", &server, &errors),
            static_cast<DbResult>(DbErr_NoError));
  if (server) {
    DbRowsetHandle* rowset = nullptr;
    EXPECT_EQ(driver.execute(server, DbExecuteMode_Direct, nullptr, nullptr, u"SELECT 'forty-two'", nullptr,
                             &rowset, nullptr, &errors),
              static_cast<DbResult>(DbErr_NoError));
    DbFieldBindingRequest request{};
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = 1;
    request.hostValueType = DbValueType_Unset;
    DbFieldBinding* binding = nullptr;
    const DbReadOptions options{0, 1, 0};
    if (rowset && driver.bind(rowset, &request, &binding, nullptr) == DbErr_NoError &&
        driver.readRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr) == DbErr_NoError) {
      void* value = nullptr;
      uint16_t isNull = 0;
      uint32_t type = 0;
      uint32_t kind = 0;
      EXPECT_EQ(driver.readValue(rowset, binding, 0, 0, &value, 0, &isNull, &type, &kind, nullptr),
                static_cast<DbResult>(DbErr_NoError));
      EXPECT_EQ(value ? std::u16string(static_cast<const char16_t*>(value)) : u"", u"forty-two");
      driver.freeValue(value);
    } else {
      ADD_FAILURE() << "the query's record could not be read";
    }
    driver.freeBinding(binding);
    EXPECT_EQ(driver.close(rowset, nullptr), static_cast<DbResult>(DbErr_NoError));
  }
  EXPECT_EQ(driver.logoff(server, nullptr), static_cast<DbResult>(DbErr_NoError));
  driver.freeLogon(completed);
  driver.freeErrors(errors);
  EXPECT_EQ(driver.terminate(), static_cast<DbResult>(DbErr_NoError));
}

void RunCycle(const DsnLogon& logon) {
  const platform::LoadedLibrary library(LibraryPath());
  ASSERT_TRUE(library) << platform::Utf16ToUtf8(LibraryPath()) << " does not load";
  const Driver driver(library);
  ASSERT_TRUE(driver.Complete());
  RunReport(driver, logon);
}

TEST(LibraryReload, EachCycleWorksAndTheProcessDoesNotGrow) {
  ASSERT_TRUE(DriverManagerHeld());
  const DsnLogon logon(platform::Utf8ToUtf16(testing::DatabaseSetting("OVDB_TEST_SQLITE_DSN")));
  for (int cycle = 0; cycle < kWarmUpCycles; ++cycle) {
    RunCycle(logon);
    if (HasFailure()) return;
  }
  const uint64_t memory = platform::testing::ProcessMemoryBytes();
  const uint32_t threads = platform::testing::ProcessThreadCount();
  ASSERT_NE(memory, 0u);
  ASSERT_NE(threads, 0u);
  for (int cycle = 0; cycle < kMeasuredCycles; ++cycle) {
    RunCycle(logon);
    if (HasFailure()) return;
  }
  EXPECT_LE(platform::testing::ProcessThreadCount(), threads);
  const uint64_t grown = platform::testing::ProcessMemoryBytes();
#ifdef __SANITIZE_ADDRESS__
  // The sanitizer keeps freed memory back and maps shadow memory for each load; its leak checker
  // judges this build at exit instead.
  static_cast<void>(grown);
#else
  EXPECT_LT(grown, memory + kMemoryAllowance) << "from " << memory << " to " << grown << " bytes";
#endif
}

}  // namespace
}  // namespace ovdb
