// Sizes of the host value types, and duplicating, copying and releasing single values.
#include "dbdll/src/value_types.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "dbdll/src/interface_reference.h"
#include "dbdll/src/value_access.h"
#include "src/host_memory.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::size_t HandleBytes = sizeof(platform::GlobalHandle);

// Serves blobs and interfaces alike, since both keep one pointer-sized handle in their value
// block.
platform::GlobalHandle ReadHandle(const void* block) {
  return ReadValue<platform::GlobalHandle>(block);
}

void WriteHandle(void* block, platform::GlobalHandle handle) {
  WriteValue(block, handle);
}

void* DuplicateBytes(const void* source, std::size_t bytes) {
  void* copy = AllocateHostArray(bytes);
  std::memcpy(copy, source, bytes);
  return copy;
}

// Copies at most capacity units including the terminator, which is always written; a text that is
// cut loses whole characters only.
void CopyTextTruncated(const DbChar* source, void* destination, std::size_t capacity) {
  // Without this return, capacity - 1 would wrap around to a huge count.
  if (capacity == 0) return;
  std::u16string_view text = TQLib201::View(source);
  // One unit is kept back for the terminator. With a capacity of 4, "ab" followed by a surrogate
  // pair has room for three units, so the pair is dropped whole and two units are copied.
  std::size_t count = WholeCharacterUnits(text, capacity - 1);
  auto* characters = static_cast<DbChar*>(destination);
  std::memcpy(characters, text.data(), count * sizeof(DbChar));
  characters[count] = u'\0';
}

}  // namespace

// Also true for codes that name no type, so a true answer does not promise a nonzero
// GetValueTypeSize.
bool IsFixedSizeType(uint32_t type) {
  return !IsTextType(type) && type != DbValueType_Blob;
}

uint32_t GetValueTypeSize(uint32_t type) {
  switch (type) {
    case DbValueType_Int8:
    case DbValueType_UInt8:
      return 1;
    case DbValueType_Int16:
    case DbValueType_UInt16:
    case DbValueType_Boolean:
      return 2;
    case DbValueType_Int32:
    case DbValueType_UInt32:
      return 4;
    case DbValueType_Double:
    case DbValueType_Currency:
    // A blob counts as its handle here, whatever the length of the memory behind it.
    case DbValueType_Blob:
    case DbValueType_Int64:
    case DbValueType_UInt64:
    case DbValueType_Opaque:
    case DbValueType_Interface:
      return 8;
    case DbValueType_Date:
    case DbValueType_Time:
    case DbValueType_DateTime:
      return sizeof(DbDateTime);
    case DbValueType_Decimal:
      return sizeof(DbDecimal);
    default:
      return 0;
  }
}

// Gives null both for a block that cannot be locked and for an empty one; running out of memory
// throws instead. The source stays locked while it is copied and is unlocked on each path after
// that. The caller owns the copy.
platform::GlobalHandle DuplicateGlobalMemory(platform::GlobalHandle block) {
  const void* bytes = platform::LockGlobalMemory(block);
  if (!bytes) return nullptr;
  std::size_t size = platform::GlobalMemorySize(block);
  platform::GlobalHandle copy = nullptr;
  if (size != 0) {
    copy = platform::AllocateGlobalMemory(size);
    void* target = copy ? platform::LockGlobalMemory(copy) : nullptr;
    // Reached when either the allocation or the lock of the copy failed; both blocks are given up
    // before the throw.
    if (!target) {
      platform::FreeGlobalMemory(copy);
      platform::UnlockGlobalMemory(block);
      throw std::bad_alloc();
    }
    std::memcpy(target, bytes, size);
    platform::UnlockGlobalMemory(copy);
  }
  platform::UnlockGlobalMemory(block);
  return copy;
}

void* DuplicateValue(const void* source, uint32_t type) {
  if (!source) return nullptr;
  if (IsTextType(type)) return DuplicateString(static_cast<const DbChar*>(source));
  if (type == DbValueType_Blob) {
    // The host array comes first, so a failing duplication has only this array to give back, and
    // no duplicated handle can be lost to a failed allocation.
    void* block = AllocateHostArray(HandleBytes);
    try {
      WriteHandle(block, DuplicateGlobalMemory(ReadHandle(source)));
    } catch (...) {
      FreeHostArray(block);
      throw;
    }
    return block;
  }
  uint32_t size = GetValueTypeSize(type);
  if (size == 0) return nullptr;
  void* copy = DuplicateBytes(source, size);
  // The copied bytes name the same object as the source, so the copy takes a reference of its own,
  // which FreeValue later releases.
  if (type == DbValueType_Interface) AddInterfaceReference(ReadHandle(copy));
  return copy;
}

// Reports nothing when it declines to copy, so callers check sizes and types beforehand. The
// destination is overwritten without being released: a blob or interface already held there must
// be freed by its owner first.
void CopyValue(const void* source, void* destination, std::size_t destinationBytes, uint32_t type) {
  if (!source || !destination || type > DbValueType_Interface) return;
  if (IsTextType(type)) {
    CopyTextTruncated(static_cast<const DbChar*>(source), destination, destinationBytes / sizeof(DbChar));
    return;
  }
  // A value that does not fit is not copied at all: half a number would be a wrong one.
  uint32_t size = GetValueTypeSize(type);
  // For example, an 8-byte double aimed at a 4-byte buffer leaves that buffer unchanged, whereas a
  // text would be cut to fit.
  if (size == 0 || destinationBytes < size) return;
  if (type == DbValueType_Blob) {
    WriteHandle(destination, DuplicateGlobalMemory(ReadHandle(source)));
    return;
  }
  std::memcpy(destination, source, size);
  if (type == DbValueType_Interface) AddInterfaceReference(ReadHandle(destination));
}

void FreeValue(void* value, uint32_t type) noexcept {
  if (!value || type > DbValueType_Interface) return;
  // The handle is stored inside the block, so what it refers to must be released before the block
  // itself goes.
  if (type == DbValueType_Blob) platform::FreeGlobalMemory(ReadHandle(value));
  if (type == DbValueType_Interface) ReleaseInterfaceReference(ReadHandle(value));
  FreeHostArray(value);
}

DbDecimal ZeroDecimal() {
  return DbDecimal{DbDecimal_Signature, 0, 0, 0, 0};
}

DbDecimal DecimalFromInt64(int64_t value) {
  DbDecimal decimal = ZeroDecimal();
  if (value < 0) {
    decimal.sign = DbDecimal_Negative;
    // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
    // counterpart does not fit in int64_t: it yields 2^63. For -5 the cast gives 2^64 - 5, and
    // subtracting that from 0 leaves 5.
    decimal.low = 0 - static_cast<uint64_t>(value);
  } else {
    decimal.low = static_cast<uint64_t>(value);
  }
  return decimal;
}

}  // namespace ovdb
