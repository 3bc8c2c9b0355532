#include "dbdll/src/value_buffer.h"

#include <cstring>

#include "src/host_memory.h"

namespace ovdb {

void ValueBuffer::HostArrayReleaser::operator()(uint8_t* array) const noexcept {
  FreeHostArray(array);
}

bool ValueBuffer::Replace(std::size_t bytes) {
  own_.reset(static_cast<uint8_t*>(AllocateZeroedHostArray(bytes)));
  data_ = own_.get();
  capacity_ = bytes;
  return true;
}

}  // namespace ovdb
