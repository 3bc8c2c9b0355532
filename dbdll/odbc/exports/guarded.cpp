#include "dbdll/odbc/exports/guarded.h"

#include <new>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/src/error_chain.h"
#include "dbdll/src/properties.h"
#include "src/string_ids.h"

namespace ovdb {

DbResult ResultOfCurrentException(DbResult failureCode, std::u16string_view locale,
                                  DbErrorInfo** errors) noexcept {
  try {
    throw;
  } catch (const CErrorList& failure) {
    // A driver failure becomes an error chain headed by the export's own code. Building the chain may
    // itself run out of memory; a handler's exception would not reach the handlers beside it.
    try {
      return ErrorsToHostErrorChain(errors, failureCode, failure, locale);
    } catch (...) {
      return DbErr_OutOfMemory;
    }
  } catch (const UnboundedPropertyTree&) {
    // The host's properties, not the driver, are at fault, whatever the export answers otherwise.
    return SetErrorInfo(DbErr_InvalidArgument, Text::UnboundedPropertyTree, locale, nullptr, errors);
  } catch (const std::bad_alloc&) {
    return DbErr_OutOfMemory;
  } catch (...) {
    return DbErr_Unexpected;
  }
}

DbResult ChainlessResultOfCurrentException(DbResult failureCode) noexcept {
  try {
    throw;
  } catch (const CErrorList& failure) {
    // Without a chain to build, the conversion only reads the list.
    const bool outOfMemory = ErrorsToHostErrorChain(nullptr, failureCode, failure, {}) == DbErr_OutOfMemory;
    return outOfMemory ? static_cast<DbResult>(DbErr_OutOfMemory) : failureCode;
  } catch (const UnboundedPropertyTree&) {
    return DbErr_InvalidArgument;
  } catch (const std::bad_alloc&) {
    return DbErr_OutOfMemory;
  } catch (...) {
    return DbErr_Unexpected;
  }
}

}  // namespace ovdb
