// What the host asks before it shows the logon dialog.
#include <optional>

#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/logon_matching.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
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

DbResult DbFetchLogonUIInfo(void* /*reserved1*/, const DbLogonInfo* saved, void* /*reserved2*/,
                            const DbChar* locale, DbLogonInfo** dialog) {
  if (!dialog) return DbErr_InvalidArgument;
  *dialog = nullptr;
  const DbPropertyCollection* savedCollection = saved ? ovdb::LogonProperties(*saved) : nullptr;
  if (!savedCollection) return DbErr_InvalidArgument;
  const std::u16string_view language = TQLib201::View(locale);
  // The record goes to the host first, so that one left half built when memory runs out is still
  // released by it. A dialog that failed for any other reason (the data sources cannot be listed) is
  // taken back: the host frees one only after running out of memory.
  const DbResult result = ovdb::GuardedWithoutChain(DbErr_DatabaseFailure, [&] {
    *dialog = ovdb::NewHostRecord<DbLogonInfo>().release();
    const ovdb::DbPropertyCollectionPtr savedProperties = ovdb::CopyHostProperties(*savedCollection);
    const ovdb::ODBCLogonUIHandler handler(&ovdb::ProcessHandlerRegistry(), language);
    // A dialog whose connection tab cannot be filled is still shown: the user picks the source again.
    if (savedProperties->count > 0) {
      handler.CarryOverLogonValues(savedProperties.get(), *(*dialog)->properties);
    } else {
      handler.BuildLogonProperties(*(*dialog)->properties);
    }
  });
  if (result != DbErr_NoError && result != DbErr_OutOfMemory) {
    DbFreeLogonInfo(*dialog);
    *dialog = nullptr;
  }
  return result;
}

DbResult DbHandleUIPropertyRequest(void* /*reserved1*/, uint32_t handler, const DbChar* message,
                                   void* /*reserved2*/, void* /*reserved3*/,
                                   const DbPropertyCollection* properties, DbPropertyCollection** answer,
                                   void* /*context*/) {
  if (!answer) return DbErr_InvalidArgument;
  ovdb::DbUIRequestHandler* found = ovdb::ProcessHandlerRegistry().FindHandler(handler);
  if (!found) return DbErr_InvalidArgument;
  std::optional<std::u16string_view> event;
  if (message) event = TQLib201::View(message);
  bool answered = false;
  const DbResult result = ovdb::GuardedWithoutChain(DbErr_DatabaseFailure, [&] {
    ovdb::DbPropertyCollectionPtr built;
    const ovdb::DbPropertyCollectionPtr current =
        properties ? ovdb::CopyHostProperties(*properties) : nullptr;
    const DbResult handled = found->HandleRequest(event, current.get(), built);
    if (built) {
      *answer = built.release();
      answered = true;
    }
    return handled;
  });
  // A failed request, also one that threw, leaves no earlier pointer behind for the host to take as
  // an answer.
  if (result != DbErr_NoError && !answered) *answer = nullptr;
  return result;
}

DbResult DbFreePropertyCollection(DbPropertyCollection* collection) {
  ovdb::DbPropertyCollectionPtr released(collection);
  return DbErr_NoError;
}

DbResult DbMatchLogonInfo(const DbLogonInfo* a, const DbLogonInfo* b, void* /*reserved1*/,
                          void* /*reserved2*/, const DbChar* locale, const DbLogonOptions* options,
                          DbBool* same) {
  if (!same) return DbErr_InvalidArgument;
  *same = 0;
  const DbPropertyCollection* aProperties = a ? ovdb::LogonProperties(*a) : nullptr;
  const DbPropertyCollection* bProperties = b ? ovdb::LogonProperties(*b) : nullptr;
  if (!aProperties || !bProperties || !options) return DbErr_InvalidArgument;
  const std::u16string_view language = TQLib201::View(locale);
  return ovdb::Guarded(DbErr_Unexpected, language, nullptr, [&] {
    DbLogonOptions given{};
    ovdb::CopyDbLogonOptions(given, options);
    *same = ovdb::LogonsMatch(*ovdb::CopyHostProperties(*aProperties),
                              *ovdb::CopyHostProperties(*bProperties), given.logonFlag != 0, language)
                ? 1
                : 0;
  });
}

DbResult DbCanMakeThreadSafeConnection(const DbLogonInfo* logon, void* /*reserved1*/, void* /*reserved2*/,
                                       DbBool* threadSafe) {
  const DbPropertyCollection* properties = logon ? ovdb::LogonProperties(*logon) : nullptr;
  if (!properties || !threadSafe) return DbErr_InvalidArgument;
  return ovdb::GuardedWithoutChain(DbErr_DatabaseFailure, [&] {
    const std::optional<bool> answer = ovdb::IsThreadSafeLogon(*ovdb::CopyHostProperties(*properties));
    if (!answer) return DbErr_LogonFailed;
    *threadSafe = *answer ? 1 : 0;
    return DbErr_NoError;
  });
}
