// The choices that the logon dialog's drop-downs offer: the databases of the server that the
// dialog's properties name so far, and the data sources and file DSNs that the machine knows.
// Both fill a list that the caller owns with new scalar wide-string values, one per name.
#pragma once

#include <string_view>

#include "ovdb/records.h"
#include "ovdb/values.h"

namespace ovdb {

// Opens a temporary connection from the dialog's properties (the caller's copy, which migrating
// older property names may change), asks the database for its databases and closes the
// connection again. The list must be empty; it is filled only when the answer is true, with the
// names sorted and each once. False, and nothing said, when the properties name no driver, the
// connect fails or the server has nothing to list. Throws the CErrorList of a connect or of a
// database's own listing that failed loudly, and std::bad_alloc.
bool FetchDatabaseList(DbPropertyCollection* properties, std::u16string_view locale, ValueList& list);

// Fills the empty list with the registered data sources, user and system, in the driver manager's
// order, then the file DSNs of the default file-DSN folder. Throws the CErrorList of a driver
// manager that cannot list them, and std::bad_alloc.
void FetchDataSourceList(ValueList& list);

}  // namespace ovdb
