// Logon properties: DbProperty records and the collections that hold them. The host's saved logon,
// the logon dialog's description and the answers to its requests are all trees of these.
//
// Names are compared without regard to case. A lookup tries the items' names first and their labels
// only when no name matches. Running out of memory throws std::bad_alloc and leaves a collection as
// it was.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "dbdll/src/host_records.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"

namespace ovdb {

// Attributes of a logon-dialog node, held as child properties of the node.
inline constexpr char16_t PropInfo_DialogCaption[] = u"PropInfo_DialogCaption";
inline constexpr char16_t PropInfo_Tab[] = u"PropInfo_Tab";
inline constexpr char16_t PropInfo_TabProperties[] = u"PropInfo_TabProperties";
inline constexpr char16_t PropInfo_ActivePage[] = u"PropInfo_ActivePage";
inline constexpr char16_t PropInfo_UiControlType[] = u"PropInfo_UiControlType";
inline constexpr char16_t PropInfo_RequestHandler[] = u"PropInfo_RequestHandler";
inline constexpr char16_t PropInfo_ListValues[] = u"PropInfo_ListValues";
inline constexpr char16_t PropInfo_FileBrowseFilter[] = u"PropInfo_FileBrowseFilter";
inline constexpr char16_t PropInfo_FileBrowseInitDir[] = u"PropInfo_FileBrowseInitDir";
inline constexpr char16_t PropInfo_UpdateMessageType[] = u"PropInfo_UpdateMessageType";
inline constexpr char16_t PropInfo_UpdateToValue[] = u"PropInfo_UpdateToValue";

// A property whose name cannot stand as a connection-string keyword: it holds ";" or "=", so it
// would end its pair early or start another one. The logon it belongs to fails.
class InvalidConnectionKeyword : public std::runtime_error {
 public:
  explicit InvalidConnectionKeyword(std::u16string keyword);
  const std::u16string& keyword() const noexcept { return keyword_; }

