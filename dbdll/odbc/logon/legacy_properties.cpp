#include "dbdll/odbc/logon/legacy_properties.h"

#include <array>
#include <string>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/properties.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

struct LegacyDriver {
  std::u16string_view legacyServerType;
  std::u16string_view odbcDriver;
};

constexpr std::array<LegacyDriver, 7> kLegacyDrivers = {{
    {u"Microsoft SQL Server", u"SQL Server"},
    {u"jt4sql.dll", u"SQL Server"},
    {u"jtdsql.dll", u"SQL Server"},
    {u"Sybase Server", u"OV Sybase System 10"},
    {u"DB2 Server", u"OV DB2"},
    {u"Informix Online Server", u"OV Informix9"},
    {u"Informix Server", u"OV Informix9"},
}};

struct LegacyRename {
  std::u16string_view legacyName;
  std::u16string_view currentName;
};

// The server type is handled apart, since its value changes on the way.
constexpr std::array<LegacyRename, 3> kLegacyRenames = {{
    {logon_property::PreQEServerName, logon_property::Server},
    {logon_property::UserIdLegacy, logon_property::UserId},
    {logon_property::PreQEDatabaseName, logon_property::Database},
}};

// The current property that takes the legacy value. The base dialog labels an unnamed database
// "Server", so the server is found by its name alone; otherwise a database would take the server.
DbProperty* FindCurrentProperty(DbPropertyCollection& properties, std::u16string_view name) {
  if (name == logon_property::Server) return FindPropertyByNameDeep(properties, name);
  return FindProperty(properties, name, false);
}

// Renames the legacy property when no current one exists. Otherwise a current property that has
// text keeps it, since it was written later than the legacy name; an empty one takes the legacy text
// (one that is not a text keeps its own value). The legacy property goes in either case.
void MoveLegacyValue(DbPropertyCollection& properties, DbProperty& legacy, std::u16string_view legacyName,
                     std::u16string_view currentName, std::u16string_view text) {
  DbProperty* current = FindCurrentProperty(properties, currentName);
  if (!current || current == &legacy) {
    SetPropertyName(legacy, currentName);
    return;
  }
  if (GetPropertyText(*current).empty()) SetPropertyString(*current, text);
  RemovePropertyDeep(properties, legacyName);
}

// The connection string that the legacy server type leaves: the driver's pair, in front of the
// pairs the host typed unless those name a driver or a data source of their own (a DRIVER pair in
// front would take precedence over the string's own data source).
std::u16string WithLegacyDriver(std::u16string_view typed, std::u16string_view driverPair) {
  if (typed.empty()) return std::u16string(driverPair);
  if (ServerIdentifier::NamesDriverOrDataSource(typed)) return std::u16string(typed);
  return std::u16string(driverPair) + u";" + std::u16string(typed);
}

void MigrateServerType(DbPropertyCollection& properties, std::u16string_view locale) {
  DbProperty* legacy = FindProperty(properties, logon_property::PreQEServerType, false);
  if (!legacy) return;
  const std::u16string driver = MapLegacyServerType(GetPropertyText(*legacy));
  if (driver.empty()) return;
  const std::u16string connectionString = u"DRIVER=" + driver;

  DbProperty* current = FindProperty(properties, logon_property::ConnectionString, false);
  if (!current || current == legacy) {
    const std::u16string label = LoadResourceString(Text::ConnectionStringLabel, locale);
    SetPropertyName(*legacy, logon_property::ConnectionString);
    SetPropertyLabel(*legacy, label);
    SetPropertyString(*legacy, connectionString);
    return;
  }
  SetPropertyString(*current, WithLegacyDriver(GetPropertyText(*current), connectionString));
  RemovePropertyDeep(properties, logon_property::PreQEServerType);
}

}  // namespace

std::u16string MapLegacyServerType(std::u16string_view legacyServerType) {
  for (const LegacyDriver& entry : kLegacyDrivers) {
    if (TQLib201::EqualsNoCase(entry.legacyServerType, legacyServerType))
      return std::u16string(entry.odbcDriver);
  }
  return {};
}

bool IsLegacyPropertyName(std::u16string_view name) {
  if (TQLib201::EqualsNoCase(name, logon_property::PreQEServerType)) return true;
  for (const LegacyRename& rename : kLegacyRenames) {
    if (TQLib201::EqualsNoCase(name, rename.legacyName)) return true;
  }
  return false;
}

void MigrateLegacyLogonProperties(DbPropertyCollection* properties, std::u16string_view locale) {
  if (!properties) return;
  MigrateServerType(*properties, locale);
  for (const LegacyRename& rename : kLegacyRenames) {
    DbProperty* legacy = FindProperty(*properties, rename.legacyName, false);
    if (!legacy) continue;
    MoveLegacyValue(*properties, *legacy, rename.legacyName, rename.currentName, GetPropertyText(*legacy));
  }
}

}  // namespace ovdb
