/*
 * Builds the entries of an answer to a dialog event. A handler obtains its collection from
 * AnswerOf, then appends updates to it; the boolean form wraps its flag in a typed value and goes
 * through AppendUpdate like the others.
 */
#include "dbdll/odbc/logon/request_answer.h"

#include <string>

#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"

namespace ovdb {

DbPropertyCollection& AnswerOf(DbPropertyCollectionPtr& answer) {
  if (!answer) answer = NewHostRecord<DbPropertyCollection>();
  return *answer;
}

DbProperty& AppendUpdate(DbPropertyCollection& answer, std::u16string_view target, UpdateMessage code,
                         uint32_t valueType, const TypedValue* value) {
  // Built apart and appended whole, so that running out of memory leaves the answer as it was.
  const DbPropertyCollectionPtr entryList = NewHostRecord<DbPropertyCollection>();
  DbProperty& entry = AppendNode(*entryList, target);
  AppendNumberAttribute(entry, PropInfo_UpdateMessageType, code);
  DbPropertyCollection& children = ChildrenOf(entry);
  AddProperty(children, PropInfo_UpdateToValue, nullptr, nullptr, valueType, 0, value);
  AppendPropertyCopies(answer, *entryList);
  // The entry just copied is the last one, and its children keep the order of appending: the code
  // at 0, the value at 1. The reference must point into the answer, because entryList is released
  // on return.
  return *answer.items[answer.count - 1]->children->items[1];
}

void AppendBooleanUpdate(DbPropertyCollection& answer, std::u16string_view target, UpdateMessage code,
                         bool value) {
  DbBool flag = value ? 1 : 0;
  const TypedValuePtr typed = NewTypedValue(DbValueType_Boolean);
  SetTypedValue(*typed, DbValueType_Boolean, &flag, true);
  AppendUpdate(answer, target, code, DbValueType_Boolean, typed.get());
}

TypedValuePtr NewTextListValue() {
  TypedValuePtr value = NewTypedValue(DbValueType_String);
  // The value takes over this list, and ListOf relies on data pointing to a ValueList.
  auto* list = new ValueList;
  InitValueList(*list);
  value->kind = TypedValueKind_List;
  value->data = list;
  return value;
}

std::u16string FindPropertyText(const DbPropertyCollection* properties, std::u16string_view name) {
  // A null collection counts as one without the property.
  const DbProperty* property = properties ? FindProperty(*properties, name, false) : nullptr;
  return property ? GetPropertyText(*property) : std::u16string();
}

}  // namespace ovdb
