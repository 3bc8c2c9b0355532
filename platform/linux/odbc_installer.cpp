#include "platform/linux/odbc_installer.h"

#include <odbcinst.h>

#include <array>
#include <vector>

// Exported by libodbcinst for its own tools, without a public declaration.
extern "C" char* odbcinst_system_file_path(char* buffer);

namespace ovdb::platform {
namespace {

// No line of an INI file holds a line break, so this default shows that the key is absent.
constexpr const char* kAbsent = "\n";
constexpr size_t kFirstBufferSize = 512;

std::mutex& InstallerMutex() {
  static std::mutex mutex;
  return mutex;
}

UWORD ModeOf(OdbcIniScope scope) {
  return scope == OdbcIniScope::User ? ODBC_USER_DSN : ODBC_SYSTEM_DSN;
}

}  // namespace

OdbcInstallerAccess::OdbcInstallerAccess(OdbcIniScope scope) : lock_(InstallerMutex()) {
  UWORD mode = ODBC_BOTH_DSN;
  if (SQLGetConfigMode(&mode)) formerMode_ = mode;
  SQLSetConfigMode(ModeOf(scope));
}

OdbcInstallerAccess::~OdbcInstallerAccess() {
  SQLSetConfigMode(formerMode_);
}

std::optional<std::string> OdbcInstallerAccess::ReadText(std::string_view section, std::string_view key,
                                                         const char* file) const {
  const std::string sectionName(section);
  const std::string keyName(key);
  // The answer fills the buffer when it may have been cut short: read again with more room. The
  // length is taken from the text, since for odbcinst.ini the count answered for a missing key is
  // 0 while the buffer holds the default.
  for (size_t size = kFirstBufferSize;; size *= 2) {
    std::vector<char> buffer(size, '\0');
    if (SQLGetPrivateProfileString(sectionName.c_str(), keyName.c_str(), kAbsent, buffer.data(),
                                   static_cast<int>(size), file) < 0)
      return std::nullopt;
    const size_t length = std::string_view(buffer.data(), size).find('\0');
    if (length == std::string_view::npos || length + 1 >= size) continue;
    std::string text(buffer.data(), length);
    if (text == kAbsent) return std::nullopt;
    return text;
  }
}

std::string OdbcInstallerAccess::SystemDirectory() const {
  std::array<char, 8192> buffer{};
  const char* path = odbcinst_system_file_path(buffer.data());
  return path ? path : "";
}

}  // namespace ovdb::platform
