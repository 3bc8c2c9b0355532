#include "dbdll/odbc/exports/host_variant.h"

namespace ovdb {
namespace {

using platform::Variant;

// Hosts wrap their object in one VARIANT, or pass a VARIANT through a reference or two.
constexpr int kDeepestReference = 8;

uint16_t WithoutReference(uint16_t type) {
  return static_cast<uint16_t>(type & ~uint16_t{platform::VariantType_ByReference});
}

// The VARIANT at the end of the chain of VARIANT references; null for a null reference or a chain
// too long.
const Variant* Innermost(const Variant& variant) {
  const Variant* current = &variant;
  for (int depth = 0; depth <= kDeepestReference; ++depth) {
    if (WithoutReference(current->type) != platform::VariantType_Variant) return current;
    current = current->value.variant;
    if (!current) return nullptr;
  }
  return nullptr;
}

}  // namespace

uint16_t VariantBaseType(const Variant& variant) {
  const Variant* innermost = Innermost(variant);
  return innermost ? WithoutReference(innermost->type) : uint16_t{platform::VariantType_Empty};
}

bool IsInterfaceVariant(const Variant& variant) {
  const uint16_t type = VariantBaseType(variant);
  return type == platform::VariantType_Dispatch || type == platform::VariantType_Unknown;
}

platform::ComInterface* GetVariantInterface(const Variant& variant) {
  const Variant* innermost = Innermost(variant);
  if (!innermost || !IsInterfaceVariant(*innermost)) return nullptr;
  if ((innermost->type & platform::VariantType_ByReference) == 0) return innermost->value.object;
  return innermost->value.objectReference ? *innermost->value.objectReference : nullptr;
}

bool VariantSupportsInterface(const Variant& variant, const platform::ComGuid& id) {
  platform::ComInterface* object = GetVariantInterface(variant);
  if (!object) return false;
  platform::ComReference supported;
  return !platform::ComFailed(platform::QueryComInterface(*object, id, supported.Put())) && supported.Get();
}

}  // namespace ovdb
