#include "dbdll/odbc/exports/process_state.h"

#include <atomic>
#include <memory>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/connection/shared_environment.h"
#include "dbdll/odbc/resources/string_table.h"
#include "dbdll/odbc/sql/query_builder_library.h"
#include "dbdll/src/host_records.h"
#include "ovdb/codes.h"
#include "src/string_table.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kModuleName = u"ovdb_odbc";
// A negative level leaves a logger that is already bound, or that failed to bind, as it is.
constexpr int32_t kLoggerOwnLevel = -1;

// Any thread may read these at any time, so they are atomic rather than guarded by the init lock.
std::atomic<uint32_t> hostKind{0};
std::atomic<platform::ModuleHandle> keptModule{nullptr};

// What the first start builds, released by the last stop. Guarded by the init lock.
struct StartedState {
  std::unique_ptr<QueryBuilderLibrary> queryBuilder;
};

TQLib201::CS_Wrapper initLock;
uint32_t initCount = 0;
StartedState started;

// The companion itself is loaded only when a statement, a literal or a name split first needs it.
std::unique_ptr<QueryBuilderLibrary> CreateQueryBuilder(const DbInitInfo& info, std::u16string_view locale) {
  const DbChar* searchPath =
      OVDB_SIZE_REACHES(info, DbInitInfo, queryBuilderSearchPath) ? info.queryBuilderSearchPath : nullptr;
  return std::make_unique<QueryBuilderLibrary>(std::u16string(locale),
                                               searchPath ? std::u16string(searchPath) : std::u16string());
}

bool LoadTexts() {
  if (CurrentResourceStringManager()) return true;
  auto manager = std::make_unique<ResourceStringManager>();
  manager->Initialize(kModuleName, DriverModule(), EnglishStringTable());
  if (!manager->IsInitialized()) return false;
  InstallResourceStringManager(std::move(manager));
  return true;
}

DbResult StartProcessState(const DbInitInfo& info, std::u16string_view locale) {
  // Without the logger companion tracing is simply off.
  LoadLogger(kLoggerOwnLevel, 0);
  if (!LoadTexts()) return DbErr_Unexpected;
  started.queryBuilder = CreateQueryBuilder(info, locale);
  try {
    CreateSharedEnvironment();
  } catch (const CErrorList&) {
    // The start still counts, so that the host's DbTerminate releases what was built.
    return DbErr_DatabaseFailure;
  }
  return DbErr_NoError;
}

void StopProcessState() {
  started = StartedState();
  RemoveResourceStringManager();
  try {
    FreeSharedEnvironment();
  } catch (const CErrorList&) {
    // Nobody is left to tell; the environment is forgotten all the same.
  }
  UnloadLogger();
}

}  // namespace

uint32_t GetInitMode() {
  return hostKind.load();
}

DbResult InitializeDriver(const DbInitInfo& info, std::u16string_view locale) {
  // The latest start decides the host kind, nested or not, and before the lock so that it counts
  // even while another thread starts or stops the driver. A record too short to hold it asks for
  // the default; the host's record is read in place, as nothing may fail before the start counts.
  DbInitInfo defaults;
  InitDbInitInfo(defaults);
  hostKind.store(OVDB_SIZE_REACHES(info, DbInitInfo, hostMode) ? info.hostMode : defaults.hostMode);
  const TQLib201::CsWrapperGuard guard(initLock);
  if (++initCount > 1) return DbErr_NoError;
  return StartProcessState(info, locale);
}

void TerminateDriver() {
  const TQLib201::CsWrapperGuard guard(initLock);
  if (initCount == 0) return;
  if (--initCount > 0) return;
  StopProcessState();
}

QueryBuilderLibrary* ProcessQueryBuilder() {
  return started.queryBuilder.get();
}

platform::ModuleHandle DriverModule() {
  const platform::ModuleHandle module = keptModule.load();
  return module ? module : platform::ThisModule();
}

void KeepDriverModule(platform::ModuleHandle module) {
  keptModule.store(module);
}

}  // namespace ovdb
