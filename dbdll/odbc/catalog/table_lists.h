// The table-type list that SQLTables is given for a request.
#pragma once

#include <string>

#include "ovdb/records.h"

namespace ovdb {

// The quoted types the request asks for, separated by commas; empty for no request, which the
// driver reads as every type.
std::u16string BuildTableTypeFilter(const DbTableListOptions* options);

}  // namespace ovdb
