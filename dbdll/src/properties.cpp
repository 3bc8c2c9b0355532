#include "dbdll/src/properties.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "src/connection_string_escape.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr uint32_t CollectionSize = sizeof(DbPropertyCollection);

// Whether a record of that size, as its writer gave it, reaches the end of the field; a field it
// does not reach is absent.
constexpr bool Reaches(uint32_t size, std::size_t offset, std::size_t width) {
  return size >= offset + width;
}
// The width of the field itself: for a pointer field, that of the pointer.
template <typename Field>
constexpr std::size_t WidthOf(const Field& /*field*/) {
  return sizeof(Field);  // NOLINT(bugprone-sizeof-expression)
}
#define OVDB_REACHES(record, Type, field) \
  Reaches((record).size, offsetof(Type, field), WidthOf((record).field))

// The items of a list; none when the host handed a count without an array, or a list too short to
// hold one.
std::span<DbProperty* const> Items(const DbPropertyCollection& list) {
  if (!OVDB_REACHES(list, DbPropertyCollection, items) || !list.items) return {};
  return {list.items, list.count};
}

bool Matches(const DbChar* text, std::u16string_view name) {
  return text && TQLib201::EqualsNoCase(text, name);
}

// How far one copy of a tree has gone: the level of the collection being copied, the top-level one
// being the first, and the properties copied so far.
struct CopyWalk {
  uint32_t depth = 0;
  uint32_t properties = 0;
};

// One level further down for as long as the collection's copy lasts.
class LevelDown {
 public:
  explicit LevelDown(CopyWalk& walk) : walk_(walk) {
    if (++walk_.depth > kMaxPropertyDepth) throw UnboundedPropertyTree();
  }
  ~LevelDown() { --walk_.depth; }
  LevelDown(const LevelDown&) = delete;
  LevelDown& operator=(const LevelDown&) = delete;

 private:
  CopyWalk& walk_;
};

void CopyList(DbPropertyCollection& destination, const DbPropertyCollection* source, CopyWalk& walk);

DbPropertyCollection* NewListCopy(const DbPropertyCollection& source, CopyWalk& walk) {
  DbPropertyCollectionPtr list = NewHostRecord<DbPropertyCollection>();
  CopyList(*list, &source, walk);
  return list.release();
}

enum class ValueCopy { Always, WhenSet };

// The copy of a property that CopyDbProperty makes, or, with ValueCopy::WhenSet, the one that an
// append makes: that one keeps its fresh empty value when the source's value is empty.
// A source that the host made shorter than the driver's own record gives only the fields its size
// reaches; the copy has the defaults of the others. So does a value record shorter than a value.
DbProperty BuildCopy(const DbProperty& source, ValueCopy valueCopy, CopyWalk& walk) {
  if (++walk.properties > kMaxCopiedProperties) throw UnboundedPropertyTree();
  PendingRecord<DbProperty> copy;
  InitDbProperty(*copy);
  if (OVDB_REACHES(source, DbProperty, name)) copy->name = DuplicateString(source.name);
  if (OVDB_REACHES(source, DbProperty, label)) copy->label = DuplicateString(source.label);
  if (OVDB_REACHES(source, DbProperty, description)) copy->description = DuplicateString(source.description);
  if (OVDB_REACHES(source, DbProperty, valueType)) copy->valueType = source.valueType;
  if (OVDB_REACHES(source, DbProperty, flags)) copy->flags = source.flags;
  if (OVDB_REACHES(source, DbProperty, children) && source.children)
    copy->children = NewListCopy(*source.children, walk);
  if (OVDB_REACHES(source, DbProperty, value) && source.value) {
    const TypedValue value = SizedTypedValue(*source.value);
    if (valueCopy == ValueCopy::Always || (value.kind != TypedValueKind_None && value.data))
      AssignTypedValue(*copy->value, &value);
  }
  return copy.Finish();
}

DbPropertyPtr NewPropertyCopy(const DbProperty& source, ValueCopy valueCopy, CopyWalk& walk) {
  DbPropertyPtr copy(new DbProperty{});
  *copy = BuildCopy(source, valueCopy, walk);
  return copy;
}

void CopyList(DbPropertyCollection& destination, const DbPropertyCollection* source, CopyWalk& walk) {
  const LevelDown level(walk);
  PendingRecord<DbPropertyCollection> copy(DbPropertyCollection{CollectionSize, 0, nullptr});
  const std::span<DbProperty* const> items = source ? Items(*source) : std::span<DbProperty* const>();
  if (!items.empty()) {
    // The array is in the copy before its first item is made, so a failure releases the items made.
    copy->items = new DbProperty*[items.size()]();
    copy->count = static_cast<uint32_t>(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i]) copy->items[i] = NewPropertyCopy(*items[i], ValueCopy::Always, walk).release();
    }
  }
  destination = copy.Finish();
}

