/*
 * Turns registry-style reads of ODBC's keys into lookups in unixODBC's INI files. FindOdbcKey
 * sorts a key path into a kind and a name, and ReadOdbcConfigurationValue uses that kind, with the
 * root, to choose the file and section. Text arrives as UTF-8 from ReadOdbcText and leaves as a
 * UTF-16 RegistryValue, never as a number. Nothing is kept between calls, but an OdbcKey points
 * into the caller's key path, which must outlive it.
 */
#include "platform/linux/odbc_configuration.h"

#include <string>

#include "platform/linux/odbc_ini_files.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// The closing separator belongs to the prefix: without it, a sibling key such as
// "Software\ODBC\ODBC.INI2" would pass as a data source named "2".
constexpr std::u16string_view kDataSourcesKey = u"Software\\ODBC\\ODBC.INI\\";
constexpr std::u16string_view kDriversKey = u"Software\\ODBC\\ODBCINST.INI\\";
constexpr std::u16string_view kFileDsnKey = u"ODBC File DSN";
constexpr std::u16string_view kFileDsnFolderValue = u"DefaultDSNDir";
constexpr std::u16string_view kDriverValue = u"Driver";

// Where unixODBC keeps the folder of file DSNs, and where it looks when that is not set.
constexpr const char* kSettingsSection = "ODBC";
constexpr const char* kFileDsnFolderSetting = "FileDSNPath";
constexpr const char* kDefaultFileDsnFolder = "/ODBCDataSources";

// The name that follows the prefix; a deeper key, or the prefix alone, is none of ODBC's.
std::u16string_view NameAfter(std::u16string_view keyPath, std::u16string_view prefix) {
  if (keyPath.size() <= prefix.size() || !EqualNoCase(keyPath.substr(0, prefix.size()), prefix)) return {};
  const std::u16string_view name = keyPath.substr(prefix.size());
  return name.find(u'\\') == std::u16string_view::npos ? name : std::u16string_view();
}

// An empty text is still a value; only a missing one answers nothing.
std::optional<RegistryValue> AsValue(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return RegistryValue(Utf8ToUtf16(*text));
}

std::optional<std::string> ReadDriverText(std::string_view driver, std::u16string_view valueName) {
  return ReadOdbcText(OdbcFile::Drivers, driver, Utf16ToUtf8(valueName));
}

std::optional<RegistryValue> ReadDataSourceValue(RegistryRoot root, std::u16string_view dataSource,
                                                 std::u16string_view valueName) {
  std::optional<std::string> text = ReadOdbcText(
      root == RegistryRoot::CurrentUser ? OdbcFile::UserDataSources : OdbcFile::SystemDataSources,
      Utf16ToUtf8(dataSource), Utf16ToUtf8(valueName));
  // unixODBC takes a "Driver" without a "/" for a driver's name.
  if (text && !text->empty() && text->find('/') == std::string::npos &&
      EqualNoCase(valueName, kDriverValue)) {
    // One further lookup, not a chain: "Driver=Foo" in odbc.ini leads to "Driver" in section [Foo]
    // of odbcinst.ini. When that is missing or empty, the name itself stays the answer.
    if (std::optional<std::string> file = ReadDriverText(*text, kDriverValue); file && !file->empty())
      text = std::move(file);
  }
  return AsValue(text);
}

std::optional<RegistryValue> ReadFileDsnFolder() {
  std::optional<std::string> folder =
      ReadOdbcText(OdbcFile::Drivers, kSettingsSection, kFileDsnFolderSetting);
  // An empty setting counts as unset; with the system folder "/etc" the answer is then
  // "/etc/ODBCDataSources".
  if (!folder || folder->empty()) folder = OdbcSystemFolder() + kDefaultFileDsnFolder;
  return AsValue(folder);
}

}  // namespace

std::optional<OdbcKey> FindOdbcKey(std::u16string_view keyPath) {
  // This has to come before NameAfter, which would take the separator at the end of
  // "...\ODBC.INI\Sales\" for a deeper key and refuse it.
  keyPath = WithoutTrailingSeparator(keyPath);
  if (const std::u16string_view name = NameAfter(keyPath, kDataSourcesKey); !name.empty())
    return OdbcKey{EqualNoCase(name, kFileDsnKey) ? OdbcKeyKind::FileDsnSettings : OdbcKeyKind::DataSource,
                   name};
  if (const std::u16string_view name = NameAfter(keyPath, kDriversKey); !name.empty())
    return OdbcKey{OdbcKeyKind::Driver, name};
  return std::nullopt;
}

std::optional<RegistryValue> ReadOdbcConfigurationValue(RegistryRoot root, const OdbcKey& key,
                                                        std::u16string_view valueName) {
  switch (key.kind) {
    case OdbcKeyKind::DataSource:
      return ReadDataSourceValue(root, key.name, valueName);
    case OdbcKeyKind::Driver:
      // ReadRegistryValue passes this answer on as it is, so a driver key under the user's root is
      // not looked up in the registry file either.
      if (root != RegistryRoot::LocalMachine) return std::nullopt;
      return AsValue(ReadDriverText(Utf16ToUtf8(key.name), valueName));
    case OdbcKeyKind::FileDsnSettings:
      if (!EqualNoCase(valueName, kFileDsnFolderValue)) return std::nullopt;
      return ReadFileDsnFolder();
  }
  return std::nullopt;
}

}  // namespace ovdb::platform
