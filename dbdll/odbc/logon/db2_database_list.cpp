// The database lists of the DB2 dialects: the aliases that IBM's client configures for its data
// sources, else the database the connection's data source names.
#include <algorithm>
#include <variant>

#include "dbdll/odbc/api/environment.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/db2.h"
#include "platform/profile.h"
#include "platform/registry.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kDb2CliDriverFile = u"DB2CLI.DLL";

// The aliases that IBM's client configures for each of the data sources, in their order.
void AppendDb2CliAliases(std::vector<std::u16string>& names, const std::vector<std::u16string>& dataSources) {
  const std::optional<std::u16string> folder = ReadDb2Path();
  if (!folder) return;
  const std::u16string file = *folder + u"\\db2cli.ini";
  for (const std::u16string& dataSource : dataSources) {
    std::optional<std::u16string> alias = platform::ReadProfileString(file, dataSource, u"DBALIAS");
    if (alias && !alias->empty()) names.push_back(std::move(*alias));
  }
}

}  // namespace

std::vector<std::u16string> FindDb2CliDataSources() {
  CEnvironment environment;
  std::vector<std::u16string> dataSources;
  std::vector<std::u16string> descriptions;
  environment.EnumerateDataSources(dataSources, descriptions);
  std::erase_if(dataSources, [](const std::u16string& dataSource) {
    const std::optional<std::u16string> driver = ServerIdentifier::GetDsnDriver(dataSource);
    return !driver || !TQLib201::EqualsNoCase(*driver, kDb2CliDriverFile);
  });
  return dataSources;
}

std::optional<std::u16string> ReadDb2Path() {
  const std::optional<platform::RegistryValue> value = platform::ReadRegistryValue(
      platform::RegistryRoot::LocalMachine, u"SOFTWARE\\IBM\\DB2\\GLOBAL_PROFILE", u"DB2PATH");
  const auto* path = value ? std::get_if<std::u16string>(&*value) : nullptr;
  if (!path || path->empty()) return std::nullopt;
  return *path;
}

bool ReadDsnDatabaseValue(std::vector<std::u16string>& names, CConnection& connection) {
  std::optional<std::u16string> database =
      ServerIdentifier::ReadDsnValue(connection.GetDsn(), u"Database", DsnValuePath::Keep);
  if (!database) return false;
  names.push_back(std::move(*database));
  return true;
}

// Every DB2 CLI data source of the machine contributes its alias, not only the connection's.
bool CMerantDB2MagicWand::GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) {
  const std::size_t before = names.size();
  const std::vector<std::u16string> dataSources = FindDb2CliDataSources();
  if (!dataSources.empty()) AppendDb2CliAliases(names, dataSources);
  if (names.size() == before) ReadDsnDatabaseValue(names, connection);
  return names.size() > before;
}

// IBM's driver also knows its data source's name, in upper case, as a database. A connection string
// that names neither a data source nor a server gives no such name, and a blank entry is no database.
bool CIBMDB2MagicWand::GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) {
  const std::size_t before = names.size();
  CMerantDB2MagicWand::GetDatabaseNames(names, connection);
  const std::u16string dsn = TQLib201::ToUpper(connection.GetDsn());
  if (!dsn.empty() && std::find(names.begin(), names.end(), dsn) == names.end()) names.push_back(dsn);
  return names.size() > before;
}

}  // namespace ovdb
