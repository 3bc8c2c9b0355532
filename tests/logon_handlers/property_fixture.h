// Small logon-property collections for the handler tests: plain logons, and dialog trees whose
// fields sit on tabs as the host hands them back.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/codes.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

namespace logon_test {

using ovdb::DbPropertyCollectionPtr;
using ovdb::DbPropertyPtr;

inline DbPropertyPtr Property(std::u16string_view name, uint32_t type, const void* data,
                              std::u16string_view label = {}) {
  DbPropertyPtr property = ovdb::NewHostRecord<DbProperty>();
  property->name = ovdb::DuplicateString(name);
  if (!label.empty()) property->label = ovdb::DuplicateString(label);
  property->valueType = type;
  if (data) ovdb::SetPropertyValue(*property, const_cast<void*>(data), true);
  return property;
}

inline DbPropertyPtr TextProperty(std::u16string_view name, std::u16string text,
                                  std::u16string_view label = {}) {
  return Property(name, DbValueType_String, text.c_str(), label);
}

inline DbPropertyPtr BooleanProperty(std::u16string_view name, bool value) {
  const DbBool flag = value ? 1 : 0;
  return Property(name, DbValueType_Boolean, &flag);
}

inline DbPropertyCollectionPtr Collection(std::initializer_list<DbPropertyPtr> properties) {
  DbPropertyCollectionPtr list = ovdb::NewHostRecord<DbPropertyCollection>();
  for (const DbPropertyPtr& property : properties) ovdb::AppendPropertyCopy(*list, property.get());
  return list;
}

// A node whose children are the properties given.
inline DbPropertyPtr Node(std::u16string_view name, std::initializer_list<DbPropertyPtr> children) {
  DbPropertyPtr node = Property(name, DbValueType_Unset, nullptr);
  for (const DbPropertyPtr& child : children) ovdb::AddChildProperty(*node, *child);
  return node;
}

// A tab as the dialogs build it: its marker, then its fields.
inline DbPropertyPtr Tab(std::u16string_view name, std::initializer_list<DbPropertyPtr> fields) {
  DbPropertyPtr tabProperties = Node(ovdb::PropInfo_TabProperties, {});
  for (const DbPropertyPtr& field : fields) ovdb::AddChildProperty(*tabProperties, *field);
  return Node(name, {BooleanProperty(ovdb::PropInfo_Tab, true), std::move(tabProperties)});
}

inline std::u16string_view View(const DbChar* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

// The text of the property of that name anywhere in the tree; "<absent>" without one.
inline std::u16string TextOf(const DbPropertyCollection& list, std::u16string_view name) {
  const DbProperty* property = ovdb::FindPropertyByNameDeep(list, name);
  return property ? ovdb::GetPropertyText(*property) : u"<absent>";
}

inline std::vector<std::u16string> NamesOf(const DbPropertyCollection& list) {
  std::vector<std::u16string> names;
  for (uint32_t i = 0; i < list.count; ++i) names.emplace_back(View(list.items[i]->name));
  return names;
}

}  // namespace logon_test
