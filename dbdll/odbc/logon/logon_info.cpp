#include "dbdll/odbc/logon/logon_info.h"

#include <array>
#include <new>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/property_aliases.h"
#include "dbdll/src/properties.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

DbPropertyCollectionPtr CopyOf(const DbPropertyCollection* source) {
  DbPropertyCollectionPtr copy = NewHostRecord<DbPropertyCollection>();
  CopyPropertyList(*copy, source);
  return copy;
}

// The alias groups of a logon description, resolved against one collection.
class ResolvedAliases {
 public:
  explicit ResolvedAliases(DbPropertyCollection& properties) {
    PolyNamePropertyList list(&properties);
    for (const LogonAlias alias : kLogonAliases) {
      PolyNameProperty& group = groups_[static_cast<std::size_t>(alias)];
      FillLogonAliasGroup(group, alias);
      list.Add(&group);
    }
    list.ResolveAll();
  }

  const DbProperty* operator[](LogonAlias alias) const {
    return groups_[static_cast<std::size_t>(alias)].chosen();
  }

 private:
  std::array<PolyNameProperty, std::size(kLogonAliases)> groups_;
};

bool IsNamed(const DbProperty& property, std::u16string_view name) {
  return property.name && TQLib201::EqualsNoCase(property.name, name);
}

// A legacy server name is a file DSN when the legacy server type says so by its "FDSN" prefix
// (written so, in capitals) or when the name is one.
bool DenotesFileDsn(const DbProperty& source, const DbProperty* serverType, ServerIdentifier& identifier) {
  const std::u16string name = GetPropertyText(source);
  if (IsNamed(source, logon_property::FileDsn)) return true;
  if (IsNamed(source, logon_property::PreQEServerName)) {
    if (!serverType) return false;
    if (StartsWith(GetPropertyText(*serverType), u"FDSN", Case::Sensitive)) return true;
  }
  return identifier.IsFileDsn(name);
}

void TakeRemainingProperties(const DbPropertyCollection& properties, CMagicWand& dialect,
                             ODBCLogonInfo& info) {
  for (const DbProperty* item : PropertyItems(properties)) {
    if (!item) continue;
    const std::u16string_view name = TQLib201::View(item->name);
    if (dialect.IsServerProperty(name, info)) continue;
    if (IsNamed(*item, logon_property::ConnectionString)) {
      info.connectionString.Set(*item);
    } else {
      info.extraProperties.emplace_back().Set(*item);
    }
  }
}

// The dialog's properties of the ways of naming the data source that its option buttons did not
// choose. Found by name alone: a label may repeat another property's name.
void RemoveUnchosenSources(DbPropertyCollection& properties, bool useDsn, bool useFileDsn,
                           bool useConnectionString) {
  const auto removeAll = [&](std::u16string_view name) {
    while (FindPropertyByName(properties, name)) RemoveProperty(properties, name, {});
  };
  if (useDsn || useFileDsn) {
    removeAll(useDsn ? logon_property::FileDsn : logon_property::Dsn);
    removeAll(logon_property::ConnectionString);
    removeAll(logon_property::Server);
  } else if (useConnectionString) {
    removeAll(logon_property::Dsn);
    removeAll(logon_property::FileDsn);
    const DbProperty* server = FindPropertyByName(properties, logon_property::Server);
    if (server && GetPropertyText(*server).empty()) RemoveProperty(properties, logon_property::Server, {});
  }
}

}  // namespace

void ODBCLogonProp::Set(std::u16string_view newName, std::u16string_view newLabel,
                        std::u16string_view newValue) {
  name = newName;
  label = newLabel;
  value = newValue;
}

void ODBCLogonProp::Set(const DbProperty& property) {
  Set(TQLib201::View(property.name), TQLib201::View(property.label), GetPropertyText(property));
}

void BuildLogonInfoFromProperties(DbPropertyCollection& properties, ODBCLogonInfo& info) {
  const ResolvedAliases aliases(properties);
  // One identifier serves the file-DSN test and the identification, so that the data sources are
  // listed once.
  ServerIdentifier identifier;
  if (const DbProperty* source = aliases[LogonAlias::DataSource]) {
    const bool fileDsn = DenotesFileDsn(*source, aliases[LogonAlias::ServerType], identifier);
    (fileDsn ? info.fileDsn : info.dsn).Set(*source);
  }
  if (const DbProperty* user = aliases[LogonAlias::User]) info.userId.Set(*user);
  if (const DbProperty* password = aliases[LogonAlias::Password]) info.password.Set(*password);
  if (const DbProperty* database = aliases[LogonAlias::Database]) info.database.Set(*database);

  const std::u16string& dataSource = info.dsn.empty() ? info.fileDsn.value : info.dsn.value;
  CMagicWand* dialect = identifier.CreateMagicWand(identifier.IdentifyFromDsn(dataSource));
  // Without a dialect a server property would pass on beside the data source that decides it.
  if (!dialect) throw std::bad_alloc();
  TakeRemainingProperties(properties, *dialect, info);
}

void LogonInfoFromPropertySet(const DbPropertyCollection* properties, ODBCLogonInfo& info) {
  const DbPropertyCollectionPtr copy = CopyOf(properties);
  BuildLogonInfoFromProperties(*copy, info);
}

void LogonInfoFromDialogProperties(const DbPropertyCollection* properties, ODBCLogonInfo& info) {
  const DbPropertyCollectionPtr copy = CopyOf(properties);
  const DbProperty* useDsn = FindProperty(*copy, logon_property::UseDsn, false);
  const DbProperty* useFileDsn = FindProperty(*copy, logon_property::UseFileDsn, false);
  const DbProperty* useConnectionString = FindProperty(*copy, logon_property::UseConnectionString, false);
  if (!useDsn || !useFileDsn || !useConnectionString) return;

  const bool dsnChosen = GetPropertyBoolean(*useDsn, false);
  const bool fileDsnChosen = GetPropertyBoolean(*useFileDsn, false);
  const bool connectionStringChosen = GetPropertyBoolean(*useConnectionString, false);
  for (const std::u16string_view option :
       {logon_property::UseDsn, logon_property::UseFileDsn, logon_property::UseConnectionString}) {
    RemovePropertyDeep(*copy, option);
  }
  RemoveUnchosenSources(*copy, dsnChosen, fileDsnChosen, connectionStringChosen);
  BuildLogonInfoFromProperties(*copy, info);
}

bool CMagicWand::IsServerProperty(std::u16string_view name, const ODBCLogonInfo& info) {
  return TQLib201::EqualsNoCase(name, u"SRVR") && (!info.dsn.empty() || !info.fileDsn.empty());
}

}  // namespace ovdb
