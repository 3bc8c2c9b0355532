#include "dbdll/odbc/api/environment.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "dbdll/odbc/api/odbc_api.h"
#include "platform/library.h"
#include "platform/registry_path.h"
#include "src/settings.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kFileDsnExtension = u".dsn";

bool HasFileDsnExtension(std::u16string_view name) {
  return name.size() >= kFileDsnExtension.size() &&
         platform::EqualNoCase(name.substr(name.size() - kFileDsnExtension.size()), kFileDsnExtension);
}

// The name without its folder; nothing when it is no text in the system's encoding (a stray file
// copied from another system), which could name no data source that the host opens.
std::optional<std::u16string> FileNameOf(const std::filesystem::path& path) {
  try {
    return path.filename().u16string();
  } catch (const std::system_error&) {
    return std::nullopt;
  }
}

}  // namespace

CEnvironment::CEnvironment() {
  COdbcapi api;
  api.AllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv_);
  // A failed allocation shows here as well: no version can be set on a null handle.
  const SQLRETURN result =
      api.SetEnvAttr(henv_, SQL_ATTR_ODBC_VERSION, IntegerAttribute(SQL_OV_ODBC3), SQL_IS_INTEGER);
  if (Succeeded(result)) return;
  CErrorList errors = GetErrors();
  // No destructor runs for an object whose constructor throws, so the handle is released here.
  if (henv_) api.FreeHandle(SQL_HANDLE_ENV, henv_);
  throw errors;
}

CEnvironment::~CEnvironment() {
  COdbcapi api;
  if (!Succeeded(api.FreeHandle(SQL_HANDLE_ENV, henv_))) {
    Trace(TraceLevel::Failure, u"Fail to free enviornment handle");
  }
}

void CEnvironment::EnumerateDataSources(std::vector<std::u16string>& names,
                                        std::vector<std::u16string>& descriptions) {
  COdbcapi api;
  std::u16string name;
  std::u16string description;
  SQLRETURN result = api.DataSources(henv_, SQL_FETCH_FIRST, name, description);
  while (Succeeded(result)) {
    names.push_back(std::move(name));
    descriptions.push_back(std::move(description));
    name.clear();
    description.clear();
    result = api.DataSources(henv_, SQL_FETCH_NEXT, name, description);
  }
  if (result == SQL_ERROR || result == SQL_INVALID_HANDLE) throw GetErrors();
}

void CEnvironment::ListFileDsnFiles(std::vector<std::u16string>& names) {
  const std::optional<std::u16string> folder = GetDefaultFileDsnDirectory();
  if (!folder) return;
  // A folder that cannot be read lists nothing, as an empty one does.
  std::error_code error;
  std::filesystem::directory_iterator entry(std::filesystem::path(*folder), error);
  std::vector<std::u16string> found;
  for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    std::optional<std::u16string> name = FileNameOf(entry->path());
    if (name && HasFileDsnExtension(*name)) found.push_back(std::move(*name));
  }
  std::sort(found.begin(), found.end());
  names.insert(names.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

CErrorList CEnvironment::GetErrors() {
  return CollectDiagnostics(SQL_HANDLE_ENV, henv_, SQL_NULL_HDBC, SQL_NULL_HSTMT);
}

std::optional<std::u16string> GetDefaultFileDsnDirectory() {
  if (auto folder = ReadRegistryString(u"Software\\ODBC\\ODBC.INI", u"ODBC File DSN", u"DefaultDSNDir")) {
    return folder;
  }
  if (auto common =
          ReadRegistryStringAt(platform::RegistryRoot::LocalMachine,
                               u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", u"CommonFilesDir")) {
    const char16_t separator = platform::PathSeparator();
    return *common + separator + u"ODBC" + separator + u"Data Sources";
  }
  return std::nullopt;
}

}  // namespace ovdb
