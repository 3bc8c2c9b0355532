// The connection string that a logon opens, built from the host's logon properties or from the
// dialog's properties so far. The logon itself and the dialog's temporary connection for its
// database list both build it here, so the list reaches the server exactly as the logon would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbdll/src/properties.h"
#include "ovdb/records.h"

namespace ovdb {

class LogonUIHandler;

// Whether the properties ask for a trusted connection. A switch that is set off is removed, so that
// it never reaches the connection string.
bool TakeTrustedConnectionSwitch(DbPropertyCollection& properties);
// A trusted connection authenticates with the system's account, so the account and its password
// are removed under whichever of their names they were given, at any depth.
void RemoveLogonAccount(DbPropertyCollection& properties);

// A logon through the generic ODBC dialog: completed is emptied and receives the plain logon
// properties that the dialog's properties describe, and the string is made of them. The
// single-sign-on key never goes into it; a trusted connection is asked for at its end.
std::u16string OdbcLogonConnectionString(const LogonUIHandler& handler, const DbPropertyCollection& dialog,
                                         DbPropertyCollection& completed, bool trusted);

// A logon through a database's own dialog or a typed connection string: completed, empty,
// receives the logon as the host keeps it, its "Connection String" without the pairs that the
// dialog's fields set; the string is the kept pairs and the fields' fragment. Older property names
// are migrated first. Nothing when the logon has no connection string or it does not parse.
std::optional<std::u16string> NativeLogonConnectionString(const LogonUIHandler& handler,
                                                          const DbPropertyCollection& properties,
                                                          DbPropertyCollection& completed,
                                                          std::u16string_view locale);

}  // namespace ovdb
