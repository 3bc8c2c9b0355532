// Logging on and off.
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/logon_server.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

DbResult DbLogonServer(const DbLogonInfo* logon, DbLogonInfo** completed, const DbLogonOptions* /*options*/,
                       void* /*reserved*/, const DbChar* locale, DbServerHandle** server,
                       DbErrorInfo** errors) {
  if (!server || !completed) return DbErr_InvalidArgument;
  *server = nullptr;
  *completed = nullptr;
  if (!logon) return DbErr_InvalidArgument;
  const std::u16string_view language = TQLib201::View(locale);
  return ovdb::Guarded(DbErr_LogonFailed, language, errors, [&] {
    ovdb::LogonOutcome outcome = ovdb::LogonServer(*logon, language);
    if (errors) {
      ovdb::ErrorChain former(*errors);
      *errors = outcome.errors.release();
    }
    *server = outcome.server.release();
    *completed = outcome.completed.release();
    return outcome.result;
  });
}

DbResult DbLogoffServer(DbServerHandle* server, void* /*reserved*/) {
  delete server;
  return DbErr_NoError;
}

DbResult DbFetchServerName(DbServerHandle* server, DbChar** name, void* /*reserved*/) {
  if (!server || !name) return DbErr_InvalidArgument;
  *name = nullptr;
  return ovdb::Guarded(DbErr_Unexpected, *server, nullptr, [&] {
    const ovdb::CConnection* primary = server->PrimaryConnection();
    if (!primary) return DbErr_Unexpected;
    if (!primary->isConnected) return DbErr_NoServerName;
    *name = ovdb::DuplicateString(primary->GetServerName());
    return DbErr_NoError;
  });
}

DbResult DbFreeLogonInfo(DbLogonInfo* logon) {
  ovdb::DbLogonInfoPtr released(logon);
  return DbErr_NoError;
}
