// Opening and closing the ODBC connection of a CConnection.
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/connection/shared_environment.h"
#include "platform/process.h"
#include "platform/profile.h"
#include "src/connection_string_escape.h"
#include "src/connection_string_scanner.h"
#include "src/connection_string_values.h"
#include "src/settings.h"
#include "src/text_utils.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kFileDsnKey = u"FILEDSN";
constexpr std::u16string_view kDsnKey = u"DSN";
constexpr std::u16string_view kDriverKey = u"DRIVER";
constexpr std::u16string_view kServerKey = u"SERVER";
constexpr std::u16string_view kFileDsnSection = u"ODBC";

struct ClassifyingKey {
  std::u16string_view key;
  DsnKind kind;
};
constexpr std::array kClassifyingKeys{ClassifyingKey{kFileDsnKey, DsnKind_FileDsn},
                                      ClassifyingKey{kDsnKey, DsnKind_Dsn},
                                      ClassifyingKey{kDriverKey, DsnKind_Driver}};

const ConnectionStringPair* FindPair(const std::vector<ConnectionStringPair>& pairs,
                                     std::u16string_view key) {
  for (const ConnectionStringPair& pair : pairs) {
    if (pair.hasEquals && TQLib201::EqualsNoCase(pair.key, key)) return &pair;
  }
  return nullptr;
}

// The value of the first pair with the key as the driver reads it: a braced name such as
// FILEDSN={C:\Sources\a;b.dsn} names the file without its braces. Nothing when it is empty.
std::optional<std::u16string> NamedValue(const std::vector<ConnectionStringPair>& pairs,
                                         std::u16string_view key) {
  const ConnectionStringPair* pair = FindPair(pairs, key);
  if (!pair) return std::nullopt;
  std::u16string value = UnescapedValue(*pair);
  if (value.empty()) return std::nullopt;
  return value;
}

// Runs the call under the shared environment's lock when the handle belongs to that environment.
template <typename Call>
SQLRETURN UnderSharedLockIf(bool shared, Call call) {
  if (!shared) return call();
  const TQLib201::CsWrapperGuard guard(SharedEnvironmentLock());
  return call();
}

// The connection string with its FILEDSN= pair replaced by the pairs of the file's section; a key
// that the string sets itself keeps the string's value.
std::u16string WithFileDsnPairs(std::u16string_view connectionString,
                                const platform::ProfileEntries& entries) {
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(connectionString);
  const ConnectionStringPair* fileDsn = FindPair(pairs, kFileDsnKey);
  if (!fileDsn) return std::u16string(connectionString);

  std::u16string filePairs;
  for (const auto& [key, value] : entries) {
    if (key.empty() || FindPair(pairs, key)) continue;
    if (!filePairs.empty()) filePairs += u';';
    filePairs += key;
    filePairs += u'=';
    filePairs += EscapeConnectionStringValue(key, value);
  }
  const std::size_t end = fileDsn->valueOffset + fileDsn->value.size();
  std::u16string result(connectionString.substr(0, fileDsn->keyOffset));
  result += filePairs;
  std::u16string_view rest = connectionString.substr(end);
  // Without pairs from the file the FILEDSN pair goes with its separator.
  if (filePairs.empty() && !rest.empty() && rest.front() == u';') rest.remove_prefix(1);
  result += rest;
  return result;
}

}  // namespace

ConnectionStringClass ClassifyConnectionString(std::u16string_view connectionString) {
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(connectionString);
  for (const ClassifyingKey& classifying : kClassifyingKeys) {
    std::optional<std::u16string> value = NamedValue(pairs, classifying.key);
    if (!value) continue;
    ConnectionStringClass found;
    found.kind = classifying.kind;
    if (classifying.kind == DsnKind_Driver) {
      found.driverName = std::move(*value);
      found.dataSource = NamedValue(pairs, kServerKey).value_or(std::u16string());
    } else {
      found.dataSource = std::move(*value);
    }
    return found;
  }
  return {};
}

void CConnection::Initialize(std::u16string_view text) {
  if (text.empty()) throw MakeInternalError(Text::InvalidConnectionString);
  connectionString = text;
  completedConnectionString = connectionString;
  ConnectionStringClass found = ClassifyConnectionString(connectionString);
  if (found.kind == DsnKind_None) throw MakeInternalError(Text::NoDsnInConnectionString);
  dsnKind = found.kind;
  dataSource = std::move(found.dataSource);

  std::optional<std::u16string> driverFile;
  if (dsnKind == DsnKind_Driver) {
    driverFile = ServerIdentifier::GetDriverDllFromOdbcInst(found.driverName);
    serverType = serverIdentifier.ClassifyDriverDll(driverFile.value_or(std::u16string()));
  } else {
    serverType = serverIdentifier.IdentifyFromDsn(dataSource);
  }
  ChooseEnvironment(driverFile);
  // The name is shown to users, and a data source or server may be named by a piece of a string.
  displayName = MaskConnectionPasswords(dataSource);
  TakeDialectAndApi();
  AllocateHandles();
  SetAccessMode();
}

