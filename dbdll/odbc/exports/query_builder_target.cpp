/*
 * Pairs the process's query-builder wrapper with a connection of the logon, and swaps the
 * companion's errors into the host's slot.
 */
#include "dbdll/odbc/exports/query_builder_target.h"

#include <utility>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/process_state.h"

namespace ovdb {

QueryBuilderTarget QueryBuilderTargetFor(DbServerHandle& server, DbErrorInfo** errors) {
  QueryBuilderLibrary* const library = ProcessQueryBuilder();
  // Asked first, since seeking a connection may open one.
  if (!library) return {};
  AvailableConnection available = GetAvailableConnection(server);
  if (available.result != DbErr_NoError)
    return {AnswerWithoutConnection(available, errors), nullptr, nullptr};
  if (!available.connection || !available.connection->magicWand) return {};
  return {DbErr_NoError, library, available.connection};
}

void HandErrorsToHost(ErrorChain chain, DbErrorInfo** errors) noexcept {
  if (!errors) return;
  // Owns the host's old chain, which is thus freed on return, after the new one took its place.
  const ErrorChain former(*errors);
  *errors = chain.release();
}

}  // namespace ovdb
