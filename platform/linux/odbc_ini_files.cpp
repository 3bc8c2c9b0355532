/*
 * Finds unixODBC's INI files through environment variables, the password database and a built-in
 * folder, and looks up single keys in them. ReadOdbcText resolves the path, loads the file and
 * searches it, and a stage without a result ends the lookup with nothing. Variables are consulted
 * on each call, so a changed one counts from the next read.
 */
#include "platform/linux/odbc_ini_files.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/linux/ini_text.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

#ifndef OVDB_ODBC_SYSTEM_FOLDER
#define OVDB_ODBC_SYSTEM_FOLDER "/etc"
#endif

namespace ovdb::platform {
namespace {

constexpr const char* kSystemDataSourcesName = "odbc.ini";
constexpr const char* kDriversName = "odbcinst.ini";
constexpr const char* kUserDataSourcesName = ".odbc.ini";
// Room for the strings of one password entry; if they do not fit, getpwuid_r fails and the home
// folder counts as unknown.
constexpr size_t kPasswordEntrySize = 16384;

// unixODBC takes an empty variable for an unset one.
std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The account's home folder from the password database, as unixODBC finds it, rather than $HOME.
std::string HomeFolder() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(kPasswordEntrySize);
  // An account without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so
  // both need a check.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir)
    return "";
  return found->pw_dir;
}

}  // namespace

std::string OdbcSystemFolder() {
  std::string folder = Variable("ODBCSYSINI");
  return folder.empty() ? OVDB_ODBC_SYSTEM_FOLDER : folder;
}

std::string OdbcFilePath(OdbcFile file) {
  switch (file) {
    case OdbcFile::UserDataSources: {
      if (std::string path = Variable("ODBCINI"); !path.empty()) return path;
      const std::string home = HomeFolder();
      // Without a home folder the path stays empty instead of becoming "/.odbc.ini" in the root
      // folder.
      return home.empty() ? "" : home + "/" + kUserDataSourcesName;
    }
    case OdbcFile::SystemDataSources:
      return OdbcSystemFolder() + "/" + kSystemDataSourcesName;
    case OdbcFile::Drivers: {
      const std::string name = Variable("ODBCINSTINI");
      return OdbcSystemFolder() + "/" + (name.empty() ? kDriversName : name);
    }
  }
  return "";
}

std::optional<std::string> ReadOdbcText(OdbcFile file, std::string_view section, std::string_view key) {
  const std::string path = OdbcFilePath(file);
  if (path.empty()) return std::nullopt;
  const std::optional<std::string> ini = ReadIniFile(path);
  if (!ini) return std::nullopt;
  const std::u16string sectionName = Utf8ToUtf16(section);
  const std::optional<std::string_view> text = FindIniText(
      *ini, [&sectionName](std::string_view name) { return EqualNoCase(Utf8ToUtf16(name), sectionName); },
      Utf8ToUtf16(key));
  if (!text) return std::nullopt;
  // The view points into ini, which ends with this call, so the text is copied.
  return std::string(*text);
}

}  // namespace ovdb::platform
