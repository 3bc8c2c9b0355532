// The long values of the current record that have been handed to the host, kept so that a second
// read of the same column hands the same value out again. A driver delivers a long value once per
// record, and the next read of it answers SQL_NO_DATA; report engines read a field twice, for a
// formula and then for its display, and a second read must not make a NULL of a value that is
// there. The host owns what it was handed, so every read gets memory of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "dbdll/odbc/api/column.h"
#include "platform/global_memory.h"

namespace ovdb {

class KeptLongValues {
 public:
  // One column's value, as it was first handed out.
  class Value {
   public:
    // A new global-memory block of the bytes; null for NULL and for an empty value.
    platform::GlobalHandle CopyAsBlock() const;
    // A new text of the characters; null for NULL.
    HostText CopyAsText() const;

   private:
    friend class KeptLongValues;
    int16_t index_ = -1;
    bool null_ = true;
    std::unique_ptr<std::byte[]> bytes_;
    std::size_t size_ = 0;
  };

  // The column's value when it was read in this record; null when it was not.
  const Value* Find(int16_t index) const;
  // Copies of a value as it is handed to the host: a block (null for NULL or empty), a text of that
  // many characters (null for NULL). Running out of memory throws and keeps nothing.
  void KeepBlock(int16_t index, platform::GlobalHandle block);
  void KeepText(int16_t index, const DbChar* text, std::size_t characters);
  // At the next fetch, a new execution and the close: the values belong to the record that was
  // read. Their memory goes too; the next record's values find it free again.
  void Clear() { values_.clear(); }

 private:
  void Add(int16_t index, const void* bytes, std::size_t size, bool null);

  std::vector<Value> values_;
};

}  // namespace ovdb
