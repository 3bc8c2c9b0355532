#include "dbdll/src/value_buffer.h"

#include <cstring>

#include "src/host_memory.h"

namespace ovdb {

void ValueBuffer::HostArrayReleaser::operator()(uint8_t* array) const noexcept {
  FreeHostArray(array);
}

bool ValueBuffer::EnsureValueBuffer(std::size_t bytes) {
  if (data_ && capacity_ >= bytes) {
    std::memset(data_, 0, capacity_);
    return false;
  }
  own_.reset(static_cast<uint8_t*>(AllocateZeroedHostArray(bytes)));
  data_ = own_.get();
  capacity_ = bytes;
  return true;
}

void* ValueBuffer::Release() noexcept {
  if (!own_) return nullptr;
  data_ = nullptr;
  capacity_ = 0;
  return own_.release();
}

}  // namespace ovdb
