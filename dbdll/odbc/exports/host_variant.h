// The host hands its result-set object over in a VARIANT, which may hold the interface pointer, its
// address, or the address of a further VARIANT. These find the object in it.
#pragma once

#include <cstdint>

#include "platform/com.h"

namespace ovdb {

// A VARIANT's own type without the reference flag; for a VARIANT that refers to another, the type
// of the one it ends at. VariantType_Empty for a null reference, and for a chain of more than a few
// VARIANTs, which a well-formed host never builds and a cycle would make endless.
uint16_t VariantBaseType(const platform::Variant& variant);
bool IsInterfaceVariant(const platform::Variant& variant);
// The interface pointer that the VARIANT holds, directly or through references; null for none.
platform::ComInterface* GetVariantInterface(const platform::Variant& variant);
// Whether the VARIANT holds an object that answers QueryInterface for the identifier; the interface
// obtained is released at once.
bool VariantSupportsInterface(const platform::Variant& variant, const platform::ComGuid& id);

}  // namespace ovdb
