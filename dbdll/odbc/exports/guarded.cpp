#include "dbdll/odbc/exports/guarded.h"

#include <new>

namespace ovdb {

DbResult ResultOfCurrentException([[maybe_unused]] DbResult failureCode,
                                  [[maybe_unused]] std::u16string_view locale,
                                  [[maybe_unused]] DbErrorInfo** errors) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return DbErr_OutOfMemory;
  } catch (...) {
    // Driver failures, the CError lists of the ODBC layer, are caught above this line once that layer
    // throws them: they become an error chain headed by failureCode, in the language of locale.
    return DbErr_Unexpected;
  }
}

}  // namespace ovdb
