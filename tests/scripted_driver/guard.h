// Every entry point answers SQL_ERROR rather than let an exception reach the driver manager.
#pragma once

#include <new>

#include "tests/scripted_driver/driver_headers.h"

namespace ovdb::scripted {

template <typename Call>
SQLRETURN Guarded(Call&& call) noexcept {
  try {
    return call();
  } catch (...) {
    return SQL_ERROR;
  }
}

}  // namespace ovdb::scripted
