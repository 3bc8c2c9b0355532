// Reference counting of a COM interface pointer held as a host value: the object starts with a
// pointer to its table of functions, whose second entry adds a reference and third drops one.
#pragma once

namespace ovdb {

void AddInterfaceReference(void* object) noexcept;
void ReleaseInterfaceReference(void* object) noexcept;

}  // namespace ovdb
