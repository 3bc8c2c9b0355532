// Building the answers of the request handlers: one entry for each property that the host is to
// change, bearing the property's name, the update code and the new value as its children.
#pragma once

#include <string_view>

#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"

namespace ovdb {

// The answer collection a handler hands to the host, made the first time it is needed.
DbPropertyCollection& AnswerOf(DbPropertyCollectionPtr& answer);

// Appends an entry whose new value is a boolean.
void AppendBooleanUpdate(DbPropertyCollection& answer, std::u16string_view target, UpdateMessage code,
                         bool value);
// Appends an entry whose new value is the given one, of the type; a null value leaves it empty.
// Answers the "PropInfo_UpdateToValue" child, for a caller that hangs properties below it.
DbProperty& AppendUpdate(DbPropertyCollection& answer, std::u16string_view target, UpdateMessage code,
                         uint32_t valueType, const TypedValue* value);

// An empty list of texts, as a value that owns its items: the choices of a list or drop-down.
TypedValuePtr NewTextListValue();
// The list such a value holds.
inline ValueList& ListOf(TypedValue& value) {
  return *static_cast<ValueList*>(value.data);
}

// The text of the property found by name, then label, at any depth; empty when absent.
std::u16string FindPropertyText(const DbPropertyCollection* properties, std::u16string_view name);

}  // namespace ovdb
