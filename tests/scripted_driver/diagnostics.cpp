// Reading the diagnostic records that the last call on a handle left.
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsAnyHandle;
using ovdb::scripted::DiagnosticRecord;
using ovdb::scripted::Guarded;
using ovdb::scripted::WriteWide;
using ovdb::scripted::WriteWideBytes;

namespace {

// Record numbers count from 1, so number 1 reads records[0]. Zero, a negative number, a number
// past the last record and a handle of the wrong kind all give null. The pointer leads into the
// handle's own vector and holds only until its records are cleared, replaced or added to.
const DiagnosticRecord* FindRecord(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number) {
  auto* base = AsAnyHandle(handleType, handle);
  if (!base || number < 1 || static_cast<std::size_t>(number) > base->diagnostics.records.size())
    return nullptr;
  return &base->diagnostics.records[static_cast<std::size_t>(number - 1)];
}

}  // namespace

SQLRETURN SQL_API SQLGetDiagRecW(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number,
                                 SQLWCHAR* sqlState, SQLINTEGER* nativeError, SQLWCHAR* message,
                                 SQLSMALLINT capacity, SQLSMALLINT* length) {
  return Guarded([&]() -> SQLRETURN {
    // Tested apart from FindRecord, whose null can't tell a bad handle from a record that isn't
    // there.
    if (!AsAnyHandle(handleType, handle)) return SQL_INVALID_HANDLE;
    // A number below 1 is the caller's error, while one past the last record answers SQL_NO_DATA,
    // which ends a loop over 1, 2, 3 and so on.
    if (number < 1) return SQL_ERROR;
    const auto* record = FindRecord(handleType, handle, number);
    if (!record) return SQL_NO_DATA;
    // Six characters hold the five of a SQLSTATE and the terminator.
    if (sqlState) WriteWide(record->sqlState, sqlState, 6, nullptr);
    if (nativeError) *nativeError = record->nativeError;
    SQLLEN full = 0;
    const bool whole = WriteWide(record->message, message, capacity, &full);
    // Set before the test for a cut message, so the caller gets the length with
    // SQL_SUCCESS_WITH_INFO too.
    if (length) *length = static_cast<SQLSMALLINT>(full);
    if (!whole) return SQL_SUCCESS_WITH_INFO;
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLGetDiagFieldW(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT number,
                                   SQLSMALLINT field, SQLPOINTER value, SQLSMALLINT capacity,
                                   SQLSMALLINT* length) {
  return Guarded([&]() -> SQLRETURN {
    auto* base = AsAnyHandle(handleType, handle);
    if (!base) return SQL_INVALID_HANDLE;
    // Header fields.
    if (field == SQL_DIAG_NUMBER) {
      // Header fields belong to the handle and not to a record, so they are answered before the
      // lookup: number is ignored and a handle without records still answers.
      if (value) *static_cast<SQLINTEGER*>(value) = static_cast<SQLINTEGER>(base->diagnostics.records.size());
      return SQL_SUCCESS;
    }
    if (field == SQL_DIAG_RETURNCODE) {
      if (value) *static_cast<SQLRETURN*>(value) = base->diagnostics.lastResult;
      return SQL_SUCCESS;
    }
    if (field == SQL_DIAG_CURSOR_ROW_COUNT || field == SQL_DIAG_ROW_COUNT) {
      if (value) *static_cast<SQLLEN*>(value) = 0;
      return SQL_SUCCESS;
    }
    const auto* record = FindRecord(handleType, handle, number);
    if (!record) return SQL_NO_DATA;
    // Shared by the text fields. It uses WriteWideBytes where SQLGetDiagRecW uses WriteWide,
    // because ODBC counts this function's buffer in bytes and that one's in characters.
    auto text = [&](std::string_view answer) -> SQLRETURN {
      SQLLEN full = 0;
      const bool whole = WriteWideBytes(answer, value, capacity, &full);
      if (length) *length = static_cast<SQLSMALLINT>(full);
      if (!whole) return SQL_SUCCESS_WITH_INFO;
      return SQL_SUCCESS;
    };
    switch (field) {
      case SQL_DIAG_SQLSTATE:
        return text(record->sqlState);
      case SQL_DIAG_MESSAGE_TEXT:
        return text(record->message);
      case SQL_DIAG_CLASS_ORIGIN:
      case SQL_DIAG_SUBCLASS_ORIGIN:
        return text("ODBC 3.0");
      case SQL_DIAG_CONNECTION_NAME:
      case SQL_DIAG_SERVER_NAME:
        return text("");
      case SQL_DIAG_NATIVE:
        if (value) *static_cast<SQLINTEGER*>(value) = record->nativeError;
        return SQL_SUCCESS;
      case SQL_DIAG_ROW_NUMBER:
        // Records keep no row or column, so these two fields answer the ODBC constants for an
        // unknown position.
        if (value) *static_cast<SQLLEN*>(value) = SQL_NO_ROW_NUMBER;
        return SQL_SUCCESS;
      case SQL_DIAG_COLUMN_NUMBER:
        if (value) *static_cast<SQLINTEGER*>(value) = SQL_NO_COLUMN_NUMBER;
        return SQL_SUCCESS;
      default:
        return SQL_ERROR;
    }
  });
}
