// The connection's table and procedure lists: filled from SQLTables and SQLProcedures for one
// request, then read by catalog and owner.
#include "dbdll/odbc/catalog/table_lists.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>
#include <utility>

#include "dbdll/odbc/catalog/catalog_names.h"
#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb {
namespace {

struct TableTypeFlag {
  DbBool DbTableListOptions::*flag;
  std::u16string_view type;
};

constexpr std::array kTableTypes{
    TableTypeFlag{&DbTableListOptions::includeTables, u"'TABLE'"},
    TableTypeFlag{&DbTableListOptions::includeViews, u"'VIEW'"},
    TableTypeFlag{&DbTableListOptions::includeSystemTables, u"'SYSTEM TABLE'"},
    TableTypeFlag{&DbTableListOptions::includeSynonyms, u"'SYNONYM'"},
    TableTypeFlag{&DbTableListOptions::includeAliases, u"'ALIAS'"},
};

bool WantsTables(const DbTableListOptions& options) {
  return std::any_of(kTableTypes.begin(), kTableTypes.end(),
                     [&](const TableTypeFlag& entry) { return options.*entry.flag != 0; });
}

// The entries of one catalog or owner come one after another, so a name is kept only when it differs
// from the one before: a list of many tables then yields a handful of names to sort.
void AddName(std::vector<std::u16string>& names, const std::u16string& name) {
  if (names.empty() || names.back() != name) names.push_back(name);
}

// Sorted, each name once.
std::vector<std::u16string> SortedDistinct(std::vector<std::u16string> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

void CollectCatalogNames(const CConnection& connection, std::vector<std::u16string>& names,
                         const std::vector<DBObject>& entries) {
  if (connection.catalogsSupported == 0) return;
  for (const DBObject& entry : entries) {
    if (!entry.catalog.empty()) AddName(names, entry.catalog);
  }
}

// Answers how many entries belong to the catalog (any, for an empty one).
std::size_t CollectOwnerNames(const CConnection& connection, std::vector<std::u16string>& names,
                              const std::vector<DBObject>& entries, std::u16string_view catalog) {
  if (connection.ownersSupported == 0) return 0;
  std::size_t inCatalog = 0;
  for (const DBObject& entry : entries) {
    if (!catalog.empty() && !SameName(entry.catalog, catalog, Case::Sensitive)) continue;
    ++inCatalog;
    if (!entry.owner.empty()) AddName(names, entry.owner);
  }
  return inCatalog;
}

// Under a catalog, catalog and owner match exactly; an owner alone matches without regard to case,
// as the host may have typed it.
std::vector<const DBObject*> FilterObjects(std::u16string_view catalog, std::u16string_view owner,
                                           const std::vector<DBObject>& entries) {
  std::vector<const DBObject*> kept;
  kept.reserve(entries.size());
  for (const DBObject& entry : entries) {
    bool matches = true;
    if (!catalog.empty())
      matches =
          SameName(entry.catalog, catalog, Case::Sensitive) && SameName(entry.owner, owner, Case::Sensitive);
    else if (!owner.empty())
      matches = SameName(entry.owner, owner, Case::Insensitive);
    if (matches) kept.push_back(&entry);
  }
  return kept;
}

}  // namespace

std::u16string BuildTableTypeFilter(const DbTableListOptions* options) {
  std::u16string filter;
  if (!options) return filter;
  for (const TableTypeFlag& entry : kTableTypes) {
    if (options->*entry.flag == 0) continue;
    if (!filter.empty()) filter += u',';
    filter += entry.type;
  }
  return filter;
}

void CConnection::FetchTableList(std::u16string_view catalogPattern, std::u16string_view ownerPattern,
                                 std::u16string_view namePattern, const DbTableListOptions& options) {
  objectCount = 0;
  // Many drivers refuse SQLProcedures, so its failure is borne while the tables are there to show.
  // A failed table fetch, or a failed procedure fetch when only procedures were asked for, would
  // otherwise pass for an empty catalog, so either is reported.
  std::optional<CErrorList> procedureErrors;
  try {
    FetchObjects(catalogPattern, ownerPattern, namePattern, options, CatalogKind::Procedures);
  } catch (CErrorList& errors) {
    procedureList.clear();
    if (options.includeProcedures != 0 && !WantsTables(options)) throw;
    procedureErrors = std::move(errors);
  }
  try {
    FetchObjects(catalogPattern, ownerPattern, namePattern, options, CatalogKind::Tables);
  } catch (CErrorList& errors) {
    tableList.clear();
    procedureList.clear();
    if (procedureErrors)
      errors.errors.insert(errors.errors.end(), procedureErrors->errors.begin(),
                           procedureErrors->errors.end());
    throw;
  }
  // Procedures fetched only to be left out of the tables are not the host's to see.
  if (options.includeProcedures == 0) procedureList.clear();
}

void CConnection::FetchObjects(std::u16string_view catalogPattern, std::u16string_view ownerPattern,
                               std::u16string_view namePattern, const DbTableListOptions& options,
                               CatalogKind kind) {
  const bool procedures = kind == CatalogKind::Procedures;
  std::vector<DBObject>& list = procedures ? procedureList : tableList;
  // The exports hand out both lists, so a kind this request does not want must not show what an
  // earlier request left in it.
  list.clear();
  const bool wanted =
      procedures ? (options.includeProcedures != 0 || tablesIncludeProcedures != 0) : WantsTables(options);
  if (!wanted) return;

  CRowset rowset(*this);
  const std::u16string catalog(catalogPattern);
  const std::u16string owner(ownerPattern);
  const std::u16string name(namePattern);
  const SQLRETURN result =
      procedures ? odbcApi->Procedures(rowset.statement, catalog, owner, name)
                 : odbcApi->Tables(rowset.statement, catalog, owner, name, BuildTableTypeFilter(&options));
  if (result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO) throw rowset.MakeStatementError();
  rowset.SetCursorOpen(true);

  // The maximum is the number of entries handed out, procedures first; procedures fetched only so
  // that the tables can leave them out do not count against it.
  const bool counted = !procedures || options.includeProcedures != 0;
  // Where SQLTables reports the procedures too, they are told apart by their qualified names.
  std::unordered_set<std::u16string> procedureNames;
  if (!procedures && tablesIncludeProcedures != 0) {
    for (const DBObject& entry : procedureList) procedureNames.insert(entry.qualifiedName);
  }

  CatalogResult rows(rowset, true);
  while (rows.Next()) {
    if (counted && options.maxObjects != 0 && objectCount >= options.maxObjects) continue;
    DBObject entry;
    entry.catalog = rows.TextOrEmpty(kCatalogColumn);
    entry.owner = rows.TextOrEmpty(kOwnerColumn);
    entry.name = rows.TextOrEmpty(kNameColumn);
    if (procedures) {
      entry.remarks = rows.TextOrEmpty(kProcedureRemarksColumn);
      entry.type = kProcedureType;
    } else {
      entry.type = rows.TextOrEmpty(kTableTypeColumn);
      entry.remarks = rows.TextOrEmpty(kTableRemarksColumn);
    }
    QualifyObject(entry, false);
    magicWand->NormalizeTableType(entry);
    if (!magicWand->AcceptTableEntry(entry)) continue;
    if (!procedureNames.empty() && procedureNames.contains(entry.qualifiedName)) continue;
    list.push_back(std::move(entry));
    if (counted) ++objectCount;
  }
}

std::vector<std::u16string> CConnection::GetCatalogNames() {
  std::vector<std::u16string> names;
  CollectCatalogNames(*this, names, tableList);
  CollectCatalogNames(*this, names, procedureList);
  // Entries without any catalog: the driver has none to offer, so names go without them from now on.
  if (names.empty() && !(tableList.empty() && procedureList.empty())) catalogsSupported = 0;
  return SortedDistinct(std::move(names));
}

std::vector<std::u16string> CConnection::GetOwnerNames(std::u16string_view catalog) {
  std::vector<std::u16string> names;
  const std::size_t inCatalog = CollectOwnerNames(*this, names, tableList, catalog) +
                                CollectOwnerNames(*this, names, procedureList, catalog);
  // Only the catalog's own entries tell that the driver has no owners: a catalog that the lists do
  // not hold, such as one named in another case, tells nothing.
  if (names.empty() && inCatalog != 0) ownersSupported = 0;
  return SortedDistinct(std::move(names));
}

std::vector<const DBObject*> CConnection::GetTables(std::u16string_view catalog,
                                                    std::u16string_view owner) const {
  return FilterObjects(catalog, owner, tableList);
}

std::vector<const DBObject*> CConnection::GetProcedures(std::u16string_view catalog,
                                                        std::u16string_view owner) const {
  return FilterObjects(catalog, owner, procedureList);
}

}  // namespace ovdb
