#include "dbdll/odbc/api/odbc_error.h"

#include <new>
#include <string>
#include <utility>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/src/error_chain.h"
#include "src/string_table.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

std::u16string DecimalText(int32_t number) {
  const std::string digits = std::to_string(number);
  return std::u16string(digits.begin(), digits.end());
}

void TraceDiagnostic(const CError& error) {
  if (!IsTraceLevelEnabled(TraceLevel::Failure)) return;
  Trace(TraceLevel::Failure, u"Error: message = " + error.message + u", sqlstate = " + error.sqlState +
                                 u", native code = " + DecimalText(error.code));
}

// Reads the records from 1 on until the driver manager has no more. Nothing read, or a handle it
// cannot read at all, leaves us nothing to tell but that.
CErrorList ReadDiagnostics(COdbcapi& api, SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc,
                           SQLHSTMT hstmt) {
  CErrorList list;
  SQLRETURN result = SQL_SUCCESS;
  for (SQLSMALLINT record = 1; record > 0; ++record) {
    CError error;
    SQLINTEGER nativeError = 0;
    result =
        api.GetDiagRec(handleType, henv, hdbc, hstmt, record, error.sqlState, &nativeError, error.message);
    if (!Succeeded(result)) break;
    error.code = nativeError;
    error.fromDriver = true;
    TraceDiagnostic(error);
    list.errors.push_back(std::move(error));
  }
  if (result == SQL_ERROR || result == SQL_INVALID_HANDLE || list.errors.empty()) {
    return MakeInternalError(Text::NoMessageFromServer);
  }
  return list;
}

// A driver's record shows its SQLSTATE and message; one of our own has neither and shows its text.
std::u16string TextOf(const CError& error, std::u16string_view locale) {
  if (error.fromDriver) return error.sqlState + u":" + error.message;
  return LoadResourceString(static_cast<Text>(error.code), locale);
}

// An error of our own that refuses the text of a statement stands where the driver's failure of
// that statement would, so it keeps the export's code.
bool RefusesTheStatement(const CError& error) {
  return error.code == static_cast<int32_t>(TextId(Text::NameCannotBeQuoted));
}

}  // namespace

CErrorList CollectDiagnostics(SQLUSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc, SQLHSTMT hstmt,
                              COdbcapi* api) {
  if (api) return ReadDiagnostics(*api, handleType, henv, hdbc, hstmt);
  COdbcapi plain;
  return ReadDiagnostics(plain, handleType, henv, hdbc, hstmt);
}

CErrorList MakeInternalError(Text id) {
  CErrorList list;
  list.errors.push_back(CError{{}, {}, static_cast<int32_t>(TextId(id)), false});
  return list;
}

DbResult ErrorsToHostErrorChain(DbErrorInfo** chain, DbResult failureCode, const CErrorList& list,
                                std::u16string_view locale) {
  if (list.errors.empty()) return failureCode;
  const CError& last = list.errors.back();
  DbResult result = failureCode;
  if (!last.fromDriver && failureCode != DbErr_LogonFailed && !RefusesTheStatement(last)) {
    result = OVConvertor{}.ErrorCodeForMessageId(static_cast<uint32_t>(last.code));
  }
  if (!chain) return result;

  // The former chain goes in any case, so that the host never reads an old story beside this
  // result, nor a part of the new one.
  ErrorChain former(*chain);
  *chain = nullptr;
  former.reset();

  ErrorChain built = CreateErrorInfo(result, std::u16string_view(TextOf(last, locale)));
  DbErrorInfo* tail = built.get();
  for (auto record = list.errors.rbegin() + 1; record != list.errors.rend(); ++record) {
    tail->next =
        CreateErrorInfo(DbErr_DatabaseFailure, std::u16string_view(TextOf(*record, locale))).release();
    tail = tail->next;
  }
  *chain = built.release();
  return result;
}

}  // namespace ovdb
