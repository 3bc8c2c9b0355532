// Starting and stopping the driver.
#include <string_view>

#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/process_state.h"
#include "ovdb/exports.h"
#include "tqlib/tqlib.h"

DbResult DbInitialize(const DbInitInfo* info, const DbChar* locale) {
  if (!info) return DbErr_InvalidArgument;
  const std::u16string_view localeText = TQLib201::View(locale);
  return ovdb::Guarded(DbErr_DatabaseFailure, localeText, nullptr,
                       [&] { return ovdb::InitializeDriver(*info, localeText); });
}

DbResult DbTerminate() {
  return ovdb::Guarded(DbErr_Unexpected, {}, nullptr, [] { ovdb::TerminateDriver(); });
}