 private:
  std::u16string keyword_;
};

// The most levels a property tree may have, the top-level items being the first, and the most
// properties that one copy of a tree may make. The logon dialogs nest a handful of levels and a few
// hundred properties; a host's tree beyond either is taken for a slip, such as a property among its
// own children or children shared level after level, whose copy would never end.
inline constexpr uint32_t kMaxPropertyDepth = 64;
inline constexpr uint32_t kMaxCopiedProperties = 100000;

// Every copy of a property or a collection throws this for a tree beyond those bounds, before it
// has gone further; what it made is released. As every tree the driver holds is such a copy or was
// built by the driver, the searches below never go deeper than kMaxPropertyDepth.
class UnboundedPropertyTree : public std::runtime_error {
 public:
  UnboundedPropertyTree();
};

using DbPropertyPtr = HostRecordPtr<DbProperty>;
using DbPropertyCollectionPtr = HostRecordPtr<DbPropertyCollection>;

// ---- One property --------------------------------------------------------------------------------

// Defaults, with an empty value of type unset; the property is taken as fresh memory.
void InitDbProperty(DbProperty& property);
// A deep copy of the source, or the defaults without one; the property is taken as fresh memory.
void CopyDbProperty(DbProperty& property, const DbProperty* source);
void DestroyDbProperty(DbProperty& property) noexcept;
// A new deep copy.
DbPropertyPtr NewPropertyCopy(const DbProperty& source);

// Appends a copy of the child to the property's children, making the collection first.
void AddChildProperty(DbProperty& property, const DbProperty& child);

// Gives the property the data as a value of its own type: a duplicate when copy is set, else the
// data itself, which the property then owns (also when this throws).
void SetPropertyValue(DbProperty& property, void* data, bool copy);
// DbErr_Unexpected, the value unchanged, unless the property holds texts or booleans respectively.
DbResult SetPropertyString(DbProperty& property, std::u16string_view text);
DbResult SetPropertyBoolean(DbProperty& property, bool value);

bool GetPropertyBoolean(const DbProperty& property, bool defaultValue);
// Empty without a value.
std::u16string GetPropertyText(const DbProperty& property);
// No value, a value of kind none, or one without data.
bool IsPropertyValueEmpty(const DbProperty& property);

// ---- Lookups ------------------------------------------------------------------------------------

// The first item named so, else the first so labelled; nothing for an empty name.
std::optional<uint32_t> FindPropertyIndex(const DbPropertyCollection& list, std::u16string_view name);
// By the name, else by the alternative when that is another name.
std::optional<uint32_t> FindPropertyIndexWithAlias(const DbPropertyCollection& list, std::u16string_view name,
                                                   std::u16string_view alternative);
DbProperty* FindPropertyWithAlias(const DbPropertyCollection& list, std::u16string_view name,
                                  std::u16string_view alternative);
// Any match at the top level wins; then, unless topLevelOnly, the items' children are searched
// depth-first in item order.
DbProperty* FindProperty(const DbPropertyCollection& list, std::u16string_view name, bool topLevelOnly);
TypedValue* FindPropertyValue(const DbPropertyCollection& list, std::u16string_view name, bool topLevelOnly);
// Converts the scalar value of the property found into the buffer; false when there is none or the
// conversion fails.
bool GetPropertyValueAs(const DbPropertyCollection& list, std::u16string_view name,
                        std::u16string_view alternative, uint32_t type, void* buffer, uint32_t bufferBytes);

// The copy of the last property among the tab properties of a dialog tree (or, when it has none,
// among its top-level properties) that has a non-empty value and one of the names, in their order,
// compared exactly. Null when none has.
DbPropertyPtr FindPropertyByAliases(const DbPropertyCollection& list,
                                    std::span<const std::u16string_view> names);

// ---- Changes ------------------------------------------------------------------------------------

// Appends a deep copy, the array growing by one slot; false for a null property.
bool AppendPropertyCopy(DbPropertyCollection& list, const DbProperty* property);
// Appends a copy of each item of the source, all or none.
void AppendPropertyCopies(DbPropertyCollection& list, const DbPropertyCollection& source);
// Appends a property with these fields and a copy of the value, or an empty value of the type.
void AddProperty(DbPropertyCollection& list, const DbChar* name, const DbChar* label,
                 const DbChar* description, uint32_t type, uint32_t flags, const TypedValue* value);

// Takes the item found by name or alternative out of the list, the later items moving down a slot.
DbPropertyPtr DetachProperty(DbPropertyCollection& list, std::u16string_view name,
                             std::u16string_view alternative);
// Detaches the item and releases it; false when there was none.
bool RemoveProperty(DbPropertyCollection& list, std::u16string_view name, std::u16string_view alternative);
// Removes the first match at the top level, else the first in the items' children, depth-first.
bool RemovePropertyDeep(DbPropertyCollection& list, std::u16string_view name);
void RemoveNamedProperties(DbPropertyCollection& list, std::span<const std::u16string_view> names);

// The destination, taken as fresh memory, becomes a deep copy of the source (empty without one).
void CopyPropertyList(DbPropertyCollection& destination, const DbPropertyCollection* source);
// A copy of a collection that the host handed in, of the driver's own record sizes: every
// collection and property of it read only as far as its size reaches, what lies beyond counting as
// absent. The exports work on such a copy, never on the host's records.
DbPropertyCollectionPtr CopyHostProperties(const DbPropertyCollection& source);
// Releases every item and the array; the list is left empty.
void ClearPropertyList(DbPropertyCollection& list) noexcept;
inline void FreePropertyListItems(DbPropertyCollection& list) noexcept {
  ClearPropertyList(list);
}

// Flattens a tabbed dialog tree into one list: the children of each top-level item's tab attribute
// (normally PropInfo_TabProperties) are added to the output, or update the output's property of the
// same name, so a property shown on several tabs keeps the value of its last appearance.
void CollectTabProperties(const DbPropertyCollection& dialog, DbPropertyCollection& output,
                          std::u16string_view tabAttribute);

// "NAME=value" for each named property, joined by ";". Names in excluded, a ";"-separated list
// compared without regard to case, are left out, and so are values that have no text form. An empty
// value gives "NAME=". Values that would end their pair early are enclosed in braces. Throws
// InvalidConnectionKeyword for a name that cannot stand as a keyword.
std::u16string BuildConnectionString(const DbPropertyCollection& list, std::u16string_view excluded);

}  // namespace ovdb
