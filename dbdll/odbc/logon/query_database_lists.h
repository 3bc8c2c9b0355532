// Lists of databases that a server answers with a query of its own, for the logon dialog.
#pragma once

#include <string>
#include <vector>

namespace ovdb {

class CConnection;

// Runs the query on the connection and appends the first column of each row to the list, NULLs
// left out. False when the query or a fetch failed; the names read before the failure stay.
bool CollectFirstColumn(const std::u16string& query, std::vector<std::u16string>& names,
                        CConnection& connection);

}  // namespace ovdb
