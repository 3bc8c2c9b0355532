// Logons saved for the host's older native database drivers name their properties differently: the
// server type as a product or a driver file, the server, the user and the database. Before such a
// logon goes through a per-database dialog, its properties are renamed to the current names and the
// old server type becomes a connection string that names the matching ODBC driver.
#pragma once

#include <string>
#include <string_view>

#include "ovdb/records.h"

namespace ovdb {

// The ODBC driver that serves a legacy server type (compared whole, without regard to case); empty
// for a type that has none.
std::u16string MapLegacyServerType(std::u16string_view legacyServerType);

// Renames the legacy properties in place, at any depth. Where the current property exists already,
// its own text wins and the legacy property goes; an empty current property takes the legacy text.
// A typed connection string stays, with the server type's driver in front when it names neither a
// driver nor a data source. The locale chooses the label of the connection string made from a
// server type.
void MigrateLegacyLogonProperties(DbPropertyCollection* properties, std::u16string_view locale);

// Whether the name (compared without regard to case) is one of the legacy property names, which
// give way to a current name that has text.
bool IsLegacyPropertyName(std::u16string_view name);

}  // namespace ovdb
