// The one ODBC environment that connections to some drivers share, for drivers that cope badly with
// an environment per connection. The setting "ReuseEnvDrvNames" lists their file names; without it
// there is no shared environment and every connection has its own.
//
// The first start of the driver creates it and the last stop frees it, both under the driver's
// start-up lock; connections read it and the list without a lock in between.
#pragma once

#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"
#include "tqlib/tqlib.h"

namespace ovdb {

// Reads the list anew and, when the setting exists, allocates the environment for ODBC 3 whatever
// "ODBC Behavior" says. Throws the environment's diagnostics when it cannot be had.
void CreateSharedEnvironment();
// Frees the environment when there is one and forgets it, even when freeing fails; then throws
// that failure's diagnostics.
void FreeSharedEnvironment();

// Null when there is none.
SQLHENV SharedEnvironment();
// The list's entry that names the driver file (compared without regard to case); empty when none.
std::u16string_view FindReuseEntry(std::u16string_view driverFile);
// Held only around allocating and freeing connection handles on the shared environment.
TQLib201::CS_Wrapper& SharedEnvironmentLock();

}  // namespace ovdb
