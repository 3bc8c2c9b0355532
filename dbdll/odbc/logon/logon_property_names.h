// The names under which a logon's properties travel, their renaming, and a lookup by name alone for the
// properties whose name a dialog's caption may repeat as another property's label.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ovdb/records.h"

namespace ovdb {

namespace logon_property {
inline constexpr std::u16string_view Dsn = u"DSN";
inline constexpr std::u16string_view FileDsn = u"FILEDSN";
inline constexpr std::u16string_view ConnectionString = u"Connection String";
inline constexpr std::u16string_view UserId = u"User ID";
inline constexpr std::u16string_view Password = u"Password";
inline constexpr std::u16string_view Database = u"Database";
inline constexpr std::u16string_view Server = u"Server";
inline constexpr std::u16string_view TrustedConnection = u"Trusted_Connection";
inline constexpr std::u16string_view DataSource = u"Data Source";
// What the logon itself reads: the host's own connection handle, the single-sign-on key, and
// whether the DSN's stored user and password may be used.
inline constexpr std::u16string_view ConnectionHandle = u"Connection Handle";
inline constexpr std::u16string_view SsoKey = u"SSOKEY";
inline constexpr std::u16string_view UseDsnProperties = u"UseDSNProperties";
// The ODBC dialog's choice between its three ways of naming the data source.
inline constexpr std::u16string_view UseDsn = u"Use DSN";
inline constexpr std::u16string_view UseFileDsn = u"Use File DSN";
inline constexpr std::u16string_view UseConnectionString = u"Use Connection String";
// Names of older releases.
inline constexpr std::u16string_view PreQEServerType = u"PreQEServerType";
inline constexpr std::u16string_view PreQEServerName = u"PreQEServerName";
inline constexpr std::u16string_view UserIdLegacy = u"UserId";
inline constexpr std::u16string_view PreQEDatabaseName = u"PreQEDatabaseName";
}  // namespace logon_property

// The items of a collection; none when it has a count but no array. Slots may be null.
std::span<DbProperty* const> PropertyItems(const DbPropertyCollection& list);

// The first property named so (without regard to case) at the top level, else in the items'
// children, depth-first; labels are not looked at. Null when there is none.
DbProperty* FindPropertyByNameDeep(const DbPropertyCollection& list, std::u16string_view name);
// The same at the top level only.
DbProperty* FindPropertyByName(const DbPropertyCollection& list, std::u16string_view name);
// The property name that a dialect's connection-string keyword stands for: "UID=" names "UID".
std::u16string PropertyNameOfKeyword(std::u16string_view keyword);

// Give the property a new copy of the text as its name or its label.
void SetPropertyName(DbProperty& property, std::u16string_view name);
void SetPropertyLabel(DbProperty& property, std::u16string_view label);

// Removes the property that FindPropertyByNameDeep finds; false when there is none.
bool RemovePropertyByNameDeep(DbPropertyCollection& list, std::u16string_view name);

}  // namespace ovdb