void CConnection::ChooseEnvironment(std::optional<std::u16string> driverFile) {
  if (!SharedEnvironment()) return;
  // A DRIVER= string names its driver, whose file is already known; a data source's is looked up.
  if (dsnKind == DsnKind_FileDsn) driverFile = ServerIdentifier::GetFileDsnDriver(dataSource);
  if (dsnKind == DsnKind_Dsn) driverFile = ServerIdentifier::GetDsnDriver(dataSource);
  if (!driverFile) return;
  const std::u16string_view entry = FindReuseEntry(*driverFile);
  if (entry.empty()) return;
  if (IsTraceLevelEnabled(TraceLevel::Progress))
    Trace(TraceLevel::Progress, std::u16string(entry) + u" Reuse Environment Handle.");
  usesSharedEnvironment = 1;
}

void CConnection::TakeDialectAndApi() {
  odbcApi = serverIdentifier.GetOdbcApi();
  magicWand = serverIdentifier.GetMagicWand();
  // The factories come back empty only when memory ran out, which every export answers as such; as
  // an internal error it would read as a failed logon.
  if (!odbcApi || !magicWand) throw std::bad_alloc();
}

void CConnection::AllocateHandles() {
  if (!odbcApi) throw MakeInternalError(Text::NullConnectionPointer);
  if (usesSharedEnvironment) {
    henv = SharedEnvironment();
  } else {
    // A failed allocation shows in the next call: no version can be set on a null handle.
    odbcApi->AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv);
    const int32_t behavior = ReadOdbcBehavior().value_or(kDefaultOdbcBehavior);
    const int32_t version = behavior == SQL_OV_ODBC3 ? SQL_OV_ODBC3 : SQL_OV_ODBC2;
    if (!Succeeded(
            odbcApi->SetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, IntegerAttribute(version), SQL_IS_INTEGER)))
      throw GetErrors(SQL_HANDLE_ENV);
  }
  const SQLRETURN result = UnderSharedLockIf(
      usesSharedEnvironment != 0, [this] { return odbcApi->AllocHandle(SQL_HANDLE_DBC, henv, &hdbc); });
  if (!Succeeded(result)) {
    hdbc = SQL_NULL_HDBC;
    throw GetErrors(SQL_HANDLE_ENV, henv);
  }
}

void CConnection::SetAccessMode() {
  if (!odbcApi) throw MakeInternalError(Text::NullConnectionPointer);
  // Reports only read, so a connection is read-only unless the setting says otherwise.
  const int32_t mode = ReadNumberSetting(setting::AccessMode).value_or(kDefaultAccessMode);
  if (!Succeeded(odbcApi->SetConnectAttr(hdbc, SQL_ATTR_ACCESS_MODE, IntegerAttribute(mode), 0)))
    throw GetErrors(SQL_HANDLE_DBC);
}

bool CConnection::ShouldTrySqlConnect() {
  if (!useDsnProperties || dsnKind != DsnKind_Dsn) return false;
  if (serverIdentifier.GetDsnKind() == DsnKind_FileDsn) return false;
  const std::optional<std::u16string> driverFile = ServerIdentifier::GetDsnDriver(dataSource);
  return !driverFile ||
         !SettingListContains(*driverFile, setting::NoSqlConnectDrivers, Text::DefaultNoSqlConnectDrivers);
}

SQLRETURN CConnection::Connect() {
  if (!magicWand || !odbcApi) return SQL_ERROR;
  if (ShouldTrySqlConnect()) {
    const SQLRETURN result =
        odbcApi->Connect(hdbc, dataSource, magicWand->GetUserIdFromConnectionString(connectionString),
                         magicWand->GetPasswordFromConnectionString(connectionString));
    if (Succeeded(result)) {
      LogConnectResult(u"SQLConnect", true);
      connectedWithSqlConnect = 1;
      ReadConnectionInfo();
      return result;
    }
    // The DSN's own settings were not enough; the whole connection string may still do.
    LogConnectResult(u"SQLConnect", false);
  }
  return DriverConnect(SQL_DRIVER_NOPROMPT);
}

