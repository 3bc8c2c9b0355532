// Whether two saved logons denote one connection, and whether a data source's connections may
// serve several threads: the host asks both before it reuses a logon.
#pragma once

#include <optional>
#include <string_view>

#include "ovdb/records.h"

namespace ovdb {

// Whether the two collections describe the same logon. Each is read the way a logon of its kind
// reads it, so a saved dialog tree and the same logon as plain properties match. A logon a that
// adopts the host's connection handle matches anything. With compareCredentials the user and the
// password take part; "UseDSNProperties" always does. Throws std::bad_alloc when memory runs out.
bool LogonsMatch(const DbPropertyCollection& a, const DbPropertyCollection& b, bool compareCredentials,
                 std::u16string_view locale);

// Whether connections to the data source that the logon names ("Data Source", else "DSN") may serve
// several threads; nothing when it names none. Throws the CErrorList of a driver manager that cannot
// list its data sources.
std::optional<bool> IsThreadSafeLogon(const DbPropertyCollection& properties);

}  // namespace ovdb
