// unixODBC's configuration files, found where the driver manager finds them and read as plain INI
// files. unixODBC's installer library reads them too, but only through a configuration mode that is
// one setting for the whole process: the driver manager switches it while it connects, and drivers
// read their data source's keys through it in other threads. Reading the files ourselves leaves
// that setting, and what every connect of the process reads, alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

enum class OdbcFile {
  // $ODBCINI, else .odbc.ini in the account's home folder.
  UserDataSources,
  // odbc.ini in the system folder.
  SystemDataSources,
  // $ODBCINSTINI (a name in the system folder), else odbcinst.ini there.
  Drivers,
};

// The folder of the system's files: $ODBCSYSINI, else the one unixODBC was built with.
std::string OdbcSystemFolder();

// The file's path; empty when none is known.
std::string OdbcFilePath(OdbcFile file);

// The text of a key in a section of the file, compared without regard to case as unixODBC
// compares them; the first of several counts. Nothing when the file, section or key is missing.
// The file is read anew on every call, so that a change shows at once.
std::optional<std::string> ReadOdbcText(OdbcFile file, std::string_view section, std::string_view key);

}  // namespace ovdb::platform
