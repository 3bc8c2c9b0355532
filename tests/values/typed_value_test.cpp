#include "dbdll/src/typed_value.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dbdll/src/host_records.h"
#include "dbdll/src/value_types.h"
#include "src/host_memory.h"

namespace ovdb {
namespace {

TypedValuePtr Scalar(uint32_t type, const void* data) {
  TypedValuePtr value = NewTypedValue(type);
  SetTypedValue(*value, type, const_cast<void*>(data), true);
  return value;
}

TypedValuePtr Int32Value(int32_t number) {
  return Scalar(DbValueType_Int32, &number);
}

int32_t Int32Of(const TypedValue* value) {
  int32_t number = 0;
  std::memcpy(&number, value->data, sizeof number);
  return number;
}

TEST(TypedValues, InitialisedAndSet) {
  TypedValue value;
  InitTypedValue(value, DbValueType_Double);
  EXPECT_EQ(value.size, 24u);
  EXPECT_EQ(value.kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(value.valueType, uint32_t{DbValueType_Double});
  EXPECT_EQ(value.data, nullptr);

  double number = 2.5;
  InitTypedValueWith(value, DbValueType_Double, &number, true);
  EXPECT_EQ(value.kind, uint32_t{TypedValueKind_Scalar});
  EXPECT_NE(value.data, &number);
  ClearTypedValue(value);
  EXPECT_EQ(value.kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(value.data, nullptr);
  EXPECT_EQ(value.valueType, uint32_t{DbValueType_Double});

  // Without copy the value owns the block it is given; clearing it releases the block.
  DbChar* text = DuplicateString(u"adopted");
  SetTypedValue(value, DbValueType_String, text, false);
  EXPECT_EQ(value.data, text);
  SetTypedValue(value, DbValueType_Int32, nullptr, true);
  EXPECT_EQ(value.kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(value.valueType, uint32_t{DbValueType_Int32});
}

TEST(TypedValues, AssignmentCopiesDeeply) {
  TypedValuePtr source = Scalar(DbValueType_String, u"text");
  TypedValuePtr copy = NewTypedValue(DbValueType_Unset);
  ASSERT_EQ(AssignTypedValue(*copy, source.get()), DbErr_NoError);
  EXPECT_EQ(copy->kind, uint32_t{TypedValueKind_Scalar});
  EXPECT_EQ(copy->valueType, uint32_t{DbValueType_String});
  EXPECT_NE(copy->data, source->data);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(copy->data)), u"text");
  EXPECT_EQ(AssignTypedValue(*copy, copy.get()), DbErr_NoError);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(copy->data)), u"text");

