// A host's record cut short: the first bytes of a whole record, at the end of a heap block of exactly
// that many bytes, with its size saying so. A read or write past its end is caught under
// AddressSanitizer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ovdb::testing {

struct FreeBytes {
  void operator()(void* bytes) const { std::free(bytes); }
};

template <typename Record>
using ShortRecord = std::unique_ptr<Record, FreeBytes>;

template <typename Record>
ShortRecord<Record> CutShort(const Record& whole, uint32_t size) {
  ShortRecord<Record> record(static_cast<Record*>(std::malloc(size)));
  std::memcpy(static_cast<void*>(record.get()), &whole, size);
  std::memcpy(static_cast<void*>(record.get()), &size, sizeof size);
  return record;
}

}  // namespace ovdb::testing
