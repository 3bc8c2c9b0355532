#include "src/host_memory.h"

#include <cstring>
#include <new>

namespace ovdb {

void* AllocateHostArray(std::size_t bytes) {
  return ::operator new[](bytes);
}

void* AllocateZeroedHostArray(std::size_t bytes) {
  void* array = AllocateHostArray(bytes);
  std::memset(array, 0, bytes);
  return array;
}

void FreeHostArray(void* array) noexcept {
  ::operator delete[](array);
}

DbChar* DuplicateString(std::u16string_view text) {
  auto* copy = static_cast<DbChar*>(AllocateHostArray((text.size() + 1) * sizeof(DbChar)));
  // An empty view may have no data at all, which memcpy must not be given.
  if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(DbChar));
  copy[text.size()] = u'\0';
  return copy;
}

DbChar* DuplicateString(const DbChar* text) {
  return text ? DuplicateString(std::u16string_view(text)) : nullptr;
}

}  // namespace ovdb