// Puts the item into a new array one slot longer than the list; the list is unchanged should that
// array not be had.
void Append(DbPropertyCollection& list, DbPropertyPtr item) {
  const std::span<DbProperty* const> items = Items(list);
  auto** grown = new DbProperty*[items.size() + 1];
  std::copy(items.begin(), items.end(), grown);
  grown[items.size()] = item.release();
  delete[] list.items;
  list.items = grown;
  list.count = static_cast<uint32_t>(items.size() + 1);
}

// Takes the item out, moving the later ones down a slot; the array keeps its length.
DbPropertyPtr TakeAt(DbPropertyCollection& list, uint32_t index) {
  DbPropertyPtr item(list.items[index]);
  for (uint32_t i = index; i + 1 < list.count; ++i) list.items[i] = list.items[i + 1];
  list.items[list.count - 1] = nullptr;
  --list.count;
  return item;
}

void MergeTabProperty(DbPropertyCollection& output, const DbProperty& child) {
  DbProperty* existing = FindProperty(output, TQLib201::View(child.name), true);
  if (!existing) {
    AddProperty(output, child.name, child.label, child.description, child.valueType, child.flags,
                child.value);
  } else if (existing->value) {
    AssignTypedValue(*existing->value, child.value);
  } else {
    existing->value = NewTypedValueCopy(child.value).release();
  }
}

struct TextValueReleaser {
  void operator()(void* text) const noexcept { FreeValue(text, DbValueType_String); }
};

// The value as it goes into a connection string: empty for an empty value, nothing for a value
// that has no text form (not a single value, a blob, an unknown type). A value that does not
// convert leaves the pair without a value.
std::optional<std::u16string> ConnectionStringValue(const DbProperty& property) {
  if (IsPropertyValueEmpty(property)) return std::u16string();
  const TypedValue& value = *property.value;
  if (value.kind != TypedValueKind_Scalar) return std::nullopt;
  switch (value.valueType) {
    case DbValueType_String:
    case DbValueType_Memo:
      return std::u16string(static_cast<const DbChar*>(value.data));
    case DbValueType_Unused:
    case DbValueType_Blob:
      return std::nullopt;
    default:
      if (value.valueType > DbValueType_UInt64) return std::nullopt;
      break;
  }
  const ConvertedValue converted = ConvertValueAlloc(value.data, value.valueType, DbValueType_String);
  const std::unique_ptr<void, TextValueReleaser> text(converted.value);
  if (converted.result != DbErr_NoError || !text) return std::u16string();
  return std::u16string(static_cast<const DbChar*>(text.get()));
}

// ";NAME;", upper-cased, so that a list of names can be searched for whole names.
std::u16string DelimitedUpper(std::u16string_view names) {
  std::u16string delimited(1, u';');
  delimited += TQLib201::ToUpper(names);
  delimited += u';';
  return delimited;
}

bool IsValidKeyword(std::u16string_view name) {
  return name.find_first_of(u";=") == std::u16string_view::npos;
}

}  // namespace

UnboundedPropertyTree::UnboundedPropertyTree()
    : std::runtime_error("a property tree nested too deep, or with too many properties, to copy") {}

InvalidConnectionKeyword::InvalidConnectionKeyword(std::u16string keyword)
    : std::runtime_error("a property name holding \";\" or \"=\" cannot be a connection-string keyword"),
      keyword_(std::move(keyword)) {}

// ---- One property --------------------------------------------------------------------------------

void InitDbProperty(DbProperty& property) {
  property = DbProperty{};
  property.size = sizeof(DbProperty);
  property.valueType = DbValueType_Unset;
  property.value = NewTypedValue(DbValueType_Unset).release();
}

void CopyDbProperty(DbProperty& property, const DbProperty* source) {
  if (source) {
    CopyWalk walk;
    property = BuildCopy(*source, ValueCopy::Always, walk);
  } else {
    InitDbProperty(property);
  }
}

void DestroyDbProperty(DbProperty& property) noexcept {
  FreeHostArray(property.name);
  FreeHostArray(property.label);
  FreeHostArray(property.description);
  property.name = property.label = property.description = nullptr;
  TypedValuePtr(property.value).reset();
  property.value = nullptr;
  DbPropertyCollectionPtr(property.children).reset();
  property.children = nullptr;
}

DbPropertyPtr NewPropertyCopy(const DbProperty& source) {
  CopyWalk walk;
  return NewPropertyCopy(source, ValueCopy::Always, walk);
}

