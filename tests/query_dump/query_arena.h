// Builds a query definition as a host would hand it over, from records that the arena keeps alive
// at fixed addresses until it goes.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ovdb/records.h"

namespace query_dump_test {

class QueryArena {
 public:
  QueryArena() { query.size = sizeof(DbQueryDefinition); }

  DbQueryDefinition query{};

  // The string is moved to its final place before its data pointer is taken, so even a short text
  // stored inside the string object stays valid.
  DbChar* Text(std::u16string_view text) { return Keep(std::u16string(text)).data(); }

  // A record with every field zero.
  template <typename Record>
  Record* New() {
    // That includes the size, which callers such as Table and Field set afterwards.
    return &Keep(Record{});
  }

  template <typename Item>
  Item** Array(std::initializer_list<Item*> items) {
    return Keep(std::vector<Item*>(items)).data();
  }
  DbChar** Texts(std::initializer_list<std::u16string_view> texts) {
    std::vector<DbChar*> copies;
    // A view without data, written {}, becomes a null entry, while u"" becomes an empty text.
    for (const std::u16string_view text : texts) copies.push_back(text.data() ? Text(text) : nullptr);
    return Keep(std::move(copies)).data();
  }

  DbTableInfo* Table(std::u16string_view name, std::u16string_view fullyQualifiedName) {
    DbTableInfo* table = New<DbTableInfo>();
    table->size = sizeof(DbTableInfo);
    table->name = Text(name);
    table->fullyQualifiedName = Text(fullyQualifiedName);
    return table;
  }

  DbFieldInfo* Field(DbTableInfo* table, std::u16string_view name, uint32_t type, uint32_t nBytesInField) {
    DbFieldInfo* field = New<DbFieldInfo>();
    field->size = sizeof(DbFieldInfo);
    field->table = table;
    field->name = Text(name);
    field->type = type;
    field->nBytesInField = nBytesInField;
    return field;
  }

 private:
  // Moves the value to the heap and returns a reference to it there, which later calls do not
  // disturb.
  template <typename Value>
  Value& Keep(Value value) {
    auto kept = std::make_shared<Value>(std::move(value));
    kept_.push_back(kept);
    return *kept;
  }

  // Growing the vector moves only the pointers, not the records. Each shared_ptr<void> still
  // destroys its object as the type it was made with.
  std::vector<std::shared_ptr<void>> kept_;
};

}  // namespace query_dump_test
