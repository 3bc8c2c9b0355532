// The SQL literal of a host value, as the query builder writes it for the database of a logon.
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/process_state.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/odbc/sql/query_builder_library.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"

DbResult DbConvertValueToString(DbServerHandle* server, const TypedValue* value, uint32_t first,
                                uint32_t second, uint16_t flag, DbChar** text, DbErrorInfo** errors) {
  if (!text) return DbErr_InvalidArgument;
  *text = nullptr;
  if (!server || !value) return DbErr_InvalidArgument;
  // Ranges, lists and references have no single literal; refuse them before any connection is opened.
  if (value->kind != TypedValueKind_Scalar) return DbErr_NotSupported;
  // A driver failure on the way (a clone that cannot be opened) answers 1 with its chain.
  return ovdb::Guarded(DbErr_DatabaseFailure, server->GetLocale(), errors, [&]() -> DbResult {
    ovdb::QueryBuilderLibrary* queryBuilder = ovdb::ProcessQueryBuilder();
    if (!queryBuilder) return DbErr_Unexpected;
    const ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return available.result;
    ovdb::CConnection& connection = *available.connection;
    if (!connection.magicWand) return DbErr_Unexpected;
    auto answer = queryBuilder->ConvertValueToString(connection.GetDriverFileName(),
                                                     connection.magicWand->GetTypeProfileName(), *value,
                                                     first, second, flag != 0);
    if (answer.result != DbErr_NoError) {
      if (errors) {
        ovdb::ErrorChain former(*errors);
        *errors = answer.errors.release();
      }
      return answer.result;
    }
    *text = ovdb::DuplicateString(answer.value);
    return DbErr_NoError;
  });
}
