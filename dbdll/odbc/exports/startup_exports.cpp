// Starting and stopping the driver.
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/process_state.h"
#include "ovdb/exports.h"
#include "tqlib/tqlib.h"

DbResult DbInitialize(const DbInitInfo* info, const DbChar* locale) {
  if (!info) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, TQLib201::View(locale), nullptr,
                       [&] { return ovdb::InitializeDriver(*info); });
}

DbResult DbTerminate() {
  return ovdb::Guarded(DbErr_Unexpected, {}, nullptr, [] { ovdb::TerminateDriver(); });
}
