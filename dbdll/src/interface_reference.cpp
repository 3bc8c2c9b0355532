#include "dbdll/src/interface_reference.h"

#include <cstdint>

namespace ovdb {
namespace {

// On 64-bit Windows a COM method uses the one calling convention there is, so a plain function
// pointer type calls it correctly.
using ReferenceFunction = uint32_t (*)(void* object);
using FunctionTable = const ReferenceFunction*;

constexpr int AddRefSlot = 1;
constexpr int ReleaseSlot = 2;

void CallSlot(void* object, int slot) noexcept {
  if (!object) return;
  FunctionTable table = *static_cast<const FunctionTable*>(object);
  table[slot](object);
}

}  // namespace

void AddInterfaceReference(void* object) noexcept {
  CallSlot(object, AddRefSlot);
}

void ReleaseInterfaceReference(void* object) noexcept {
  CallSlot(object, ReleaseSlot);
}

}  // namespace ovdb
