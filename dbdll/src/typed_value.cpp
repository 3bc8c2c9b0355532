// Typed values own what they point to. Copies are deep; when memory runs out std::bad_alloc leaves
// the target empty and releases whatever of the copy had been built.
#include "dbdll/src/typed_value.h"

#include <cstddef>
#include <memory>

#include "dbdll/src/host_records.h"
#include "dbdll/src/value_access.h"
#include "dbdll/src/value_types.h"
#include "src/host_memory.h"
#include "src/settings.h"

namespace ovdb {
namespace {

constexpr uint32_t TypedValueSize = sizeof(TypedValue);
constexpr uint32_t ValueRangeSize = sizeof(ValueRange);
constexpr uint32_t ValueListSize = sizeof(ValueList);
constexpr uint32_t LastKnownKind = TypedValueKind_Parameter;

struct ValueRangeDeleter {
  void operator()(ValueRange* range) const noexcept {
    DestroyValueRange(*range);
    delete range;
  }
};

struct ValueListDeleter {
  void operator()(ValueList* list) const noexcept {
    DestroyValueList(*list);
    delete list;
  }
};

// A bound that the source's size does not reach is an empty value of the type.
void* CopyRange(const ValueRange& source, uint32_t type) {
  std::unique_ptr<ValueRange, ValueRangeDeleter> range(new ValueRange{});
  const bool hasLow = OVDB_SIZE_REACHES(source, ValueRange, low);
  const bool hasHigh = OVDB_SIZE_REACHES(source, ValueRange, high);
  InitValueRange(*range, type, hasLow ? source.low : nullptr,
                 OVDB_SIZE_REACHES(source, ValueRange, lowFlag) ? source.lowFlag : DbBool{0},
                 hasHigh ? source.high : nullptr,
                 OVDB_SIZE_REACHES(source, ValueRange, highFlag) ? source.highFlag : DbBool{0});
  return range.release();
}

// A source list without its array, or too short to hold one, counts as empty; an absent item stays
// absent.
void* CopyList(const ValueList& source) {
  std::unique_ptr<ValueList, ValueListDeleter> list(new ValueList{});
  InitValueList(*list);
  if (OVDB_SIZE_REACHES(source, ValueList, items) && source.items && source.count != 0) {
    list->items = new TypedValue*[source.count]();
    list->count = source.count;
    for (uint32_t i = 0; i < source.count; ++i) {
      if (source.items[i]) list->items[i] = NewTypedValueCopy(source.items[i]).release();
    }
  }
  return list.release();
}

template <typename Record, typename Copy>
void* CopyRecord(const void* source, Copy copy) {
  auto record = std::make_unique<Record>();
  copy(*record, static_cast<const Record*>(source));
  return record.release();
}

void* CopyData(const TypedValue& source) {
  if (!source.data) return nullptr;
  switch (source.kind) {
    case TypedValueKind_Scalar:
      return DuplicateValue(source.data, source.valueType);
    case TypedValueKind_Range:
      return CopyRange(*static_cast<const ValueRange*>(source.data), source.valueType);
    case TypedValueKind_List:
      return CopyList(*static_cast<const ValueList*>(source.data));
    case TypedValueKind_Field:
      return CopyRecord<DbFieldInfo>(
          source.data, [](DbFieldInfo& field, const DbFieldInfo* from) { CopyDbFieldInfo(field, from); });
    case TypedValueKind_Parameter:
      return CopyRecord<DbParameterInfo>(source.data,
                                         [](DbParameterInfo& parameter, const DbParameterInfo* from) {
                                           CopyDbParameterInfo(parameter, from);
                                         });
    default:
      return nullptr;
  }
}

// The given data itself, or a duplicate of it.
void* AdoptedOrDuplicated(void* data, uint32_t type, bool copy) {
  return copy ? DuplicateValue(data, type) : data;
}

}  // namespace

void InitTypedValue(TypedValue& value, uint32_t type) {
  value = TypedValue{TypedValueSize, TypedValueKind_None, type, nullptr};
}

void InitTypedValueWith(TypedValue& value, uint32_t type, void* data, bool copy) {
  InitTypedValue(value, type);
  value.data = AdoptedOrDuplicated(data, type, copy);
  if (value.data) value.kind = TypedValueKind_Scalar;
}

void SetTypedValue(TypedValue& value, uint32_t type, void* data, bool copy) {
  ClearTypedValue(value);
  value.valueType = type;
  value.data = AdoptedOrDuplicated(data, type, copy);
  if (value.data) value.kind = TypedValueKind_Scalar;
}

void CopyTypedValue(TypedValue& value, const TypedValue* source) {
  InitTypedValue(value, DbValueType_Unset);
  AssignTypedValue(value, source);
}

TypedValue SizedTypedValue(const TypedValue& value) {
  TypedValue sized{TypedValueSize, TypedValueKind_None, DbValueType_Unset, nullptr};
  if (OVDB_SIZE_REACHES(value, TypedValue, kind)) sized.kind = value.kind;
  if (OVDB_SIZE_REACHES(value, TypedValue, valueType)) sized.valueType = value.valueType;
  if (OVDB_SIZE_REACHES(value, TypedValue, data)) sized.data = value.data;
  return sized;
}

DbResult AssignTypedValue(TypedValue& value, const TypedValue* source) {
  if (source == &value) return DbErr_NoError;
  ClearTypedValue(value);
  if (!source) return DbErr_NoError;
  const TypedValue given = SizedTypedValue(*source);
  value.valueType = given.valueType;
  if (given.kind > LastKnownKind) return DbErr_Unexpected;
  value.data = CopyData(given);
  value.kind = given.kind;
  return DbErr_NoError;
}

void ClearTypedValue(TypedValue& value) noexcept {
  switch (value.kind) {
    case TypedValueKind_Scalar:
      FreeValue(value.data, value.valueType);
      break;
    case TypedValueKind_Range:
      if (value.data) ValueRangeDeleter()(static_cast<ValueRange*>(value.data));
      break;
    case TypedValueKind_List:
      if (value.data) ValueListDeleter()(static_cast<ValueList*>(value.data));
      break;
    case TypedValueKind_Field:
      if (auto* field = static_cast<DbFieldInfo*>(value.data)) {
        DestroyDbFieldInfo(*field);
        delete field;
      }
      break;
    case TypedValueKind_Parameter:
      if (auto* parameter = static_cast<DbParameterInfo*>(value.data)) {
        DestroyDbParameterInfo(*parameter);
        delete parameter;
      }
      break;
    default:
      break;
  }
  value.kind = TypedValueKind_None;
  value.data = nullptr;
}

void DestroyTypedValue(TypedValue& value) noexcept {
  ClearTypedValue(value);
}

namespace {

std::optional<bool> ConvertToSwitch(const void* data, uint32_t type) {
  DbBool result = 0;
  if (ConvertValue(data, type, &result, DbValueType_Boolean, sizeof result) != DbErr_NoError)
    return std::nullopt;
  return result != 0;
}

}  // namespace

std::optional<bool> ReadSwitchText(std::u16string_view text) {
  if (const std::optional<bool> word = ReadSwitchWord(text)) return word;
  const std::u16string terminated(text);
  return ConvertToSwitch(terminated.c_str(), DbValueType_String);
}

std::optional<bool> ReadSwitchValue(const TypedValue* value) {
  if (!value || value->kind != TypedValueKind_Scalar || !value->data) return std::nullopt;
  if (IsTextType(value->valueType)) return ReadSwitchText(static_cast<const char16_t*>(value->data));
  return ConvertToSwitch(value->data, value->valueType);
}

bool TypedValueAsBoolean(const TypedValue* value, bool defaultValue) {
  return ReadSwitchValue(value).value_or(defaultValue);
}

std::u16string TypedValueAsText(const TypedValue* value) {
  if (!value || value->kind != TypedValueKind_Scalar || !value->data) return {};
  if (value->valueType == DbValueType_String || value->valueType == DbValueType_Memo) {
    return std::u16string(static_cast<const char16_t*>(value->data));
  }
  ConvertedValue text = ConvertValueAlloc(value->data, value->valueType, DbValueType_String);
  if (text.result != DbErr_NoError) return {};
  std::unique_ptr<void, void (*)(void*)> owner(text.value, FreeHostArray);
  return std::u16string(static_cast<const char16_t*>(text.value));
}

void InitValueRange(ValueRange& range, uint32_t type, const TypedValue* low, DbBool lowFlag,
                    const TypedValue* high, DbBool highFlag) {
  TypedValuePtr lowCopy = low ? NewTypedValueCopy(low) : NewTypedValue(type);
  TypedValuePtr highCopy = high ? NewTypedValueCopy(high) : NewTypedValue(type);
  range = ValueRange{ValueRangeSize, lowCopy.release(), lowFlag, highCopy.release(), highFlag};
}

void DestroyValueRange(ValueRange& range) noexcept {
  TypedValuePtr(range.low).reset();
  TypedValuePtr(range.high).reset();
  range.low = nullptr;
  range.high = nullptr;
}

void InitValueList(ValueList& list) {
  list = ValueList{ValueListSize, 0, nullptr};
}

void DestroyValueList(ValueList& list) noexcept {
  if (list.items) {
    for (uint32_t i = 0; i < list.count; ++i) TypedValuePtr(list.items[i]).reset();
    delete[] list.items;
  }
  list.count = 0;
  list.items = nullptr;
}

void TypedValueDeleter::operator()(TypedValue* value) const noexcept {
  if (!value) return;
  DestroyTypedValue(*value);
  delete value;
}

TypedValuePtr NewTypedValue(uint32_t type) {
  TypedValuePtr value(new TypedValue{});
  InitTypedValue(*value, type);
  return value;
}

TypedValuePtr NewTypedValueCopy(const TypedValue* source) {
  TypedValuePtr copy = NewTypedValue(DbValueType_Unset);
  AssignTypedValue(*copy, source);
  return copy;
}

}  // namespace ovdb
