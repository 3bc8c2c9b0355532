// The buffer into which a column's value is read: the host's when it gave one large enough, else
// one of the driver's own, which goes to the host with the value or is released with the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace ovdb {

class ValueBuffer {
 public:
  ValueBuffer() = default;
  // Borrows the caller's buffer of that many bytes; it stays the caller's.
  ValueBuffer(void* borrowed, std::size_t capacity)
      : data_(static_cast<uint8_t*>(borrowed)), capacity_(capacity) {}

  // Makes the buffer hold at least that many bytes, all zero. True when it had to be replaced by a
  // new buffer of exactly that size; the one before goes back to its owner.
  // The caller's buffer that is large enough is the case of every row; it is settled here, where the
  // reader's loop sees it.
  bool EnsureValueBuffer(std::size_t bytes) {
    if (data_ && capacity_ >= bytes) {
      std::memset(data_, 0, capacity_);
      return false;
    }
    return Replace(bytes);
  }

  uint8_t* data() const noexcept { return data_; }
  std::size_t capacity() const noexcept { return capacity_; }
  // The buffer is the driver's own, as opposed to the caller's.
  bool IsOwn() const noexcept { return own_ != nullptr; }

  // Hands the driver's own buffer (a host array, src/host_memory.h) to the caller, who releases it;
  // null when the buffer is borrowed. The value buffer is empty afterwards.
  void* Release() noexcept {
    if (!own_) return nullptr;
    data_ = nullptr;
    capacity_ = 0;
    return own_.release();
  }

 private:
  bool Replace(std::size_t bytes);

  struct HostArrayReleaser {
    void operator()(uint8_t* array) const noexcept;
  };

  uint8_t* data_ = nullptr;
  std::size_t capacity_ = 0;
  std::unique_ptr<uint8_t[], HostArrayReleaser> own_;
};

}  // namespace ovdb
