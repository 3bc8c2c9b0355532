// TypedValue, ValueRange and ValueList: a host value with its type and shape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ovdb/codes.h"
#include "ovdb/values.h"

namespace ovdb {

void InitTypedValue(TypedValue& value, uint32_t type);
// With data, kind scalar: a duplicate of data when copy is set, else data itself (adopted).
void InitTypedValueWith(TypedValue& value, uint32_t type, void* data, bool copy);
void SetTypedValue(TypedValue& value, uint32_t type, void* data, bool copy);
// A value that the host handed in, as far as its size reaches, in a record of the driver's own size:
// what a shorter record lacks is absent (kind none, type unset, no data). The data stays the
// source's. Every copy below reads its source so, and so do ranges and lists their bounds and items.
TypedValue SizedTypedValue(const TypedValue& value);
// Initialises the value and assigns the source to it.
void CopyTypedValue(TypedValue& value, const TypedValue* source);
// A deep copy; DbErr_Unexpected for an unknown kind (the value stays empty). A null source empties it.
DbResult AssignTypedValue(TypedValue& value, const TypedValue* source);
// Releases the data by kind; keeps valueType.
void ClearTypedValue(TypedValue& value) noexcept;
void DestroyTypedValue(TypedValue& value) noexcept;

// The one reading of a switch, whatever type the host saved it as: a boolean; a number, on when it is
// not zero; a text of the switch words (ReadSwitchWord) or of a number. Nothing when there is no
// scalar value or it reads as neither on nor off.
std::optional<bool> ReadSwitchValue(const TypedValue* value);
// The same for a switch held as text.
std::optional<bool> ReadSwitchText(std::u16string_view text);
// The same, with the default for nothing.
bool TypedValueAsBoolean(const TypedValue* value, bool defaultValue);
std::u16string TypedValueAsText(const TypedValue* value);

// Each bound a copy of the given one, or an empty value of the type.
void InitValueRange(ValueRange& range, uint32_t type, const TypedValue* low, DbBool lowFlag,
                    const TypedValue* high, DbBool highFlag);
void DestroyValueRange(ValueRange& range) noexcept;
void InitValueList(ValueList& list);
void DestroyValueList(ValueList& list) noexcept;

// A TypedValue made with new, destroyed and deleted by its owner.
struct TypedValueDeleter {
  void operator()(TypedValue* value) const noexcept;
};
using TypedValuePtr = std::unique_ptr<TypedValue, TypedValueDeleter>;
TypedValuePtr NewTypedValue(uint32_t type);
// A new deep copy of the source; an empty value of type unset without one.
TypedValuePtr NewTypedValueCopy(const TypedValue* source);

}  // namespace ovdb
