// Running a statement, stopping it, and closing its rowset.
#include <memory>
#include <optional>
#include <span>
#include <string_view>

#include "dbdll/odbc/catalog/procedure_call.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/rowset_handle.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/query_definition_copy.h"
#include "ovdb/exports.h"
#include "src/query_definition_dump.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// How long a poll of a running statement waits before asking the driver again.
constexpr unsigned kPollMilliseconds = 10;

// The host's options, read within the size the host gave them; the defaults for none.
class QueryOptions {
 public:
  explicit QueryOptions(const DbQueryOptions* source) { CopyDbQueryOptions(options_, source); }
  QueryOptions(const QueryOptions&) = delete;
  QueryOptions& operator=(const QueryOptions&) = delete;
  ~QueryOptions() { DestroyDbQueryOptions(options_); }
  const DbQueryOptions* operator->() const { return &options_; }

 private:
  DbQueryOptions options_{};
};

DbResult AnswerOf(SQLRETURN result) {
  return result == SQL_STILL_EXECUTING ? DbErr_StillExecuting : DbErr_NoError;
}

// A statement that has finished must not be polled again: its call would run it a second time.
DbResult PollRunningStatement(DbRowsetHandle& handle) {
  CRowset* rowset = handle.Rowset();
  if (!rowset) return DbErr_Unexpected;
  if (!rowset->StillExecuting()) return DbErr_NoError;
  return AnswerOf(rowset->Reexecute());
}

// Opens a new rowset on a connection of the logon and starts the statement on it: the host's text,
// or for a dialect that wants it the procedure's call prepared with markers for the host's values.
// The handle is the host's only once the statement runs or has run.
DbResult StartStatement(DbServerHandle& server, uint32_t mode, const DbQueryDefinition* query,
                        const DbQueryOptions* hostOptions, const DbChar* text, DbRowsetHandle** rowsetHandle,
                        DbErrorInfo** errors) {
  auto handle = std::make_unique<DbRowsetHandle>(server.GetLocale());
  AvailableConnection available = GetAvailableConnection(server);
  if (available.result != DbErr_NoError) return AnswerWithoutConnection(available, errors);
  if (!available.connection) return DbErr_Unexpected;

  const QueryOptions options(hostOptions);
  auto made = std::make_unique<CRowset>(*available.connection);
  CRowset& rowset = *made;
  handle->SetRowset(std::move(made));
  rowset.keepBigIntAsDouble = options->keepBigIntAsDouble != 0;
  if (options->asynchronous) rowset.SetAsyncEnable(true);
  if (options->maxRows) rowset.SetMaxRows(options->maxRows);
  if (!rowset.dialect) return DbErr_Unexpected;

  SQLRETURN result = SQL_SUCCESS;
  if (mode == DbExecuteMode_StoredProcedure && rowset.dialect->NeedsProcedureParameterLookup()) {
    if (!query || !query->tables || !query->tables[0]) return DbErr_Unexpected;
    const std::span<const DbParameterInfo* const> parameters(query->parameters,
                                                             query->parameters ? query->nParameters : 0);
    const std::optional<ProcedureInputs> inputs =
        FetchProcedureInputParameters(available.connection, query->tables[0], parameters);
    if (!inputs) return DbErr_Unexpected;
    rowset.Prepare(inputs->callText);
    BindProcedureInputs(rowset, *inputs, parameters, query->parameterValues, ValueLayout::Parallel);
    result = rowset.Execute();
  } else {
    if (!text) return Refuse(*handle, DbErr_InvalidArgument, Text::StatementTextMissing, errors);
    result = rowset.ExecDirect(text);
  }
  rowset.SetCursorOpen(true);
  rowset.LoadChunkSizes(handle->GetLocale());
  rowset.SetExecuteMode(mode == DbExecuteMode_BindBesideLongColumns);
  *rowsetHandle = handle.release();
  return AnswerOf(result);
}

}  // namespace
}  // namespace ovdb

DbResult DbExecuteQuery(DbServerHandle* server, uint32_t mode, const DbQueryDefinition* query,
                        const DbQueryOptions* options, const DbChar* text, void* /*reserved1*/,
                        DbRowsetHandle** rowset, void* /*reserved2*/, DbErrorInfo** errors) {
  // The trace and the procedure's call read the definition at the driver's own sizes, never past the
  // end of a shorter record of the host's.
  std::optional<ovdb::QueryDefinitionCopy> copy;
  const auto execute = [&]() -> DbResult {
    if (query) copy.emplace(*query);
    if (copy) ovdb::TraceQueryDefinition(&copy->Definition());
    if (!server || !rowset) return DbErr_InvalidArgument;
    if (*rowset) return ovdb::PollRunningStatement(**rowset);
    return ovdb::StartStatement(*server, mode, copy ? &copy->Definition() : nullptr, options, text, rowset,
                                errors);
  };
  if (!server) return ovdb::Guarded(DbErr_ExecuteFailed, std::u16string_view(), errors, execute);
  return ovdb::Guarded(DbErr_ExecuteFailed, *server, errors, execute);
}

DbResult DbCancelQuery(void* /*reserved*/, DbRowsetHandle* handle, DbErrorInfo** errors) {
  if (!handle) return DbErr_InvalidArgument;
  ovdb::CRowset* rowset = handle->Rowset();
  if (!rowset) return ovdb::Refuse(*handle, DbErr_Unexpected, ovdb::Text::RowsetClosed, errors);
  return ovdb::Guarded(DbErr_CancelFailed, handle->GetLocale(), errors, [&] {
    rowset->Cancel();
    // Waits until the driver reports the statement stopped; a failure of the poll means it has.
    while (rowset->StillExecuting()) {
      try {
        if (rowset->Reexecute() == SQL_STILL_EXECUTING)
          TQLib201::CSIProcess::MilliWait(ovdb::kPollMilliseconds);
      } catch (const ovdb::CErrorList&) {
        break;
      }
    }
  });
}

DbResult DbCloseRowset(DbRowsetHandle* rowset, DbErrorInfo** errors) {
  if (!rowset) return DbErr_NoError;
  const std::unique_ptr<DbRowsetHandle> handle(rowset);
  ovdb::CRowset* closing = handle->Rowset();
  if (!closing) return DbErr_NoError;
  return ovdb::Guarded(DbErr_DatabaseFailure, handle->GetLocale(), errors, [&] {
    try {
      closing->Close();
    } catch (const ovdb::CErrorList&) {
      // A cursor that could not be closed ended with its statement. A statement that could not be
      // freed stays allocated on the connection: the host is told, not answered as if it were gone.
      if (closing->statementOpen) throw;
    }
  });
}

DbResult DbGetNRecords(DbRowsetHandle* /*rowset*/, int32_t /*reserved*/, uint32_t* count) {
  if (!count) return DbErr_InvalidArgument;
  *count = 0;
  return DbErr_NoError;
}
