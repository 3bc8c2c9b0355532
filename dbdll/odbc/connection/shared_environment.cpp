/*
 * Keeps one process-wide ODBC environment and the list of driver files that use it.
 * CreateSharedEnvironment must run first, since FindReuseEntry finds nothing while no environment
 * exists.
 */
#include "dbdll/odbc/connection/shared_environment.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "src/settings.h"

namespace ovdb {
namespace {

// Written only under the start-up lock, while no connection is open.
std::vector<std::u16string> reuseList;
SQLHENV sharedEnvironment = SQL_NULL_HENV;

CErrorList EnvironmentErrors(SQLHENV henv) {
  return CollectDiagnostics(SQL_HANDLE_ENV, henv, SQL_NULL_HDBC, SQL_NULL_HSTMT);
}

}  // namespace

void CreateSharedEnvironment() {
  reuseList.clear();
  std::optional<std::vector<std::u16string>> names = ReadReuseEnvDriverNames();
  // An existing setting makes the environment even when no name survives, as it always did.
  if (!names) return;
  reuseList = std::move(*names);
  // A repeated start renews the list but keeps the environment it has.
  if (sharedEnvironment) return;

  COdbcapi api;
  SQLHENV henv = SQL_NULL_HENV;
  if (!Succeeded(api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv))) throw EnvironmentErrors(henv);
  const SQLRETURN result =
      api.SetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), SQL_IS_INTEGER);
  if (!Succeeded(result)) {
    // The diagnostics belong to the handle and must be collected before it is freed.
    CErrorList errors = EnvironmentErrors(henv);
    api.FreeHandle(SQL_HANDLE_ENV, henv);
    throw errors;
  }
  sharedEnvironment = henv;
}

void FreeSharedEnvironment() {
  if (!sharedEnvironment) return;
  // Forgotten before the call, so a failed free cannot leave a doubtful handle for later users.
  SQLHENV henv = std::exchange(sharedEnvironment, nullptr);
  COdbcapi api;
  if (!Succeeded(api.FreeHandle(SQL_HANDLE_ENV, henv))) throw EnvironmentErrors(henv);
}

SQLHENV SharedEnvironment() {
  return sharedEnvironment;
}

// The view points into the list and ends with the next CreateSharedEnvironment.
std::u16string_view FindReuseEntry(std::u16string_view driverFile) {
  if (!sharedEnvironment) return {};
  for (const std::u16string& entry : reuseList) {
    if (TQLib201::EqualsNoCase(entry, driverFile)) return entry;
  }
  return {};
}

TQLib201::CS_Wrapper& SharedEnvironmentLock() {
  // Constructed on the first call, which C++ makes safe even when several threads arrive together.
  static TQLib201::CS_Wrapper lock;
  return lock;
}

}  // namespace ovdb
