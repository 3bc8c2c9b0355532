// The binding record the host holds, with what the driver keeps beside it. The host sees only the
// record of eight bytes, which stands first, so that the host's pointer is the one to this whole.
#pragma once

#include <cstddef>
#include <type_traits>

#include "ovdb/records.h"

struct DbRowsetHandle;

namespace ovdb {

struct HostFieldBinding {
  DbFieldBinding record{0, 0};
  // The rowset handle that issued the binding, until the binding is freed or the handle closes.
  DbRowsetHandle* issuer = nullptr;
  // The rowset handle that gave the column the host's buffer; null when it gave none, and once the
  // handle has closed.
  DbRowsetHandle* rowset = nullptr;
  void* hostBuffer = nullptr;
};

static_assert(std::is_standard_layout_v<HostFieldBinding> && offsetof(HostFieldBinding, record) == 0);

// Only for a record that the driver handed out.
inline HostFieldBinding& HostBindingOf(DbFieldBinding& record) {
  return *reinterpret_cast<HostFieldBinding*>(&record);
}
inline const HostFieldBinding& HostBindingOf(const DbFieldBinding& record) {
  return *reinterpret_cast<const HostFieldBinding*>(&record);
}

}  // namespace ovdb
