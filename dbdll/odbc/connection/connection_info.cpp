// What a connection reads from its driver once connected, and the settings it then applies.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "dbdll/odbc/connection/connection.h"
#include "src/settings.h"

namespace ovdb {
namespace {

// Text answers are read into buffers of these many bytes.
constexpr SQLSMALLINT kInfoTextBytes = 256;
constexpr SQLSMALLINT kSeparatorBytes = 8;

// The transaction isolation levels a setting may ask for.
constexpr int32_t kIsolationBits =
    SQL_TXN_READ_UNCOMMITTED | SQL_TXN_READ_COMMITTED | SQL_TXN_REPEATABLE_READ | SQL_TXN_SERIALIZABLE;

struct InfoText {
  SQLRETURN result = SQL_ERROR;
  std::u16string text;

  bool ok() const { return Succeeded(result); }
};

// A text cut to the buffer still ends in its terminator; the reported length may be longer.
InfoText ReadInfoText(COdbcapi& api, SQLHDBC hdbc, SQLUSMALLINT infoType, SQLSMALLINT bufferBytes) {
  std::array<char16_t, kInfoTextBytes / sizeof(char16_t)> buffer{};
  SQLSMALLINT bytes = 0;
  InfoText answer;
  answer.result = api.GetInfo(hdbc, infoType, buffer.data(), bufferBytes, &bytes);
  const std::u16string_view written(buffer.data(),
                                    static_cast<std::size_t>(bufferBytes) / sizeof(char16_t) - 1);
  answer.text = written.substr(0, written.find(u'\0'));
  return answer;
}

// An empty name would be found inside every list, so a driver that does not name itself, or its
// database, is listed nowhere.
bool IsListed(std::u16string_view name, std::u16string_view listSetting, Text defaultList) {
  return !name.empty() && SettingListContains(name, listSetting, defaultList);
}

template <typename Number>
std::optional<Number> ReadInfoNumber(COdbcapi& api, SQLHDBC hdbc, SQLUSMALLINT infoType) {
  Number value{};
  if (!Succeeded(api.GetInfo(hdbc, infoType, &value, sizeof(value), nullptr))) return std::nullopt;
  return value;
}

}  // namespace

void CConnection::ReadConnectionInfo() {
  isConnected = 1;
  if (!magicWand) {
    // An adopted handle: the driver is known only from the connection itself.
    if (!serverIdentifier.IdentifyFromConnection(hdbc)) throw MakeInternalError(Text::NotEnoughMemory);
    serverType = serverIdentifier.GetServerType();
    TakeDialectAndApi();
  }
  ReadDriverFacts();
  ReadIdentifierInfo();
  if (!locale.empty()) magicWand->locale = locale;
  tablesIncludeProcedures = magicWand->TablesIncludeProcedures() ? 1 : 0;
  ReadCapabilities();
  ApplyTransactionSettings();
  ReadDriverSwitches();
}

void CConnection::ReadDriverFacts() {
  const auto required = [this](SQLUSMALLINT infoType) {
    InfoText answer = ReadInfoText(*odbcApi, hdbc, infoType, kInfoTextBytes);
    if (!answer.ok()) throw GetErrors(SQL_HANDLE_DBC);
    return std::move(answer.text);
  };
  driverName = required(SQL_DRIVER_NAME);
  dbmsName = required(SQL_DBMS_NAME);
  magicWand->dbmsVersion = required(SQL_DBMS_VER);
  const std::u16string driverVersion = required(SQL_DRIVER_ODBC_VER);
  // A version of one character or none says nothing; the defaults stand.
  if (driverVersion.size() > 1) {
    magicWand->SetDriverOdbcVersion(driverVersion);
    driverOdbcMajor = MajorVersionNumber(driverVersion);
  }
  const InfoText managerVersion = ReadInfoText(*odbcApi, hdbc, SQL_ODBC_VER, kInfoTextBytes);
  if (managerVersion.text.size() > 1) {
    magicWand->SetDriverManagerOdbcVersion(managerVersion.text);
    driverManagerOdbcMajor = MajorVersionNumber(managerVersion.text);
  }
}

void CConnection::ReadIdentifierInfo() {
  const InfoText quote = ReadInfoText(*odbcApi, hdbc, SQL_IDENTIFIER_QUOTE_CHAR, kSeparatorBytes);
  if (quote.ok()) identifierQuoteChar = quote.text;
  const InfoText separator = ReadInfoText(*odbcApi, hdbc, SQL_CATALOG_NAME_SEPARATOR, kSeparatorBytes);
  if (separator.ok()) catalogSeparator = separator.text;
  // A driver that cannot say leaves the location as it was.
  if (const auto location = ReadInfoNumber<SQLUSMALLINT>(*odbcApi, hdbc, SQL_CATALOG_LOCATION))
    catalogLocation = *location;
  if (separator.ok() && qualifierSeparators != separator.text) {
    // The separators stand in the order of a qualified name: after a leading catalog, or in
    // front of a trailing one.
    if (catalogLocation == SQL_CL_START)
      qualifierSeparators = separator.text + u".";
    else
      qualifierSeparators += separator.text;
  }
  CheckCatalogSupport();
  bool catalogs = catalogsSupported != 0;
  bool owners = ownersSupported != 0;
  magicWand->AdjustQualifierSupport(catalogs, owners);
  catalogsSupported = catalogs ? 1 : 0;
  ownersSupported = owners ? 1 : 0;
}

void CConnection::CheckCatalogSupport() {
  if (!odbcApi) return;
  const InfoText answer = ReadInfoText(*odbcApi, hdbc, SQL_CATALOG_NAME, kInfoTextBytes);
  if (!answer.ok() || answer.text == u"N") catalogsSupported = 0;
}

void CConnection::ReadCapabilities() {
  const InfoText procedures = ReadInfoText(*odbcApi, hdbc, SQL_PROCEDURES, kInfoTextBytes);
  proceduresSupported =
      procedures.ok() && !procedures.text.empty() && procedures.text.front() == u'Y' ? 1 : 0;
  // A driver manager of ODBC 2 does not know the question.
  if (driverManagerOdbcMajor >= 3)
    asyncMode = ReadInfoNumber<SQLUINTEGER>(*odbcApi, hdbc, SQL_ASYNC_MODE).value_or(SQL_AM_NONE);
  const std::optional<SQLUINTEGER> outerJoins =
      ReadInfoNumber<SQLUINTEGER>(*odbcApi, hdbc, SQL_OJ_CAPABILITIES);
  outerJoinCapabilities = outerJoins ? (*outerJoins | magicWand->GetExtraOuterJoinCapabilities()) : 0;
  fileUsage = ReadInfoNumber<SQLUSMALLINT>(*odbcApi, hdbc, SQL_FILE_USAGE).value_or(fileUsage);
  // A driver without a word for owners has none.
  const InfoText ownerTerm = ReadInfoText(*odbcApi, hdbc, SQL_OWNER_TERM, kInfoTextBytes);
  if (ownerTerm.ok() && ownerTerm.text.empty()) ownersSupported = 0;
}

void CConnection::ApplyTransactionSettings() {
  // Both are only wishes: a driver that refuses them keeps its own behaviour.
  const std::optional<int32_t> isolation = ReadNumberSetting(setting::IsolationLevel);
  if (isolation && (*isolation & kIsolationBits) != 0)
    odbcApi->SetConnectAttr(hdbc, SQL_ATTR_TXN_ISOLATION, IntegerAttribute(*isolation), 0);
  const std::optional<int32_t> commit = ReadNumberSetting(setting::AutoCommit);
  autoCommit = static_cast<uint32_t>(commit.value_or(kDefaultAutoCommit));
  if (commit && (*commit == SQL_AUTOCOMMIT_OFF || *commit == SQL_AUTOCOMMIT_ON))
    odbcApi->SetConnectAttr(hdbc, SQL_ATTR_AUTOCOMMIT, IntegerAttribute(*commit), 0);
}

void CConnection::ReadDriverSwitches() {
  magicWand->longTextAsWide = IsListed(dbmsName, setting::TreatMemoAsString, Text::DefaultTreatMemoAsString);
  noBindingForSqlColumn =
      IsListed(driverName, setting::NoBindingForSqlColumn, Text::DefaultNoBindingForSqlColumn) ? 1 : 0;
  tableNameMayHaveCatalog =
      IsListed(driverName, setting::TableNameMayHaveCatalog, Text::DefaultTableNameMayHaveCatalog) ? 1 : 0;
  bytesLeftUnavailableForMemo =
      IsListed(driverName, setting::BytesLeftUnavailableForMemo, Text::DefaultBytesLeftUnavailableForMemo)
          ? 1
          : 0;
}

}  // namespace ovdb
