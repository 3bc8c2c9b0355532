// The SQL literal of a host value, as the query builder writes it for the database of a logon.
#include <utility>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/query_builder_target.h"
#include "dbdll/odbc/sql/statement_assembly.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"

DbResult DbConvertValueToString(DbServerHandle* server, const TypedValue* value, uint32_t first,
                                uint32_t second, uint16_t flag, DbChar** text, DbErrorInfo** errors) {
  if (!text) return DbErr_InvalidArgument;
  *text = nullptr;
  if (!server || !value) return DbErr_InvalidArgument;
  // The value as far as its record reaches: one too short to say its kind has none.
  const TypedValue given = ovdb::SizedTypedValue(*value);
  // Ranges, lists and references have no single literal; refuse them before any connection is opened.
  if (given.kind != TypedValueKind_Scalar) return DbErr_NotSupported;
  // A driver failure on the way (a clone that cannot be opened) answers 1 with its chain.
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    const ovdb::QueryBuilderTarget target = ovdb::QueryBuilderTargetFor(*server, errors);
    if (target.result != DbErr_NoError) return target.result;
    const ovdb::CConnection& connection = *target.connection;
    auto answer = target.library->ConvertValueToString(connection.GetDriverFileName(),
                                                       ovdb::QueryBuilderProfileFor(connection), given, first,
                                                       second, flag != 0);
    if (answer.result != DbErr_NoError) {
      ovdb::HandErrorsToHost(std::move(answer.errors), errors);
      return answer.result;
    }
    *text = ovdb::DuplicateString(answer.value);
    return DbErr_NoError;
  });
}