void AddChildProperty(DbProperty& property, const DbProperty& child) {
  if (property.children) {
    AppendPropertyCopy(*property.children, &child);
    return;
  }
  DbPropertyCollectionPtr children = NewHostRecord<DbPropertyCollection>();
  AppendPropertyCopy(*children, &child);
  property.children = children.release();
}

void SetPropertyValue(DbProperty& property, void* data, bool copy) {
  if (!property.value) {
    try {
      property.value = NewTypedValue(property.valueType).release();
    } catch (...) {
      if (!copy) FreeValue(data, property.valueType);
      throw;
    }
  }
  SetTypedValue(*property.value, property.valueType, data, copy);
}

DbResult SetPropertyString(DbProperty& property, std::u16string_view text) {
  if (property.valueType != DbValueType_String) return DbErr_Unexpected;
  std::u16string terminated(text);
  SetPropertyValue(property, terminated.data(), true);
  return DbErr_NoError;
}

DbResult SetPropertyBoolean(DbProperty& property, bool value) {
  if (property.valueType != DbValueType_Boolean) return DbErr_Unexpected;
  DbBool flag = value ? 1 : 0;
  SetPropertyValue(property, &flag, true);
  return DbErr_NoError;
}

bool GetPropertyBoolean(const DbProperty& property, bool defaultValue) {
  return property.value ? TypedValueAsBoolean(property.value, defaultValue) : defaultValue;
}

std::u16string GetPropertyText(const DbProperty& property) {
  return property.value ? TypedValueAsText(property.value) : std::u16string();
}

bool IsPropertyValueEmpty(const DbProperty& property) {
  return !property.value || property.value->kind == TypedValueKind_None || !property.value->data;
}

// ---- Lookups ------------------------------------------------------------------------------------

std::optional<uint32_t> FindPropertyIndex(const DbPropertyCollection& list, std::u16string_view name) {
  if (name.empty()) return std::nullopt;
  const std::span<DbProperty* const> items = Items(list);
  for (DbChar* DbProperty::*key : {&DbProperty::name, &DbProperty::label}) {
    for (uint32_t i = 0; i < items.size(); ++i) {
      if (items[i] && Matches(items[i]->*key, name)) return i;
    }
  }
  return std::nullopt;
}

std::optional<uint32_t> FindPropertyIndexWithAlias(const DbPropertyCollection& list, std::u16string_view name,
                                                   std::u16string_view alternative) {
  const std::optional<uint32_t> index = FindPropertyIndex(list, name);
  if (index || alternative.empty() || TQLib201::EqualsNoCase(alternative, name)) return index;
  return FindPropertyIndex(list, alternative);
}

DbProperty* FindPropertyWithAlias(const DbPropertyCollection& list, std::u16string_view name,
                                  std::u16string_view alternative) {
  const std::optional<uint32_t> index = FindPropertyIndexWithAlias(list, name, alternative);
  return index ? list.items[*index] : nullptr;
}

DbProperty* FindProperty(const DbPropertyCollection& list, std::u16string_view name, bool topLevelOnly) {
  if (const std::optional<uint32_t> index = FindPropertyIndex(list, name)) return list.items[*index];
  if (topLevelOnly || name.empty()) return nullptr;
  for (const DbProperty* item : Items(list)) {
    if (!item || !item->children) continue;
    if (DbProperty* found = FindProperty(*item->children, name, false)) return found;
  }
  return nullptr;
}

TypedValue* FindPropertyValue(const DbPropertyCollection& list, std::u16string_view name, bool topLevelOnly) {
  const DbProperty* property = FindProperty(list, name, topLevelOnly);
  return property ? property->value : nullptr;
}

bool GetPropertyValueAs(const DbPropertyCollection& list, std::u16string_view name,
                        std::u16string_view alternative, uint32_t type, void* buffer, uint32_t bufferBytes) {
  const DbProperty* property = FindPropertyWithAlias(list, name, alternative);
  if (!property || !property->value) return false;
  const TypedValue& value = *property->value;
  if (value.kind != TypedValueKind_Scalar || !value.data) return false;
  return ConvertValue(value.data, value.valueType, buffer, type, bufferBytes) == DbErr_NoError;
}

DbPropertyPtr FindPropertyByAliases(const DbPropertyCollection& list,
                                    std::span<const std::u16string_view> names) {
  if (names.empty()) return nullptr;
  DbPropertyCollectionPtr tabProperties = NewHostRecord<DbPropertyCollection>();
  CollectTabProperties(list, *tabProperties, PropInfo_TabProperties);
  const std::span<DbProperty* const> candidates = Items(tabProperties->count > 0 ? *tabProperties : list);
  for (auto item = candidates.rbegin(); item != candidates.rend(); ++item) {
    if (!*item || !(*item)->name || GetPropertyText(**item).empty()) continue;
    for (const std::u16string_view name : names) {
      if (name == (*item)->name) return NewPropertyCopy(**item);
    }
  }
  return nullptr;
}

