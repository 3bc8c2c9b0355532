// The state that the driver keeps for the whole process, outliving every handle. DbInitialize and
// DbTerminate nest: the first start builds it, the last stop releases it, one lock guards the count.
#pragma once

#include <cstdint>
#include <string_view>

#include "ovdb/records.h"
#include "platform/library.h"

namespace ovdb {

// The host kind from the init record of the latest DbInitialize; not reset by DbTerminate.
enum HostKind : uint32_t {
  HostKind_MayShowDialogs = 1,    // a failed logon may retry once with the ODBC driver's own prompt
  HostKind_ImpersonatesUser = 2,  // an operating-system account given at logon is entered
};
uint32_t GetInitMode();

class QueryBuilderLibrary;

// Counts one more start; the first builds the process-wide state, the shared ODBC environment
// included, and keeps the locale and the init record's search path for the query builder. Answers
// DbErr_NoError, DbErr_Unexpected when the texts cannot be had, or DbErr_DatabaseFailure when the shared
// environment cannot be; the start is counted either way. Throws std::bad_alloc when memory runs out, also
// after the start was counted.
DbResult InitializeDriver(const DbInitInfo& info, std::u16string_view locale);
// Counts one start less; the last releases the process-wide state. Without a start it does nothing.
void TerminateDriver();

// The query-builder wrapper of the first start; null while the driver is not started. Not to be
// called while the last DbTerminate runs.
QueryBuilderLibrary* ProcessQueryBuilder();

// The driver's own module, whose directory holds its companions and its texts in other languages.
platform::ModuleHandle DriverModule();
// Keeps the handle that the system gave the driver when it loaded it.
void KeepDriverModule(platform::ModuleHandle module);

}  // namespace ovdb
