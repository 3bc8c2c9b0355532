#include "dbdll/odbc/logon/property_aliases.h"

#include <algorithm>
#include <array>
#include <new>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/logon/legacy_properties.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The highest server-type code; every code up to it has a dialect, if only the base one.
constexpr uint32_t kLastServerType = ServerType_OtherDataDirect;

struct AliasGroupEntry {
  LogonAlias group;
  bool acceptEmpty;
  std::array<std::u16string_view, 3> names;  // empty views are no names
};

constexpr std::array<AliasGroupEntry, 5> kAliasGroups = {{
    {LogonAlias::ServerType, true, {logon_property::PreQEServerType}},
    {LogonAlias::DataSource,
     false,
     {logon_property::Dsn, logon_property::FileDsn, logon_property::PreQEServerName}},
    {LogonAlias::User, true, {logon_property::UserId, logon_property::UserIdLegacy}},
    {LogonAlias::Password, true, {logon_property::Password}},
    {LogonAlias::Database, true, {logon_property::Database, logon_property::PreQEDatabaseName}},
}};

static_assert(kAliasGroups[static_cast<std::size_t>(LogonAlias::Database)].group == LogonAlias::Database,
              "the table is indexed by the group");

const AliasGroupEntry& EntryOf(LogonAlias group) {
  return kAliasGroups[static_cast<std::size_t>(group)];
}

void AddOnce(std::vector<std::u16string>& names, std::u16string name) {
  if (name.empty()) return;
  const bool known = std::any_of(names.begin(), names.end(), [&](const std::u16string& existing) {
    return TQLib201::EqualsNoCase(existing, name);
  });
  if (!known) names.push_back(std::move(name));
}

using AliasNameTable = std::array<std::vector<std::u16string>, kAliasGroups.size()>;

// The keywords are asked of every dialect, so that a property named by any database's keyword is
// recognised whatever the data source turns out to be.
AliasNameTable BuildAliasNames() {
  AliasNameTable table;
  for (const AliasGroupEntry& entry : kAliasGroups) {
    for (const std::u16string_view name : entry.names)
      AddOnce(table[static_cast<std::size_t>(entry.group)], std::u16string(name));
  }
  ServerIdentifier identifier;
  for (uint32_t type = 0; type <= kLastServerType; ++type) {
    CMagicWand* dialect = identifier.CreateMagicWand(static_cast<ServerType>(type));
    // A keyword left out would let its property pass on as a further one.
    if (!dialect) throw std::bad_alloc();
    AddOnce(table[static_cast<std::size_t>(LogonAlias::User)],
            PropertyNameOfKeyword(dialect->GetUserIdKeyword()));
    AddOnce(table[static_cast<std::size_t>(LogonAlias::Password)],
            PropertyNameOfKeyword(dialect->GetPasswordKeyword()));
    AddOnce(table[static_cast<std::size_t>(LogonAlias::Database)],
            PropertyNameOfKeyword(dialect->GetDatabaseKeyword()));
  }
  return table;
}

bool HasAliasName(const DbProperty* property, LogonAlias group) {
  if (!property || !property->name) return false;
  const std::span<const std::u16string> names = LogonAliasNames(group);
  return std::any_of(names.begin(), names.end(), [&](const std::u16string& name) {
    return TQLib201::EqualsNoCase(name, property->name);
  });
}

struct LastAliased {
  const DbProperty* current = nullptr;
  const DbProperty* legacy = nullptr;
};

void FindLastAliased(const DbPropertyCollection& list, LogonAlias group, LastAliased& found) {
  for (const DbProperty* item : PropertyItems(list)) {
    if (!item) continue;
    if (HasAliasName(item, group) && !GetPropertyText(*item).empty())
      (IsLegacyPropertyName(item->name) ? found.legacy : found.current) = item;
    if (item->children) FindLastAliased(*item->children, group, found);
  }
}

}  // namespace

void PolyNameProperty::AddName(std::u16string_view name) {
  names_.insert(TQLib201::ToUpper(name));
}

void PolyNameProperty::AddLegacyName(std::u16string_view name) {
  AddName(name);
  legacyNames_.insert(TQLib201::ToUpper(name));
}

bool PolyNameProperty::HasName(std::u16string_view name) const {
  return names_.contains(TQLib201::ToUpper(name));
}

void PolyNameProperty::Resolve(DbPropertyCollection* collection) {
  if (!collection) return;
  std::vector<std::u16string> matchedNames;
  const DbProperty* current = nullptr;
  const DbProperty* legacy = nullptr;
  const DbProperty* legacyWithText = nullptr;
  for (const DbProperty* item : PropertyItems(*collection)) {
    if (!item || !item->name || !HasName(item->name)) continue;
    matchedNames.emplace_back(item->name);
    const bool hasText = !GetPropertyText(*item).empty();
    if (!acceptEmpty_ && !hasText) continue;
    if (!legacyNames_.contains(TQLib201::ToUpper(item->name))) {
      current = item;
    } else {
      legacy = item;
      if (hasText) legacyWithText = item;
    }
  }
  // A current name with text wins; otherwise a legacy one with text fills the empty current one.
  const DbProperty* chosen = current;
  if (!current || GetPropertyText(*current).empty()) {
    if (legacyWithText) {
      chosen = legacyWithText;
    } else if (!current) {
      chosen = legacy;
    }
  }
  if (chosen) chosen_ = NewPropertyCopy(*chosen);
  // Each removal by a matched name takes the first item of that name, so as many items of the group
  // go as were matched; labels are never reached while an item still bears the name.
  for (const std::u16string& name : matchedNames) RemoveProperty(*collection, name, {});
}

void PolyNamePropertyList::Add(PolyNameProperty* property) {
  if (property) groups_.push_back(property);
}

void PolyNamePropertyList::ResolveAll() {
  for (PolyNameProperty* group : groups_) group->Resolve(collection_);
}

std::span<const std::u16string> LogonAliasNames(LogonAlias group) {
  static const AliasNameTable table = BuildAliasNames();
  return table[static_cast<std::size_t>(group)];
}

bool LogonAliasAcceptsEmpty(LogonAlias group) {
  return EntryOf(group).acceptEmpty;
}

void FillLogonAliasGroup(PolyNameProperty& property, LogonAlias group) {
  for (const std::u16string& name : LogonAliasNames(group)) {
    if (IsLegacyPropertyName(name)) {
      property.AddLegacyName(name);
    } else {
      property.AddName(name);
    }
  }
  property.SetAcceptEmpty(LogonAliasAcceptsEmpty(group));
}

DbPropertyPtr FindLogonAliasDeep(const DbPropertyCollection& list, LogonAlias group) {
  LastAliased found;
  FindLastAliased(list, group, found);
  const DbProperty* chosen = found.current ? found.current : found.legacy;
  return chosen ? NewPropertyCopy(*chosen) : nullptr;
}

void RemoveLogonAliasDeep(DbPropertyCollection& list, LogonAlias group) {
  for (const std::u16string& name : LogonAliasNames(group)) {
    while (RemovePropertyByNameDeep(list, name)) {
    }
  }
}

}  // namespace ovdb
