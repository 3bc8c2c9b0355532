// Small builders for the records that the tests take apart.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "src/host_memory.h"
#include "tqlib/tqlib.h"

namespace records_test {

inline std::u16string_view View(const DbChar* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

inline ovdb::TypedValuePtr TextValue(std::u16string text) {
  ovdb::TypedValuePtr value = ovdb::NewTypedValue(DbValueType_String);
  ovdb::SetTypedValue(*value, DbValueType_String, text.data(), true);
  return value;
}

inline ovdb::TypedValuePtr Int32Value(int32_t number) {
  ovdb::TypedValuePtr value = ovdb::NewTypedValue(DbValueType_Int32);
  ovdb::SetTypedValue(*value, DbValueType_Int32, &number, true);
  return value;
}

// A property of that name (and label) with a value of the type; data is copied.
inline ovdb::DbPropertyPtr MakeProperty(std::u16string_view name, uint32_t type, const void* data,
                                        const DbChar* label = nullptr) {
  ovdb::DbPropertyPtr property = ovdb::NewHostRecord<DbProperty>();
  property->name = ovdb::DuplicateString(name);
  property->label = ovdb::DuplicateString(label);
  property->valueType = type;
  if (data) ovdb::SetPropertyValue(*property, const_cast<void*>(data), true);
  return property;
}

inline ovdb::DbPropertyPtr TextProperty(std::u16string_view name, std::u16string text,
                                        const DbChar* label = nullptr) {
  return MakeProperty(name, DbValueType_String, text.c_str(), label);
}

inline ovdb::DbPropertyPtr EmptyTextProperty(std::u16string_view name, const DbChar* label = nullptr) {
  return MakeProperty(name, DbValueType_String, nullptr, label);
}

inline void Append(DbPropertyCollection& list, const ovdb::DbPropertyPtr& property) {
  ovdb::AppendPropertyCopy(list, property.get());
}

inline std::u16string TextOf(const DbPropertyCollection& list, std::u16string_view name) {
  const DbProperty* property = ovdb::FindProperty(list, name, true);
  return property ? ovdb::GetPropertyText(*property) : u"<absent>";
}

// A new array of copies of the texts.
inline DbChar** NewTexts(std::initializer_list<std::u16string_view> texts) {
  auto** array = new DbChar*[texts.size()];
  DbChar** next = array;
  for (const std::u16string_view text : texts) *next++ = ovdb::DuplicateString(text);
  return array;
}

// A table with every field set, a property among them.
inline ovdb::HostRecordPtr<DbTableInfo> FullTable() {
  auto table = ovdb::NewHostRecord<DbTableInfo>();
  table->name = ovdb::DuplicateString(u"Orders");
  table->remarks = ovdb::DuplicateString(u"open orders");
  table->fullyQualifiedName = ovdb::DuplicateString(u"sales.dbo.Orders");
  table->nQualifiers = 2;
  table->qualifiers = NewTexts({u"sales", u"dbo"});
  table->type = DbTableType_View;
  table->alias = ovdb::DuplicateString(u"o");
  table->tableFlag = 1;
  table->isTable = 1;
  table->extraText1 = ovdb::DuplicateString(u"first");
  table->extraFlag1 = 1;
  table->extraText2 = ovdb::DuplicateString(u"second");
  table->extraBytes = new uint8_t[3]{7, 8, 9};
  table->nExtraBytes = 3;
  table->qualifiers2 = NewTexts({u"SALES", u"DBO"});
  table->extraFlag2 = 1;
  table->extraFlag3 = 1;
  Append(*table->properties, TextProperty(u"Owner", u"dbo"));
  return table;
}

}  // namespace records_test
