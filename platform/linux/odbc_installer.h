// unixODBC's installer library, libodbcinst, which reads odbc.ini and odbcinst.ini for the driver
// manager and for us. Its configuration mode, which chooses between the user's and the system's
// odbc.ini, is one setting for the whole process and not safe between threads, so every use holds
// one lock while it sets the mode, works and restores the mode.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

enum class OdbcIniScope { User, System };

// The names by which libodbcinst finds its two files.
inline constexpr const char* kOdbcIni = "odbc.ini";
inline constexpr const char* kOdbcInstIni = "odbcinst.ini";

// Holds the lock and the mode for its lifetime; the former mode is back afterwards.
class OdbcInstallerAccess {
 public:
  explicit OdbcInstallerAccess(OdbcIniScope scope);
  OdbcInstallerAccess(const OdbcInstallerAccess&) = delete;
  OdbcInstallerAccess& operator=(const OdbcInstallerAccess&) = delete;
  ~OdbcInstallerAccess();

  // The text of a key in a section of one of the two files: odbc.ini of this access's scope, or
  // odbcinst.ini. Nothing when the key is absent. libodbcinst compares sections and keys without
  // regard to case, and keeps what it read for some seconds.
  std::optional<std::string> ReadText(std::string_view section, std::string_view key, const char* file) const;

  // The folder of the system's files: $ODBCSYSINI, else the one unixODBC was built with. unixODBC
  // looks it up once per process.
  std::string SystemDirectory() const;

 private:
  std::unique_lock<std::mutex> lock_;
  unsigned short formerMode_ = 0;
};

}  // namespace ovdb::platform
