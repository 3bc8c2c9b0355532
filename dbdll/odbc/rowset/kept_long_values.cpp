/*
 * Keeps a private byte copy of each long value read in the current record and makes fresh copies
 * from it. The rowset asks Find first; on a miss it reads from the driver and records the result
 * with KeepBlock or KeepText, both of which end in Add.
 */
#include "dbdll/odbc/rowset/kept_long_values.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ovdb {

platform::GlobalHandle KeptLongValues::Value::CopyAsBlock() const {
  if (null_ || size_ == 0) return nullptr;
  platform::GlobalHandle block = platform::AllocateGlobalMemoryForOverwrite(size_);
  if (!block) throw std::bad_alloc();
  void* start = platform::LockGlobalMemory(block);
  if (!start) {
    // No one else holds the handle yet, so it would leak here.
    platform::FreeGlobalMemory(block);
    throw std::bad_alloc();
  }
  std::memcpy(start, bytes_.get(), size_);
  platform::UnlockGlobalMemory(block);
  return block;
}

HostText KeptLongValues::Value::CopyAsText() const {
  if (null_) return nullptr;
  const std::size_t characters = size_ / sizeof(DbChar);
  HostText text(new DbChar[characters + 1]);
  if (size_ > 0) std::memcpy(text.get(), bytes_.get(), size_);
  text[characters] = u'\0';
  return text;
}

// The pointer holds only until the next Add or Clear, which may move or destroy the entries.
const KeptLongValues::Value* KeptLongValues::Find(int16_t index) const {
  const auto found = std::find_if(values_.begin(), values_.end(),
                                  [index](const Value& value) { return value.index_ == index; });
  return found == values_.end() ? nullptr : &*found;
}

void KeptLongValues::KeepBlock(int16_t index, platform::GlobalHandle block) {
  if (!block) {
    // The entry is stored even without bytes, so Find stops a second driver read.
    Add(index, nullptr, 0, true);
    return;
  }
  const void* start = platform::LockGlobalMemory(block);
  if (!start) throw std::bad_alloc();
  try {
    Add(index, start, platform::GlobalMemorySize(block), false);
  } catch (...) {
    // The block stays the caller's, which frees it after a throw.
    platform::UnlockGlobalMemory(block);
    throw;
  }
  platform::UnlockGlobalMemory(block);
}

void KeptLongValues::KeepText(int16_t index, const DbChar* text, std::size_t characters) {
  // An empty text is stored as size 0 but not null, so CopyAsText returns just a terminator.
  Add(index, text, text ? characters * sizeof(DbChar) : 0, !text);
}

void KeptLongValues::Add(int16_t index, const void* bytes, std::size_t size, bool null) {
  Value value;
  value.index_ = index;
  value.null_ = null;
  value.size_ = size;
  if (size > 0) {
    value.bytes_.reset(new std::byte[size]);
    std::memcpy(value.bytes_.get(), bytes, size);
  }
  // Appended last, so a failed allocation leaves the list unchanged.
  values_.push_back(std::move(value));
}

}  // namespace ovdb
