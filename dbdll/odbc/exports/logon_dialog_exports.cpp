// What the host asks before it shows the logon dialog.
#include <optional>

#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/logon_matching.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

DbResult DbFetchDatabaseType(const DbChar* locale, DbChar** name, void* /*reserved*/) {
  if (!name) return DbErr_InvalidArgument;
  *name = nullptr;
  const std::u16string_view language = TQLib201::View(locale);
  return ovdb::Guarded(DbErr_Unexpected, language, nullptr, [&] {
    // Empty before DbInitialize, when no string table is loaded.
    const std::u16string text = ovdb::LoadResourceString(ovdb::Text::DatabaseTypeName, language);
    if (text.empty()) return DbErr_Unexpected;
    *name = ovdb::DuplicateString(text);
    return DbErr_NoError;
  });
}

DbResult DbMatchLogonInfo(const DbLogonInfo* a, const DbLogonInfo* b, void* /*reserved1*/,
                          void* /*reserved2*/, const DbChar* locale, const DbLogonOptions* options,
                          DbBool* same) {
  if (!same) return DbErr_InvalidArgument;
  *same = 0;
  if (!a || !b || !a->properties || !b->properties || !options) return DbErr_InvalidArgument;
  const std::u16string_view language = TQLib201::View(locale);
  return ovdb::Guarded(DbErr_Unexpected, language, nullptr, [&] {
    DbLogonOptions given{};
    ovdb::CopyDbLogonOptions(given, options);
    *same = ovdb::LogonsMatch(*a->properties, *b->properties, given.logonFlag != 0, language) ? 1 : 0;
  });
}

DbResult DbCanMakeThreadSafeConnection(const DbLogonInfo* logon, void* /*reserved1*/, void* /*reserved2*/,
                                       DbBool* threadSafe) {
  if (!logon || !logon->properties || !threadSafe) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, {}, nullptr, [&] {
    const std::optional<bool> answer = ovdb::IsThreadSafeLogon(*logon->properties);
    if (!answer) return DbErr_LogonFailed;
    *threadSafe = *answer ? 1 : 0;
    return DbErr_NoError;
  });
}
