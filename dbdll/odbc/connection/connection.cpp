#include "dbdll/odbc/connection/connection.h"

#include <vector>

#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// SQL_ATTR_CURRENT_CATALOG is read into a buffer of this many bytes first; a longer name is read
// again into one of the length the driver reported.
constexpr SQLINTEGER kCatalogBufferBytes = 256;

}  // namespace

CConnection::CConnection(bool allocateNow) {
  InitDefaults();
  if (!allocateNow) return;
  try {
    AllocateHandles();
  } catch (...) {
    // No destructor runs for an object whose constructor throws.
    try {
      Disconnect();
    } catch (...) {
      // The allocation's own failure is the one to report.
    }
    throw;
  }
}

CConnection::~CConnection() {
  CloseRowsets();
  try {
    Disconnect();
  } catch (const CErrorList&) {
    Trace(TraceLevel::Failure, u"Fail to close the ODBC connection");
  } catch (...) {
    // Out of memory while reading the diagnostics: the handles are freed all the same.
    Trace(TraceLevel::Failure, u"Fail to close the ODBC connection");
  }
}

void CConnection::InitDefaults() {
  catalogListsFetched = 0;
  hdbc = SQL_NULL_HDBC;
  isCallerHandle = 0;
  henv = SQL_NULL_HENV;
  usesSharedEnvironment = 0;
  isConnected = 0;
  serverType = ServerType_Unknown;
  dsnKind = DsnKind_None;
  odbcApi = nullptr;
  magicWand = nullptr;
  identifierQuoteChar = u"\"";
  catalogSeparator = u".";
  qualifierSeparators = u".";
  catalogLocation = SQL_CL_START;
  catalogsSupported = 1;
  ownersSupported = 1;
  tablesIncludeProcedures = 0;
  objectCount = 0;
  impersonated = 0;
  busy = 0;
  proceduresSupported = 1;
  asyncMode = SQL_AM_STATEMENT;
  outerJoinCapabilities = 0;
  fileUsage = 0;
  useDsnProperties = 0;
  connectedWithSqlConnect = 0;
  noBindingForSqlColumn = 0;
  tableNameMayHaveCatalog = 0;
  bytesLeftUnavailableForMemo = 0;
  driverManagerOdbcMajor = 2;
  driverOdbcMajor = 3;
  autoCommit = SQL_AUTOCOMMIT_ON;
}

bool CConnection::AttachConnectionHandle(SQLHDBC handle) {
  isCallerHandle = 1;
  hdbc = handle;
  try {
    ReadConnectionInfo();
    return true;
  } catch (const CErrorList&) {
    return false;
  }
}

std::u16string CConnection::GetDriverFileName() const {
  return TQLib201::FileNameOfPath(driverName, u'\\');
}

std::u16string CConnection::GetCurrentCatalog() {
  CheckCatalogSupport();
  if (!catalogsSupported || !odbcApi) return {};
  std::vector<char16_t> buffer;
  SQLINTEGER bytes = 0;
  // Whatever the driver answers, a failure leaves the buffer empty and the catalog unknown.
  const auto read = [&](std::size_t characters) {
    buffer.assign(characters, u'\0');
    bytes = 0;
    return odbcApi->GetConnectAttr(hdbc, SQL_ATTR_CURRENT_CATALOG, buffer.data(),
                                   static_cast<SQLINTEGER>(characters * sizeof(char16_t)), &bytes);
  };
  // SQL Server allows names of 128 characters, which do not fit the first buffer with their end.
  const SQLRETURN first = read(kCatalogBufferBytes / sizeof(char16_t));
  const std::size_t needed = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(char16_t) + 1 : 0;
  if (first == SQL_SUCCESS_WITH_INFO && needed > buffer.size()) read(needed);
  const std::u16string_view written(buffer.data(), buffer.size() - 1);
  return std::u16string(written.substr(0, written.find(u'\0')));
}

CErrorList CConnection::GetErrors(SQLSMALLINT handleType, SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt) {
  if (!env) env = henv;
  if (!dbc && (handleType == SQL_HANDLE_DBC || handleType == SQL_HANDLE_STMT)) dbc = hdbc;
  return CollectDiagnostics(static_cast<SQLUSMALLINT>(handleType), env, dbc, stmt, odbcApi);
}

}  // namespace ovdb
