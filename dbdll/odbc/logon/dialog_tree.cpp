#include "dbdll/odbc/logon/dialog_tree.h"

#include <string>
#include <utility>

#include "dbdll/src/host_records.h"
#include "dbdll/src/typed_value.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

DbProperty& Last(DbPropertyCollection& list) {
  return *list.items[list.count - 1];
}

}  // namespace

DbProperty& AppendNode(DbPropertyCollection& list, std::u16string_view name) {
  const std::u16string text(name);
  AddProperty(list, text.c_str(), nullptr, nullptr, DbValueType_Unset, 0, nullptr);
  return Last(list);
}

DbPropertyCollection& ChildrenOf(DbProperty& property) {
  if (!property.children) property.children = NewHostRecord<DbPropertyCollection>().release();
  return *property.children;
}

DbPropertyCollection& AppendConnectionTab(DbPropertyCollection& dialog, std::u16string_view caption) {
  const std::u16string text(caption);
  AddProperty(dialog, PropInfo_DialogCaption, nullptr, nullptr, DbValueType_String, 0, nullptr);
  // The property was made to hold text, so the assignment cannot be refused.
  SetPropertyString(Last(dialog), text);
  DbPropertyCollection& tab = ChildrenOf(AppendNode(dialog, u"Connection"));
  AppendNode(tab, PropInfo_Tab);
  return ChildrenOf(AppendNode(tab, PropInfo_TabProperties));
}

DbProperty& AppendDialogField(DbPropertyCollection& fields, const DialogField& field,
                              std::u16string_view locale) {
  const std::u16string name(field.name);
  const std::u16string label = LoadResourceString(field.label, locale);
  AddProperty(fields, name.c_str(), label.c_str(), nullptr, field.valueType, field.flags, nullptr);
  DbProperty& property = Last(fields);
  if (field.control) AppendNumberAttribute(property, PropInfo_UiControlType, *field.control);
  return property;
}

void AppendNumberAttribute(DbProperty& property, std::u16string_view name, uint32_t number) {
  const std::u16string text(name);
  const TypedValuePtr value = NewTypedValue(DbValueType_UInt32);
  SetTypedValue(*value, DbValueType_UInt32, &number, true);
  AddProperty(ChildrenOf(property), text.c_str(), nullptr, nullptr, DbValueType_UInt32, 0, value.get());
}

void HandOverTree(DbPropertyCollectionPtr built, DbPropertyCollection& out) {
  if (out.count == 0) {
    // The empty array, if any, goes with the built record.
    std::swap(*built, out);
  } else {
    AppendPropertyCopies(out, *built);
  }
}

DbPropertyCollectionPtr FlattenTabProperties(const DbPropertyCollection& properties) {
  DbPropertyCollectionPtr flat = NewHostRecord<DbPropertyCollection>();
  CollectTabProperties(properties, *flat, PropInfo_TabProperties);
  if (flat->count == 0) AppendPropertyCopies(*flat, properties);
  return flat;
}

}  // namespace ovdb