// ---- Changes ------------------------------------------------------------------------------------

bool AppendPropertyCopy(DbPropertyCollection& list, const DbProperty* property) {
  if (!property) return false;
  CopyWalk walk;
  Append(list, NewPropertyCopy(*property, ValueCopy::WhenSet, walk));
  return true;
}

void AppendPropertyCopies(DbPropertyCollection& list, const DbPropertyCollection& source) {
  // Read by index, as the source may be the list itself, whose array each append replaces.
  const uint32_t before = static_cast<uint32_t>(Items(list).size());
  const uint32_t sourceCount = static_cast<uint32_t>(Items(source).size());
  try {
    for (uint32_t i = 0; i < sourceCount; ++i) AppendPropertyCopy(list, source.items[i]);
  } catch (...) {
    while (list.count > before) TakeAt(list, list.count - 1);
    throw;
  }
}

void AddProperty(DbPropertyCollection& list, const DbChar* name, const DbChar* label,
                 const DbChar* description, uint32_t type, uint32_t flags, const TypedValue* value) {
  DbPropertyPtr property = NewHostRecord<DbProperty>();
  property->name = DuplicateString(name);
  property->label = DuplicateString(label);
  property->description = DuplicateString(description);
  property->valueType = type;
  property->flags = flags;
  if (value) {
    AssignTypedValue(*property->value, value);
  } else {
    InitTypedValue(*property->value, type);
  }
  Append(list, std::move(property));
}

DbPropertyPtr DetachProperty(DbPropertyCollection& list, std::u16string_view name,
                             std::u16string_view alternative) {
  const std::optional<uint32_t> index = FindPropertyIndexWithAlias(list, name, alternative);
  return index ? TakeAt(list, *index) : nullptr;
}

bool RemoveProperty(DbPropertyCollection& list, std::u16string_view name, std::u16string_view alternative) {
  return DetachProperty(list, name, alternative) != nullptr;
}

bool RemovePropertyDeep(DbPropertyCollection& list, std::u16string_view name) {
  if (const std::optional<uint32_t> index = FindPropertyIndex(list, name)) {
    TakeAt(list, *index);
    return true;
  }
  for (DbProperty* item : Items(list)) {
    if (item && item->children && RemovePropertyDeep(*item->children, name)) return true;
  }
  return false;
}

void RemoveNamedProperties(DbPropertyCollection& list, std::span<const std::u16string_view> names) {
  for (const std::u16string_view name : names) RemoveProperty(list, name, {});
}

void CopyPropertyList(DbPropertyCollection& destination, const DbPropertyCollection* source) {
  CopyWalk walk;
  CopyList(destination, source, walk);
}

DbPropertyCollectionPtr CopyHostProperties(const DbPropertyCollection& source) {
  DbPropertyCollectionPtr copy = NewHostRecord<DbPropertyCollection>();
  CopyPropertyList(*copy, &source);
  return copy;
}

void ClearPropertyList(DbPropertyCollection& list) noexcept {
  for (DbProperty* item : Items(list)) HostRecordDeleter<DbProperty>()(item);
  delete[] list.items;
  list.items = nullptr;
  list.count = 0;
}

void CollectTabProperties(const DbPropertyCollection& dialog, DbPropertyCollection& output,
                          std::u16string_view tabAttribute) {
  for (const DbProperty* item : Items(dialog)) {
    if (!item || !item->children) continue;
    const DbProperty* tab = FindProperty(*item->children, tabAttribute, false);
    if (!tab || !tab->children) continue;
    for (const DbProperty* child : Items(*tab->children)) {
      if (child) MergeTabProperty(output, *child);
    }
  }
}

std::u16string BuildConnectionString(const DbPropertyCollection& list, std::u16string_view excluded) {
  const std::u16string excludedNames = DelimitedUpper(excluded);
  std::u16string result;
  for (const DbProperty* item : Items(list)) {
    if (!item || !item->name || !*item->name) continue;
    const std::u16string_view name = item->name;
    if (!excluded.empty() && excludedNames.find(DelimitedUpper(name)) != std::u16string::npos) continue;
    const std::optional<std::u16string> value = ConnectionStringValue(*item);
    if (!value) continue;
    if (!IsValidKeyword(name)) throw InvalidConnectionKeyword(std::u16string(name));
    if (!result.empty()) result += u';';
    result += name;
    result += u'=';
    result += EscapeConnectionStringValue(name, *value);
  }
  return result;
}

}  // namespace ovdb
