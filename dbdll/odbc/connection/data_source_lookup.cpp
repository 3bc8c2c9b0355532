// What the ODBC configuration says about a data source: its driver file, and the defaults that a
// registered DSN or a file DSN holds for the logon dialog.
#include <string>
#include <vector>

#include "dbdll/odbc/api/environment.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "platform/profile.h"
#include "src/settings.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kDataSourcesKey = u"Software\\ODBC\\ODBC.INI";
constexpr std::u16string_view kDriversKey = u"Software\\ODBC\\ODBCINST.INI";
constexpr std::u16string_view kDriverValue = u"Driver";
constexpr std::u16string_view kFileDsnSection = u"ODBC";
constexpr std::u16string_view kFileDsnExtension = u".DSN";

std::u16string JoinKey(std::u16string_view key, std::u16string_view name) {
  std::u16string path(key);
  path += u'\\';
  path += name;
  return path;
}

// Both separators count, since a driver manager on Linux stores the driver's file with "/".
constexpr std::u16string_view kFolderSeparators = u"\\/";

std::u16string WithoutFolders(std::u16string_view path) {
  const std::size_t lastSeparator = path.find_last_of(kFolderSeparators);
  return std::u16string(lastSeparator == std::u16string_view::npos ? path : path.substr(lastSeparator + 1));
}

std::optional<std::u16string> NonEmpty(std::optional<std::u16string> text) {
  if (text && text->empty()) return std::nullopt;
  return text;
}

// The file of a file DSN: a bare name lies in the default folder, anything else is its path.
std::optional<std::u16string> FileDsnPath(std::u16string_view fileDsn) {
  if (fileDsn.find_first_of(kFolderSeparators) != std::u16string_view::npos) return std::u16string(fileDsn);
  const std::optional<std::u16string> folder = GetDefaultFileDsnDirectory();
  if (!folder) return std::nullopt;
  return JoinKey(*folder, fileDsn);
}

}  // namespace

std::optional<std::u16string> ServerIdentifier::GetFileDsnPath(std::u16string_view fileDsn) {
  return FileDsnPath(fileDsn);
}

std::optional<std::u16string> ServerIdentifier::ReadDsnValue(std::u16string_view dsn,
                                                             std::u16string_view attribute,
                                                             DsnValuePath path) {
  if (dsn.empty()) return std::nullopt;
  const std::u16string key = JoinKey(kDataSourcesKey, dsn);
  std::optional<std::u16string> value =
      ReadRegistryStringAt(platform::RegistryRoot::CurrentUser, key, attribute);
  if (!value) value = ReadRegistryStringAt(platform::RegistryRoot::LocalMachine, key, attribute);
  if (value && path == DsnValuePath::Strip) *value = WithoutFolders(*value);
  return NonEmpty(std::move(value));
}

std::optional<std::u16string> ServerIdentifier::ReadFileDsnValue(std::u16string_view fileDsn,
                                                                 std::u16string_view key) {
  if (fileDsn.empty()) return std::nullopt;
  const std::optional<std::u16string> file = FileDsnPath(fileDsn);
  if (!file) return std::nullopt;
  return NonEmpty(platform::ReadProfileString(*file, kFileDsnSection, key));
}

std::optional<std::u16string> ServerIdentifier::GetDsnDriver(std::u16string_view dsn) {
  return ReadDsnValue(dsn, kDriverValue, DsnValuePath::Strip);
}

std::optional<std::u16string> ServerIdentifier::GetFileDsnDriver(std::u16string_view fileDsn) {
  const std::optional<std::u16string> driverName = ReadFileDsnValue(fileDsn, kDriverValue);
  if (!driverName) return std::nullopt;
  return GetDriverDllFromOdbcInst(*driverName);
}

std::optional<std::u16string> ServerIdentifier::GetDriverDllFromOdbcInst(std::u16string_view driverName) {
  if (driverName.empty()) return std::nullopt;
  const std::optional<std::u16string> file = ReadRegistryStringAt(
      platform::RegistryRoot::LocalMachine, JoinKey(kDriversKey, driverName), kDriverValue);
  if (!file) return std::nullopt;
  return NonEmpty(WithoutFolders(*file));
}

bool ServerIdentifier::IsFileDsn(std::u16string_view name) {
  dsnKind_ = DsnKind_Dsn;
  if (name.size() <= kFileDsnExtension.size()) return false;
  if (!TQLib201::EqualsNoCase(name.substr(name.size() - kFileDsnExtension.size()), kFileDsnExtension))
    return false;
  // A registered data source may itself be called "x.dsn".
  std::vector<std::u16string> names;
  std::vector<std::u16string> descriptions;
  CEnvironment environment;
  environment.EnumerateDataSources(names, descriptions);
  for (const std::u16string& registered : names) {
    if (TQLib201::EqualsNoCase(registered, name)) return false;
  }
  dsnKind_ = DsnKind_FileDsn;
  return true;
}

bool ServerIdentifier::DenotesFileDsn(std::u16string_view name) {
  if (dsnKind_ == DsnKind_None) IsFileDsn(name);
  return dsnKind_ == DsnKind_FileDsn;
}

std::optional<std::u16string> ServerIdentifier::FindDriverFile(std::u16string_view name) {
  return DenotesFileDsn(name) ? GetFileDsnDriver(name) : GetDsnDriver(name);
}

std::optional<std::u16string> ServerIdentifier::ReadDsnDefault(std::u16string_view name,
                                                               std::u16string_view dsnAttribute,
                                                               std::u16string_view fileDsnKey) {
  return DenotesFileDsn(name) ? ReadFileDsnValue(name, fileDsnKey)
                              : ReadDsnValue(name, dsnAttribute, DsnValuePath::Keep);
}

std::optional<std::u16string> ServerIdentifier::GetDsnDefaultUser(std::u16string_view name) {
  DenotesFileDsn(name);
  CMagicWand* dialect = GetMagicWand();
  if (!dialect) return std::nullopt;
  return ReadDsnDefault(name, dialect->GetDsnUserValueName(), dialect->GetDsnUserValueName2());
}

std::optional<std::u16string> ServerIdentifier::GetDsnDefaultDatabase(std::u16string_view name) {
  DenotesFileDsn(name);
  CMagicWand* dialect = GetMagicWand();
  if (!dialect) return std::nullopt;
  return ReadDsnDefault(name, dialect->GetDsnDatabaseValueName(), dialect->GetDsnDatabaseValueName2());
}

std::optional<std::u16string> ServerIdentifier::GetDsnDefaultServer(std::u16string_view name) {
  if (!DenotesFileDsn(name)) return name.empty() ? std::nullopt : std::optional<std::u16string>(name);
  // A file DSN names its server under a key that only a dialect knows; none is made for this.
  if (!dialect_) return std::nullopt;
  return ReadFileDsnValue(name, dialect_->GetDsnServerValueName());
}

}  // namespace ovdb
