// What the host asks before it shows the logon dialog.
#include "dbdll/odbc/exports/guarded.h"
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
