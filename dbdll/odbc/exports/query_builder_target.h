// What the exports that call the query builder need first: the process's wrapper of the companion
// and a connection of the logon, whose driver, dialect and conventions the companion writes for.
#pragma once

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/odbc/sql/query_builder_library.h"
#include "dbdll/src/error_chain.h"
#include "ovdb/codes.h"

namespace ovdb {

struct QueryBuilderTarget {
  // DbErr_NoError with both; otherwise the answer of GetAvailableConnection, or DbErr_Unexpected
  // while the driver is not started or for a connection without a dialect.
  DbResult result = DbErr_Unexpected;
  QueryBuilderLibrary* library = nullptr;
  CConnection* connection = nullptr;
};

// May open a further connection when every one of the logon is busy; when that cannot be opened,
// the reason goes to the host through errors (which may be null).
QueryBuilderTarget QueryBuilderTargetFor(DbServerHandle& server, DbErrorInfo** errors);

// Hands the companion's chain (null for none) to the host in place of any chain held there.
void HandErrorsToHost(ErrorChain chain, DbErrorInfo** errors) noexcept;

}  // namespace ovdb
