#include "dbdll/odbc/logon/dialog_lists.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/api/environment.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/catalog/table_lists.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/logon_connection_string.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"

namespace ovdb {
namespace {

// The string the logon would open for these properties; nothing when they name nothing to
// connect to.
std::optional<std::u16string> TemporaryConnectionString(DbPropertyCollection& properties,
                                                        std::u16string_view locale) {
  ServerIdentifier identifier;
  const LogonKind kind = identifier.DetermineLogonKind(properties);
  // The list builds no dialog, so the handler needs no registry.
  const LogonUIHandler* handler = identifier.CreateLogonUIHandler(nullptr, {});
  if (!handler) throw std::bad_alloc();
  const DbPropertyCollectionPtr completed = NewHostRecord<DbPropertyCollection>();
  if (kind == LogonKind_Odbc) {
    const bool trusted = TakeTrustedConnectionSwitch(properties);
    if (trusted) RemoveLogonAccount(properties);
    return OdbcLogonConnectionString(*handler, properties, *completed, trusted);
  }
  return NativeLogonConnectionString(*handler, properties, *completed, locale);
}

// Every kind of object and no limit, so that a catalog holding only views or procedures is listed
// too. The record's defaults ask exactly that.
DbTableListOptions EveryObjectKind() {
  DbTableListOptions options;
  return InitDbTableListOptions(options);
}

// The catalogs that the driver enumerates when asked for all of them with no owner and no table.
// Nothing when it cannot: the catalogs of the objects still stand.
std::vector<std::u16string> EnumeratedCatalogs(CConnection& connection) {
  std::vector<std::u16string> names;
  try {
    CRowset rowset(connection);
    // The enumeration wants empty owner and table names, not null ones.
    std::u16string catalog(u"%");
    std::u16string empty;
    const SQLRETURN result =
        connection.odbcApi->TablesRaw(rowset.statement, reinterpret_cast<SQLWCHAR*>(catalog.data()), SQL_NTS,
                                      reinterpret_cast<SQLWCHAR*>(empty.data()), 0,
                                      reinterpret_cast<SQLWCHAR*>(empty.data()), 0, nullptr, 0);
    if (!SQL_SUCCEEDED(result)) return {};
    rowset.SetCursorOpen(true);
    CatalogResult rows(rowset, true);
    while (rows.Next()) {
      std::u16string name = rows.TextOrEmpty(kCatalogColumn);
      if (!name.empty()) names.push_back(std::move(name));
    }
  } catch (const CErrorList&) {
    return {};
  }
  return names;
}

// The catalogs that the server's objects lie in, with those the driver enumerates: MariaDB's
// databases without a table hold no object, yet they are the user's to choose. A server that
// cannot list its objects still names the database the connection is in; nothing when it does not
// either.
std::optional<std::vector<std::u16string>> CatalogsOfObjects(CConnection& connection) {
  const std::u16string_view catalogPattern = connection.catalogsSupported ? u"%" : u"";
  try {
    connection.FetchTableList(catalogPattern, u"%", u"%", EveryObjectKind());
  } catch (const CErrorList&) {
    if (!connection.isConnected) return std::nullopt;
    std::u16string current = connection.GetCurrentCatalog();
    if (current.empty()) return std::nullopt;
    return std::vector<std::u16string>{std::move(current)};
  }
  std::vector<std::u16string> names = connection.GetCatalogNames();
  // A driver whose objects have no catalogs has none to enumerate either.
  if (connection.catalogsSupported == 0) return names;
  std::vector<std::u16string> enumerated = EnumeratedCatalogs(connection);
  names.insert(names.end(), std::make_move_iterator(enumerated.begin()),
               std::make_move_iterator(enumerated.end()));
  return names;
}

std::optional<std::vector<std::u16string>> DatabaseNames(CConnection& connection) {
  if (!connection.magicWand) return std::nullopt;
  std::vector<std::u16string> names;
  if (connection.magicWand->GetDatabaseNames(names, connection)) return names;
  return CatalogsOfObjects(connection);
}

// Fills the empty list with one wide-string value per name, in order.
void FillList(ValueList& list, const std::vector<std::u16string>& names) {
  std::vector<TypedValuePtr> items;
  items.reserve(names.size());
  for (const std::u16string& name : names) {
    TypedValuePtr item = NewTypedValue(DbValueType_String);
    // Copied, so the name is only read.
    InitTypedValueWith(*item, DbValueType_String, const_cast<char16_t*>(name.c_str()), true);
    items.push_back(std::move(item));
  }
  if (items.empty()) return;
  list.items = new TypedValue*[items.size()];
  list.count = static_cast<uint32_t>(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) list.items[i] = items[i].release();
}

}  // namespace

bool FetchDatabaseList(DbPropertyCollection* properties, std::u16string_view locale, ValueList& list) {
  if (!properties) return false;
  const std::optional<std::u16string> connectionString = TemporaryConnectionString(*properties, locale);
  if (!connectionString) return false;
  // Destroying the connection disconnects it, on every way out.
  CConnection connection;
  connection.locale = locale;
  try {
    connection.Initialize(*connectionString);
  } catch (const CErrorList&) {
    return false;
  }
  if (!SQL_SUCCEEDED(connection.Connect())) return false;
  std::optional<std::vector<std::u16string>> names = DatabaseNames(connection);
  if (!names) return false;
  std::sort(names->begin(), names->end());
  names->erase(std::unique(names->begin(), names->end()), names->end());
  if (names->empty()) return false;
  FillList(list, *names);
  return true;
}

void FetchDataSourceList(ValueList& list) {
  std::vector<std::u16string> names;
  std::vector<std::u16string> descriptions;
  CEnvironment environment;
  environment.EnumerateDataSources(names, descriptions);
  environment.ListFileDsnFiles(names);
  FillList(list, names);
}

}  // namespace ovdb
