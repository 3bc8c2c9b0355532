// The arrays in which the list exports hand records to the host: an array of pointers, each to a
// record of its own holding its kind's defaults. The host gives the array back to the free export of
// its kind, which destroys every record and then the array.
#pragma once

#include <cstdint>
#include <memory>

#include "dbdll/src/host_records.h"

namespace ovdb {

// Destroys and deletes the first count records of the array, then the array; null is accepted.
template <typename Record>
void FreeResultArray(Record** array, uint32_t count) noexcept {
  if (!array) return;
  for (uint32_t i = 0; i < count; ++i) HostRecordDeleter<Record>{}(array[i]);
  delete[] array;
}

// An array being filled for the host. Should filling it throw, what was built is released; the host
// receives it only through Release.
template <typename Record>
class ResultArray {
 public:
  // Throws std::bad_alloc, leaving nothing behind, when memory runs out.
  explicit ResultArray(uint32_t count) : count_(count) {
    if (count == 0) return;
    items_ = new Record* [count] {};
    for (uint32_t i = 0; i < count; ++i) {
      try {
        items_[i] = NewHostRecord<Record>().release();
      } catch (...) {
        FreeResultArray(items_, i);
        throw;
      }
    }
  }
  ResultArray(const ResultArray&) = delete;
  ResultArray& operator=(const ResultArray&) = delete;
  ~ResultArray() { FreeResultArray(items_, count_); }

  uint32_t size() const { return count_; }
  Record& operator[](uint32_t index) { return *items_[index]; }

  // The array, now the caller's; null for no records.
  Record** Release() noexcept {
    Record** items = items_;
    items_ = nullptr;
    return items;
  }

 private:
  Record** items_ = nullptr;
  uint32_t count_ = 0;
};

}  // namespace ovdb
