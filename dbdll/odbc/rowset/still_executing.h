// With asynchronous execution on, a driver may answer SQL_STILL_EXECUTING to describing and reading
// calls as well as to the execution itself. That is neither a failure nor a missing value: the
// same call is made again until it has finished.
#pragma once

#include "dbdll/odbc/api/odbc_headers.h"
#include "tqlib/tqlib.h"

namespace ovdb {

inline constexpr unsigned kStillExecutingWaitMs = 10;

template <typename Call>
SQLRETURN WhenFinished(Call&& call) {
  SQLRETURN result = call();
  while (result == SQL_STILL_EXECUTING) {
    TQLib201::CSIProcess::MilliWait(kStillExecutingWaitMs);
    result = call();
  }
  return result;
}

}  // namespace ovdb
