// Failures inside the driver: the diagnostic records an ODBC driver left on a handle, or one error
// of our own named by its string-table text. A failing operation throws them as a CErrorList; each
// export catches the list and hands the host an error chain with a result code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"
#include "src/string_ids.h"

namespace ovdb {

class COdbcapi;

struct CError {
  std::u16string sqlState;  // five characters; empty for an error of our own
  std::u16string message;   // the driver's text; empty for an error of our own
  int32_t code = 0;         // the driver's native code, or the string-table id of our own error
  bool fromDriver = false;
};

// What a failing operation throws, by value; caught as `const CErrorList&`. Record 1 of the
// diagnostics comes first. Deliberately not an exception class, so that no handler for other
// exceptions swallows a driver's failure.
struct CErrorList {
  std::vector<CError> errors;
};

// The diagnostic records of the handle that the type picks (SQL_HANDLE_ENV, _DBC or _STMT), each
// traced as a failure. Never empty: when no record can be read the list holds our own
// Text::NoMessageFromServer. Without a call layer a plain one is used.
CErrorList CollectDiagnostics(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                              COdbcapi* api = nullptr);

// One error of our own.
CErrorList MakeInternalError(Text id);

// Puts the chain for the list through chain (which may be null: then no chain is made) and answers
// the export's result. The head stands for the last record, with the export's failureCode; the
// records before it follow, last first, each with DbErr_DatabaseFailure. An error of our own at the
// head carries its text in the language chosen from locale, and its own result code unless the
// export is a logon. An empty list answers failureCode and leaves *chain alone. A chain already held
// by *chain is released. When memory runs out this throws std::bad_alloc with *chain null.
DbResult ErrorsToHostErrorChain(DbErrorInfo** chain, DbResult failureCode, const CErrorList& list,
                                std::u16string_view locale);

}  // namespace ovdb
