// The one place where exceptions become result codes. Every export runs its work through Guarded,
// so that nothing thrown inside the driver reaches the host.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "ovdb/codes.h"
#include "ovdb/records.h"

namespace ovdb {

// The result for the exception being handled: DbErr_OutOfMemory when memory ran out, the export's
// failureCode (with an error chain through errors, which may be null) for a driver failure,
// DbErr_InvalidArgument with its reason for a property tree that cannot be copied, and
// DbErr_Unexpected for anything else. Call it only inside a catch block.
DbResult ResultOfCurrentException(DbResult failureCode, std::u16string_view locale,
                                  DbErrorInfo** errors) noexcept;

// The work's result: DbErr_NoError for work that returns nothing.
template <typename Work>
DbResult ResultOfWork(Work& work) {
  if constexpr (std::is_void_v<decltype(work())>) {
    work();
    return DbErr_NoError;
  } else {
    return static_cast<DbResult>(work());
  }
}

// Runs the work and answers its result, or the result of whatever it threw.
template <typename Work>
DbResult Guarded(DbResult failureCode, std::u16string_view locale, DbErrorInfo** errors,
                 Work&& work) noexcept {
  try {
    return ResultOfWork(work);
  } catch (...) {
    return ResultOfCurrentException(failureCode, locale, errors);
  }
}

// The same, with the failure told in the locale of the handle the work runs on. The handle keeps
// its locale as a text of its own, and copying a long one (such as "zh-Hant-TW") may run out of
// memory: the copy is made inside the guard, so that it answers DbErr_OutOfMemory like any other
// allocation of the work.
template <typename Handle, typename Work>
requires requires(const Handle& handle) {
  handle.GetLocale();
}
DbResult Guarded(DbResult failureCode, const Handle& handle, DbErrorInfo** errors, Work&& work) noexcept {
  std::u16string locale;
  try {
    locale = handle.GetLocale();
    return ResultOfWork(work);
  } catch (...) {
    return ResultOfCurrentException(failureCode, locale, errors);
  }
}

// The same for the exports that hand out no error chain and answer every driver failure with
// failureCode: only running out of memory is told apart, also where the driver reported it as an
// error of its own, and a property tree that cannot be copied, DbErr_InvalidArgument.
DbResult ChainlessResultOfCurrentException(DbResult failureCode) noexcept;

template <typename Work>
DbResult GuardedWithoutChain(DbResult failureCode, Work&& work) noexcept {
  try {
    return ResultOfWork(work);
  } catch (...) {
    return ChainlessResultOfCurrentException(failureCode);
  }
}

}  // namespace ovdb
