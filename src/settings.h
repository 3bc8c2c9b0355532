// The driver's registry settings. Most are per-driver switches: a list of driver file names (or
// parts of them) for which a behaviour is on, whose default list in the string table the registry
// can extend but never shorten.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"
#include "src/string_ids.h"

namespace ovdb {

// Looked up under the current user first, then under the machine.
inline constexpr std::u16string_view kOdbcSettingsKey =
    u"Software\\Telvaro\\10.5\\Oravex Reports\\Database\\ODBC";
inline constexpr std::u16string_view kDatabaseSettingsKey =
    u"Software\\Telvaro\\10.5\\Oravex Reports\\Database";

// Value names under the ODBC settings key.
namespace setting {
inline constexpr std::u16string_view OdbcBehavior = u"ODBC Behavior";
inline constexpr std::u16string_view ReuseEnvDriverNames = u"ReuseEnvDrvNames";
inline constexpr std::u16string_view AccessMode = u"AccessMode";
inline constexpr std::u16string_view IsolationLevel = u"IsolationLevel";
inline constexpr std::u16string_view AutoCommit = u"AutoCommit";
inline constexpr std::u16string_view TreatMemoAsString = u"TreatMemoAsString";
inline constexpr std::u16string_view NoBindingForSqlColumn = u"NoBindingForSQLColumn";
inline constexpr std::u16string_view TableNameMayHaveCatalog = u"TableNameMayHaveCatalog";
inline constexpr std::u16string_view BytesLeftUnavailableForMemo = u"BytesLeftUnavailableForMemo";
inline constexpr std::u16string_view NoSqlConnectDrivers = u"NoSQLConnectDrivers";
inline constexpr std::u16string_view ApplyInnerJoinsFirst = u"ApplyInnerJoinsFirst";
inline constexpr std::u16string_view SortLinksByJoinType = u"SortLinksByJoinType";
inline constexpr std::u16string_view SortLinksByLevel = u"SortLinksByLevel";
inline constexpr std::u16string_view AvoidCyclicSmartLinks = u"AvoidCyclicSmartLinks";
inline constexpr std::u16string_view AvoidManyToOneSmartLinks = u"AvoidManyToOneSmartLinks";
inline constexpr std::u16string_view FetchProcedureSchemaOnlyAfterExecution =
    u"FetchStordProcSchemaOnlyAfterExecution";
inline constexpr std::u16string_view DummyTableForConstExpression = u"DummyTableForConstExpression";
inline constexpr std::u16string_view ThreadSafeDrivers = u"ThreadSafeDrivers";
inline constexpr std::u16string_view FamilyMicrosoftDrivers = u"DataDirect Microsoft drivers";
inline constexpr std::u16string_view FamilyOracleDrivers = u"DataDirect Oracle drivers";
inline constexpr std::u16string_view FamilyDb2Drivers = u"DataDirect DB2 drivers";
inline constexpr std::u16string_view FamilySybaseDrivers = u"DataDirect Sybase drivers";
inline constexpr std::u16string_view FamilyInformixDrivers = u"DataDirect Informix drivers";
inline constexpr std::u16string_view FamilyXmlDrivers = u"DataDirect XML drivers";
inline constexpr std::u16string_view FamilyTextDrivers = u"DataDirect Text drivers";
inline constexpr std::u16string_view FamilyOtherDrivers = u"DataDirect Other drivers";
// Under kDatabaseSettingsKey; at most 3 characters.
inline constexpr std::u16string_view UseIntegratedSecurity = u"useIntegratedSecurity";
}  // namespace setting

inline constexpr int32_t kDefaultOdbcBehavior = 3;
inline constexpr int32_t kDefaultAccessMode = 1;
inline constexpr int32_t kDefaultAutoCommit = 1;

// Values are read into buffers of this many characters, the terminator included; a longer value
// counts as absent.
inline constexpr std::size_t kSettingBufferSize = 512;

// A non-empty text value that fits the buffer, from the current user or else from the machine. The
// sub-key, when given, is joined to the key with one backslash.
std::optional<std::u16string> ReadRegistryString(std::u16string_view keyPath, std::u16string_view subKey,
                                                 std::u16string_view valueName,
                                                 std::size_t bufferSize = kSettingBufferSize);
// The same for one root.
std::optional<std::u16string> ReadRegistryStringAt(platform::RegistryRoot root, std::u16string_view keyPath,
                                                   std::u16string_view valueName,
                                                   std::size_t bufferSize = kSettingBufferSize);

// Whether the setting's list holds the name: the name occurs in the list's text, both compared
// without regard to case. Commas and blanks have no meaning to the test.
bool RegistryListContains(std::u16string_view name, std::u16string_view valueName);
// The registry's list, or else the default list of the string table, holds the name.
bool SettingListContains(std::u16string_view name, std::u16string_view valueName, Text defaultList);

// A yes setting is on when its value is "Yes" in any case; "true" and "1" do not count.
bool RegistrySettingIsYes(std::u16string_view valueName);
bool SettingIsYes(std::u16string_view valueName, Text defaultValue);

// A decimal number that fits 32 bits; nothing when absent or not a number.
std::optional<int32_t> ReadNumberSetting(std::u16string_view valueName);
// The value's text; empty when absent.
std::u16string ReadStringSetting(std::u16string_view valueName);

std::optional<int32_t> ReadOdbcBehavior();
// The driver file names for which connections share one ODBC environment, upper-cased and trimmed,
// empty pieces dropped. Nothing when the setting is absent; an empty list when it holds no name.
std::optional<std::vector<std::u16string>> ReadReuseEnvDriverNames();

// The words in which a switch is written, in any case: "TRUE", "T", "YES", "Y" and "1" for on,
// "FALSE", "F", "NO", "N" and "0" for off. Nothing for any other text.
std::optional<bool> ReadSwitchWord(std::u16string_view text);
// On for the words of on; off for every other text.
bool ParseBooleanText(std::u16string_view text);

}  // namespace ovdb
