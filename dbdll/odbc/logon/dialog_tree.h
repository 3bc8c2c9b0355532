// Building and reading the property trees of the logon dialogs. A dialog is a caption followed by
// tab nodes; each tab's fields hang below its "PropInfo_TabProperties" child, and each field
// carries its control type and request handler as children of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "dbdll/src/properties.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"
#include "src/string_ids.h"

namespace ovdb {

// One field of a dialog, as the tables of the dialogs list it.
struct DialogField {
  std::u16string_view name;
  Text label;
  uint32_t valueType = DbValueType_String;
  uint32_t flags = 0;
  // Absent in the default dialog, whose fields have no control type.
  std::optional<UiControlType> control;
};

// Appends a property without label and value; its children, when it gets any, follow.
DbProperty& AppendNode(DbPropertyCollection& list, std::u16string_view name);
// The property's children, made empty when it has none yet.
DbPropertyCollection& ChildrenOf(DbProperty& property);
// Appends the caption and the one "Connection" tab of a single-tab dialog; answers the collection
// that receives the tab's fields.
DbPropertyCollection& AppendConnectionTab(DbPropertyCollection& dialog, std::u16string_view caption);
// Appends the field with its label in the locale; answers it, so that a caller can add children.
DbProperty& AppendDialogField(DbPropertyCollection& fields, const DialogField& field,
                              std::u16string_view locale);
// Appends an attribute child holding an unsigned number.
void AppendNumberAttribute(DbProperty& property, std::u16string_view name, uint32_t number);

// Hands a tree that was built whole to the caller's collection, so that running out of memory
// half-way leaves the caller's collection as it was. An empty collection takes the tree itself;
// one that holds properties already keeps them and gets copies after them, all or none.
void HandOverTree(DbPropertyCollectionPtr built, DbPropertyCollection& out);

// The fields of a dialog tree, or copies of the entries when the collection holds plain logon
// properties and no tab.
DbPropertyCollectionPtr FlattenTabProperties(const DbPropertyCollection& properties);

}  // namespace ovdb
