// The ODBC API headers: unixODBC's on Linux, MinGW's on Windows, where they need <windows.h> first.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
