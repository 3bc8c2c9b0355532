// The catalogue of functions that the server evaluates for the host's formulas.
#include <cstddef>

#include "dbdll/odbc/catalog/server_functions.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "ovdb/exports.h"

DbResult DbGetServerFunctionInfo(DbServerHandle* server, uint32_t mode, ServerFunctionInfo** answer,
                                 void* /*reserved*/) {
  if (!server || !answer || mode < static_cast<uint32_t>(ovdb::ServerFunctionMode::Scalar) ||
      mode > static_cast<uint32_t>(ovdb::ServerFunctionMode::All))
    return DbErr_InvalidArgument;
  *answer = nullptr;
  return ovdb::Guarded(DbErr_Unexpected, *server, nullptr, [&]() -> DbResult {
    // The answer is the host's from here on, whatever comes after.
    *answer = new ServerFunctionInfo{sizeof(ServerFunctionInfo), 0, nullptr};
    ovdb::CConnection* connection = server->PrimaryConnection();
    if (!connection) return DbErr_Unexpected;
    const ovdb::OfferedCategories offered = ovdb::BuildServerFunctionInfo(
        *connection, server->GetLocale(), static_cast<ovdb::ServerFunctionMode>(mode), **answer);
    for (std::size_t i = 0; i < offered.size(); ++i)
      if (offered[i]) server->offeredFunctionCategories[i] = true;
    return DbErr_NoError;
  });
}

DbResult DbFreeServerFunctionInfo(ServerFunctionInfo* answer) {
  if (!answer) return DbErr_NoError;
  ovdb::FreeServerFunctionInfo(*answer);
  delete answer;
  return DbErr_NoError;
}
