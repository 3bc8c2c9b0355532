#include "dbdll/odbc/exports/rowset_handle.h"

DbRowsetHandle::~DbRowsetHandle() = default;
