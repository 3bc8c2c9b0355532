#include "dbdll/odbc/logon/logon_property_names.h"

#include <algorithm>
#include <span>

#include "dbdll/src/properties.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

bool IsNamed(const DbProperty* property, std::u16string_view name) {
  return property && property->name && TQLib201::EqualsNoCase(property->name, name);
}

}  // namespace

std::u16string PropertyNameOfKeyword(std::u16string_view keyword) {
  return std::u16string(keyword.substr(0, std::min(keyword.rfind(u'='), keyword.size())));
}

void SetPropertyName(DbProperty& property, std::u16string_view name) {
  DbChar* renamed = DuplicateString(name);
  FreeHostArray(property.name);
  property.name = renamed;
}

void SetPropertyLabel(DbProperty& property, std::u16string_view label) {
  DbChar* relabelled = DuplicateString(label);
  FreeHostArray(property.label);
  property.label = relabelled;
}

std::span<DbProperty* const> PropertyItems(const DbPropertyCollection& list) {
  if (!list.items) return {};
  return {list.items, list.count};
}

DbProperty* FindPropertyByName(const DbPropertyCollection& list, std::u16string_view name) {
  for (DbProperty* item : PropertyItems(list)) {
    if (IsNamed(item, name)) return item;
  }
  return nullptr;
}

DbProperty* FindPropertyByNameDeep(const DbPropertyCollection& list, std::u16string_view name) {
  if (DbProperty* found = FindPropertyByName(list, name)) return found;
  for (DbProperty* item : PropertyItems(list)) {
    if (!item || !item->children) continue;
    if (DbProperty* found = FindPropertyByNameDeep(*item->children, name)) return found;
  }
  return nullptr;
}

bool RemovePropertyByNameDeep(DbPropertyCollection& list, std::u16string_view name) {
  // Where an item bears the name, a removal by name takes that very item: names are searched before
  // labels.
  if (FindPropertyByName(list, name)) return RemoveProperty(list, name, {});
  for (DbProperty* item : PropertyItems(list)) {
    if (item && item->children && RemovePropertyByNameDeep(*item->children, name)) return true;
  }
  return false;
}

}  // namespace ovdb