SQLRETURN CConnection::DriverConnect(SQLUSMALLINT completion) {
  if (!odbcApi) return SQL_ERROR;
  SQLUSMALLINT driverCompletion = completion;
  const SQLRETURN result =
      odbcApi->DriverConnect(hdbc, static_cast<SQLHWND>(platform::ActiveWindow()),
                             ConnectionStringForDriverManager(), completedConnectionString, driverCompletion);
  if (!Succeeded(result)) {
    LogConnectResult(u"SQLDriverConnect", false);
    if (completion != SQL_DRIVER_NOPROMPT) throw GetErrors(SQL_HANDLE_DBC);
    lastErrors = GetErrors(SQL_HANDLE_DBC);
    return result;
  }
  LogConnectResult(u"SQLDriverConnect", true);
  ReadConnectionInfo();
  return result;
}

std::u16string CConnection::ConnectionStringForDriverManager() const {
  if (dsnKind != DsnKind_FileDsn || platform::DriverManagerReadsFileDsn()) return connectionString;
  const std::optional<std::u16string> path = ServerIdentifier::GetFileDsnPath(dataSource);
  if (!path) return connectionString;
  const std::optional<platform::ProfileEntries> entries =
      platform::ReadProfileSection(*path, kFileDsnSection);
  // A file that cannot be read is left to the driver manager, which reports it.
  if (!entries) return connectionString;
  return WithFileDsnPairs(connectionString, *entries);
}

void CConnection::LogConnectResult(std::u16string_view operation, bool succeeded) {
  const TraceLevel level = succeeded ? TraceLevel::Detail : TraceLevel::Failure;
  if (IsTraceLevelEnabled(level)) {
    std::u16string line(operation);
    line += succeeded ? u" succeeded: " : u" failed: ";
    // A user written without its ";" before the password (UID=a PWD=b) carries the password along.
    line += u"DSN = " + MaskConnectionPasswords(dataSource);
    if (magicWand) {
      line += u", User ID = " +
              MaskConnectionPasswords(magicWand->GetUserIdFromConnectionString(connectionString));
      line += u", Password = " + MakeMaskString(magicWand->GetPasswordFromConnectionString(connectionString));
    } else {
      line += u", User ID = , Password = ";
    }
    Trace(level, line);
  }
  if (IsTraceLevelEnabled(TraceLevel::ConnectionString))
    Trace(TraceLevel::ConnectionString, u"String = " + MaskConnectionPasswords(connectionString));
}

void CConnection::Disconnect() {
  std::optional<CErrorList> failure;
  // The first failure is the one reported; reading it must not stop the handles from being freed.
  const auto noteFailure = [&failure](auto collect) {
    if (failure) return;
    try {
      failure = collect();
    } catch (const std::bad_alloc&) {
      failure = CErrorList();
    }
  };
  COdbcapi plainApi;
  COdbcapi& api = odbcApi ? *odbcApi : plainApi;

  if (hdbc && !isCallerHandle) {
    if (isConnected && autoCommit == SQL_AUTOCOMMIT_OFF &&
        !Succeeded(api.EndTran(SQL_HANDLE_DBC, henv, hdbc, SQL_COMMIT)))
      noteFailure([this] { return GetErrors(SQL_HANDLE_DBC); });
    if (isConnected && !Succeeded(api.Disconnect(hdbc))) {
      noteFailure([this] { return GetErrors(SQL_HANDLE_DBC); });
      // A connection still connected cannot be freed. Drivers that refuse to disconnect while a
      // transaction is open let go once it is rolled back, and a passing fault may not recur.
      api.EndTran(SQL_HANDLE_DBC, henv, hdbc, SQL_ROLLBACK);
      api.Disconnect(hdbc);
    }
    const SQLRETURN freed =
        UnderSharedLockIf(usesSharedEnvironment != 0, [&] { return api.FreeHandle(SQL_HANDLE_DBC, hdbc); });
    if (!Succeeded(freed)) noteFailure([this] { return GetErrors(SQL_HANDLE_DBC); });
  }
  hdbc = SQL_NULL_HDBC;
  isConnected = 0;
  if (henv && !usesSharedEnvironment && !Succeeded(api.FreeHandle(SQL_HANDLE_ENV, henv)))
    noteFailure([this] { return GetErrors(SQL_HANDLE_ENV, henv); });
  henv = SQL_NULL_HENV;
  if (failure) throw std::move(*failure);
}

}  // namespace ovdb
