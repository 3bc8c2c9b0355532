// The SQL of a report's query: the query builder writes its clauses for the logon's database, and
// the driver joins them into the statement that the host later executes.
#include <optional>
#include <string_view>
#include <utility>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/query_builder_target.h"
#include "dbdll/odbc/sql/statement_assembly.h"
#include "dbdll/src/query_definition_copy.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"
#include "src/query_definition_dump.h"

DbResult DbBuildCommand(DbServerHandle* server, const DbQueryDefinition* query, const DbQueryOptions* options,
                        uint16_t lineBreaks, DbChar** text, DbErrorInfo** errors) {
  // The builder and the trace read the definition at the driver's own sizes, never past the end of
  // a shorter record of the host's.
  std::optional<ovdb::QueryDefinitionCopy> copy;
  const auto build = [&]() -> DbResult {
    if (query) copy.emplace(*query);
    // The definition is traced even when it is refused, so that the log shows what the host sent.
    if (copy) ovdb::TraceQueryDefinition(&copy->Definition());
    if (!text) return DbErr_InvalidArgument;
    *text = nullptr;
    if (!server || !copy || copy->Definition().nTables == 0 || !options) return DbErr_InvalidArgument;
    const ovdb::QueryBuilderTarget target = ovdb::QueryBuilderTargetFor(*server, errors);
    if (target.result != DbErr_NoError) return target.result;
    const ovdb::CConnection& connection = *target.connection;
    auto answer = target.library->GenerateQuery(
        connection.GetDriverFileName(), ovdb::QueryBuilderProfileFor(connection), &copy->Definition(),
        options, ovdb::QueryBuilderOptionsFor(connection, ovdb::QualifiedNameUse::WriteStatement));
    if (answer.result != DbErr_NoError) {
      ovdb::HandErrorsToHost(std::move(answer.errors), errors);
      return answer.result;
    }
    const std::optional<std::u16string> statement = ovdb::AssembleStatement(answer.value, lineBreaks != 0);
    if (!statement) return DbErr_InvalidArgument;
    *text = ovdb::DuplicateString(*statement);
    return DbErr_NoError;
  };
  // A driver failure on the way (a clone that cannot be opened) answers 1 with its chain.
  if (!server) return ovdb::Guarded(DbErr_DatabaseFailure, std::u16string_view(), errors, build);
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, build);
}