  ASSERT_EQ(AssignTypedValue(*copy, nullptr), DbErr_NoError);
  EXPECT_EQ(copy->kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(copy->data, nullptr);
}

TEST(TypedValues, UnknownKindIsRefused) {
  TypedValue strange{24, 6, DbValueType_Int32, nullptr};
  TypedValuePtr copy = Int32Value(5);
  EXPECT_EQ(AssignTypedValue(*copy, &strange), DbErr_Unexpected);
  EXPECT_EQ(copy->kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(copy->data, nullptr);
  EXPECT_EQ(copy->valueType, uint32_t{DbValueType_Int32});
}

TEST(TypedValues, RangesHaveBothBounds) {
  ValueRange open;
  InitValueRange(open, DbValueType_Date, nullptr, 1, nullptr, 0);
  EXPECT_EQ(open.size, 40u);
  ASSERT_NE(open.low, nullptr);
  ASSERT_NE(open.high, nullptr);
  EXPECT_EQ(open.low->kind, uint32_t{TypedValueKind_None});
  EXPECT_EQ(open.high->valueType, uint32_t{DbValueType_Date});
  EXPECT_EQ(open.lowFlag, 1);
  DestroyValueRange(open);

  TypedValuePtr low = Int32Value(5);
  TypedValuePtr high = Int32Value(10);
  auto* range = new ValueRange{};
  InitValueRange(*range, DbValueType_Int32, low.get(), 0, high.get(), 1);
  TypedValue source{24, TypedValueKind_Range, DbValueType_Int32, range};
  TypedValuePtr copy = NewTypedValue(DbValueType_Unset);
  ASSERT_EQ(AssignTypedValue(*copy, &source), DbErr_NoError);
  ClearTypedValue(source);

  ASSERT_EQ(copy->kind, uint32_t{TypedValueKind_Range});
  const auto* copied = static_cast<const ValueRange*>(copy->data);
  EXPECT_EQ(Int32Of(copied->low), 5);
  EXPECT_EQ(Int32Of(copied->high), 10);
  EXPECT_EQ(copied->highFlag, 1);
}

TEST(TypedValues, ListsCopyEveryItem) {
  auto* list = new ValueList{};
  InitValueList(*list);
  list->count = 3;
  list->items = new TypedValue*[3];
  for (int32_t i = 0; i < 3; ++i) list->items[i] = Int32Value(i + 1).release();
  TypedValue source{24, TypedValueKind_List, DbValueType_Int32, list};

  TypedValue copy;
  CopyTypedValue(copy, &source);
  ASSERT_EQ(copy.kind, uint32_t{TypedValueKind_List});
  const auto* copied = static_cast<const ValueList*>(copy.data);
  ASSERT_EQ(copied->count, 3u);
  for (uint32_t i = 0; i < 3; ++i) {
    EXPECT_NE(copied->items[i], list->items[i]);
    EXPECT_NE(copied->items[i]->data, list->items[i]->data);
  }
  ClearTypedValue(source);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(Int32Of(copied->items[i]), static_cast<int32_t>(i + 1));
  DestroyTypedValue(copy);

  ValueList empty;
  InitValueList(empty);
  DestroyValueList(empty);
}

TEST(TypedValues, FieldsAndParametersAreCopiedRecords) {
  auto* field = new DbFieldInfo{};
  InitDbFieldInfo(*field);
  field->name = DuplicateString(u"AMOUNT");
  field->type = DbValueType_Decimal;
  TypedValue fieldValue{24, TypedValueKind_Field, DbValueType_Unset, field};

  TypedValue copy;
  CopyTypedValue(copy, &fieldValue);
  ASSERT_EQ(copy.kind, uint32_t{TypedValueKind_Field});
  const auto* copiedField = static_cast<const DbFieldInfo*>(copy.data);
  ASSERT_NE(copiedField, field);
  EXPECT_EQ(std::u16string(copiedField->name), u"AMOUNT");
  EXPECT_EQ(copiedField->type, uint32_t{DbValueType_Decimal});
  ClearTypedValue(fieldValue);
  ClearTypedValue(copy);

  auto* parameter = new DbParameterInfo{};
  InitDbParameterInfo(*parameter);
  parameter->name = DuplicateString(u"@from");
  TypedValue parameterValue{24, TypedValueKind_Parameter, DbValueType_Unset, parameter};
  ASSERT_EQ(AssignTypedValue(copy, &parameterValue), DbErr_NoError);
  EXPECT_EQ(std::u16string(static_cast<const DbParameterInfo*>(copy.data)->name), u"@from");
  ClearTypedValue(parameterValue);
  ClearTypedValue(copy);
}

TEST(TypedValues, ReadAsBoolean) {
  struct Case {
    TypedValuePtr value;
    bool expected;
  };
  uint16_t two = 2;
  Case cases[] = {
      {Scalar(DbValueType_String, u"5"), true},
      {Scalar(DbValueType_String, u"0"), false},
      {Scalar(DbValueType_String, u"x"), true},  // does not convert: the default
      {NewTypedValue(DbValueType_Boolean), true},
      {Scalar(DbValueType_Boolean, &two), true},
      {Int32Value(0), false},
  };
  for (const Case& c : cases) EXPECT_EQ(TypedValueAsBoolean(c.value.get(), true), c.expected);
  EXPECT_FALSE(TypedValueAsBoolean(Scalar(DbValueType_String, u"x").get(), false));
  // The words of a switch, in any case, read the same as the booleans they stand for.
  EXPECT_TRUE(TypedValueAsBoolean(Scalar(DbValueType_String, u"Yes").get(), false));
  EXPECT_FALSE(TypedValueAsBoolean(Scalar(DbValueType_String, u"no").get(), true));
  EXPECT_FALSE(TypedValueAsBoolean(nullptr, false));
}

TEST(TypedValues, ReadAsText) {
  EXPECT_EQ(TypedValueAsText(Int32Value(42).get()), u"42");
  EXPECT_EQ(TypedValueAsText(Scalar(DbValueType_Memo, u"memo").get()), u"memo");
  EXPECT_EQ(TypedValueAsText(NewTypedValue(DbValueType_Int32).get()), u"");
  ValueRange* range = new ValueRange{};
  InitValueRange(*range, DbValueType_Int32, nullptr, 0, nullptr, 0);
  TypedValue rangeValue{24, TypedValueKind_Range, DbValueType_Int32, range};
  EXPECT_EQ(TypedValueAsText(&rangeValue), u"");
  ClearTypedValue(rangeValue);
  double huge = 1e300;
  EXPECT_EQ(TypedValueAsText(Scalar(DbValueType_Double, &huge).get()), u"");
}

}  // namespace
}  // namespace ovdb
