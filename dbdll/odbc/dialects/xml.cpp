/*
 * Adapts column descriptions and the logon to an XML driver. DriverConnect passes its string
 * through RewriteXmlConnectionString, which finds a provider prefix in the registry entry of the
 * DSN and writes user and password under that prefix. When the user, password, DSN or prefix is
 * missing, the string goes to the base class unchanged. Result columns get the same fix-ups as
 * table columns, with longTextAsWide deciding how long text is treated.
 */
#include "dbdll/odbc/dialects/xml.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "platform/registry.h"
#include "src/connection_string_scanner.h"
#include "src/string_table.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

bool IsUnsignedInteger(const CColumn& column) {
  switch (column.sqlType) {
    case SQL_TINYINT:
    case SQL_BIGINT:
    case SQL_INTEGER:
    case SQL_SMALLINT:
      // The sign is taken from the type name, so both "unsigned int" and "UNSIGNED INT" count.
      return StartsWith(column.typeName, u"unsigned", Case::Insensitive);
    default:
      return false;
  }
}

// The first pair whose whole key is the keyword, as written; a key with an empty value counts.
std::optional<ConnectionStringPair> FindPair(const std::vector<ConnectionStringPair>& pairs,
                                             std::u16string_view keyword) {
  const auto found = std::find_if(pairs.begin(), pairs.end(), [keyword](const ConnectionStringPair& pair) {
    return pair.hasEquals && TQLib201::EqualsNoCase(pair.key, keyword);
  });
  if (found == pairs.end()) return std::nullopt;
  return *found;
}

}  // namespace

// With "TreatMemoAsString" the driver's long texts are read as wide text of at most 65534
// characters.
void CXMLMagicWand::FixTableColumn(CColumn& column) {
  constexpr uint64_t kLongestWideText = 65534;
  if ((column.sqlType == SQL_WLONGVARCHAR || column.sqlType == SQL_LONGVARCHAR) && longTextAsWide) {
    column.sqlType = SQL_WCHAR;
    column.columnSize = std::min(column.columnSize, kLongestWideText);
    return;
  }
  if (IsUnsignedInteger(column)) column.isUnsigned = true;
}
void CXMLMagicWand::FixResultColumn(CColumn& column) {
  FixTableColumn(column);
}
bool CXMLMagicWand::HasDatabaseInConnectionString(std::u16string_view) {
  // The string is not examined, so one without a database keyword counts too.
  return true;
}

std::u16string GetXmlProviderPrefix(std::u16string_view dsn) {
  const std::u16string key = u"Software\\ODBC\\ODBC.INI\\" + std::u16string(dsn) + u"\\Extended Properties";
  std::optional<platform::RegistryValues> values =
      platform::ReadRegistryValues(platform::RegistryRoot::CurrentUser, key);
  // The machine's key is read only when reading the user's gave nothing; a user key that exists
  // but holds no match ends in an empty prefix.
  if (!values) values = platform::ReadRegistryValues(platform::RegistryRoot::LocalMachine, key);
  if (!values) return {};
  const std::u16string providers = LoadResourceString(Text::XmlDataProviders);
  for (const auto& [name, value] : *values) {
    const auto* text = std::get_if<std::u16string>(&value);
    if (!text || text->empty() || text->front() != u'{') continue;
    // The prefix is the value's name, not its text. The text must open with a brace and occur in
    // the provider list, in any case; the first match wins.
    if (FindNoCase(providers, *text) < providers.size()) return name;
  }
  return {};
}

std::u16string RewriteXmlConnectionString(const std::u16string& connectionString) {
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(connectionString);
  const std::optional<ConnectionStringPair> user = FindPair(pairs, u"UID");
  const std::optional<ConnectionStringPair> password = FindPair(pairs, u"PWD");
  const std::optional<ConnectionStringPair> dsn = FindPair(pairs, u"DSN");
  if (!user || !password || !dsn) return connectionString;
  // The registry key needs the bare DSN name, while the result below repeats it as written.
  const std::u16string prefix = GetXmlProviderPrefix(UnescapedValue(*dsn));
  if (prefix.empty()) return connectionString;
  // The values go on as they were written, so that braces keep protecting what they enclose.
  return u"DSN=" + std::u16string(dsn->value) + u";" + prefix + u".User ID=" + std::u16string(user->value) +
         u";" + prefix + u".Password=" + std::u16string(password->value);
}

SQLRETURN COdbcapi_xml::DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in,
                                      std::u16string& out, SQLUSMALLINT& completion) {
  std::u16string connectionString;
  try {
    connectionString = RewriteXmlConnectionString(in);
  } catch (...) {
    // A rewrite that throws is reported as an ODBC return code, and the driver is not called; the
    // base call below lies outside this block.
    return SQL_ERROR;
  }
  return COdbcapi::DriverConnect(hdbc, window, connectionString, out, completion);
}

}  // namespace ovdb
