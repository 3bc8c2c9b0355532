// The ODBC headers a driver needs: the API, then the installer library's profile functions.
#pragma once

#include "dbdll/odbc/api/odbc_headers.h"

#include <odbcinst.h>
