/*
 * Turns the rows of SQLForeignKeys, one for each column pair, into one ForeignKeyInfo per foreign
 * key. FetchForeignKeys reads each row into a KeyRow, finds or opens the PendingKey that the row's
 * identity leads to, and adds the pair there. Only after the last row are the pairs sorted and
 * split into the key's two column lists. The keys are returned in the order in which their first
 * rows came.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/catalog/foreign_key_info.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb {
namespace {

// The columns of SQLForeignKeys' result.
constexpr int16_t kPrimaryCatalog = 1;
constexpr int16_t kPrimaryOwner = 2;
constexpr int16_t kPrimaryTable = 3;
constexpr int16_t kPrimaryColumn = 4;
constexpr int16_t kForeignCatalog = 5;
constexpr int16_t kForeignOwner = 6;
constexpr int16_t kForeignTable = 7;
constexpr int16_t kForeignColumn = 8;
constexpr int16_t kKeySequence = 9;
constexpr int16_t kForeignKeyName = 12;
constexpr int16_t kPrimaryKeyName = 13;

// One row of the result. Its pair stays outside the key, whose own column lists remain empty until
// the final sort.
struct KeyRow {
  ForeignKeyInfo key;
  int64_t sequence = 0;
  std::u16string primaryColumn;
  std::u16string foreignColumn;
};

// Reads in ascending column order, since a driver reads the columns it could not bind only
// forwards; that is why FK_NAME (12) comes before PK_NAME (13).
KeyRow ReadKeyRow(CatalogResult& result) {
  KeyRow row;
  row.key.primaryCatalog = result.TextOrEmpty(kPrimaryCatalog);
  row.key.primaryOwner = result.TextOrEmpty(kPrimaryOwner);
  row.key.primaryTable = result.TextOrEmpty(kPrimaryTable);
  row.primaryColumn = result.TextOrEmpty(kPrimaryColumn);
  row.key.foreignCatalog = result.TextOrEmpty(kForeignCatalog);
  row.key.foreignOwner = result.TextOrEmpty(kForeignOwner);
  row.key.foreignTable = result.TextOrEmpty(kForeignTable);
  row.foreignColumn = result.TextOrEmpty(kForeignColumn);
  // A NULL KEY_SEQ counts as 0: it sorts ahead of numbered pairs and does not open a further
  // unnamed key.
  row.sequence = result.Integer(kKeySequence).value_or(0);
  row.key.foreignKeyName = result.TextOrEmpty(kForeignKeyName);
  row.key.primaryKeyName = result.TextOrEmpty(kPrimaryKeyName);
  return row;
}

// The rows of one key: the two tables and, where the driver names it, the key. MariaDB interleaves
// the rows of two keys between the same tables (KEY_SEQ 1, 1, 2, 2), so a named key gathers its
// rows wherever they stand. An unnamed key can only be told from the next by KEY_SEQ starting
// again at 1.
using KeyIdentity = std::tuple<std::u16string, std::u16string, std::u16string, std::u16string, std::u16string,
                               std::u16string, std::u16string, std::size_t>;

// Named keys pass ordinal 0 and unnamed ones count from 1. The primary key's name takes no part in
// the identity.
KeyIdentity IdentityOf(const ForeignKeyInfo& key, std::size_t unnamedOrdinal) {
  return {key.primaryCatalog, key.primaryOwner, key.primaryTable,   key.foreignCatalog,
          key.foreignOwner,   key.foreignTable, key.foreignKeyName, unnamedOrdinal};
}

struct PendingKey {
  ForeignKeyInfo key;
  // KEY_SEQ with the column pair, put in key order once every row is read.
  std::vector<std::tuple<int64_t, std::u16string, std::u16string>> columns;
};

}  // namespace

std::vector<ForeignKeyInfo> CConnection::FetchForeignKeys(const std::u16string& primaryCatalog,
                                                          const std::u16string& primaryOwner,
                                                          const std::u16string& primaryTable,
                                                          const std::u16string& foreignCatalog,
                                                          const std::u16string& foreignOwner,
                                                          const std::u16string& foreignTable) {
  CRowset rowset(*this);
  if (!Succeeded(odbcApi->ForeignKeys(rowset.statement, primaryCatalog, primaryOwner, primaryTable,
                                      foreignCatalog, foreignOwner, foreignTable)))
    throw rowset.MakeStatementError();
  CatalogResult result(rowset, true);

  std::vector<PendingKey> pending;
  // Holds positions in pending, not pointers, because pending may move its elements as it grows.
  std::map<KeyIdentity, std::size_t> keyIndex;
  // Per pair of tables, how many unnamed keys have begun.
  std::map<KeyIdentity, std::size_t> unnamedKeys;
  while (result.Next()) {
    KeyRow row = ReadKeyRow(result);
    std::size_t unnamedOrdinal = 0;
    if (row.key.foreignKeyName.empty()) {
      // With an empty name and ordinal 0 the identity stands for the pair of tables alone.
      std::size_t& begun = unnamedKeys[IdentityOf(row.key, 0)];
      // The first row opens a key whatever its KEY_SEQ. Rows numbered 1, 2, 1 get the ordinals 1,
      // 1, 2, so they make two keys.
      if (begun == 0 || row.sequence == 1) ++begun;
      unnamedOrdinal = begun;
    }
    // A known identity keeps its stored position; a new one gets the index that emplace_back is
    // about to fill.
    const auto [place, isNew] = keyIndex.try_emplace(IdentityOf(row.key, unnamedOrdinal), pending.size());
    if (isNew) {
      PendingKey& key = pending.emplace_back();
      // This empties row.key, so the qualified names are built from the moved key; the row's
      // column names are separate members and still usable below.
      key.key = std::move(row.key);
      key.key.primaryQualifiedName =
          BuildQualifiedName(key.key.primaryCatalog, key.key.primaryOwner, key.key.primaryTable, false);
      key.key.foreignQualifiedName =
          BuildQualifiedName(key.key.foreignCatalog, key.key.foreignOwner, key.key.foreignTable, false);
    }
    pending[place->second].columns.emplace_back(row.sequence, std::move(row.primaryColumn),
                                                std::move(row.foreignColumn));
  }

  std::vector<ForeignKeyInfo> keys;
  keys.reserve(pending.size());
  for (PendingKey& entry : pending) {
    // Compares KEY_SEQ alone, and pairs with equal numbers stay in the order the driver sent them.
    std::stable_sort(entry.columns.begin(), entry.columns.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    // Both lists grow together, so equal indexes always name one pair.
    for (auto& [sequence, primaryColumn, foreignColumn] : entry.columns) {
      entry.key.primaryColumns.push_back(std::move(primaryColumn));
      entry.key.foreignColumns.push_back(std::move(foreignColumn));
    }
    keys.push_back(std::move(entry.key));
  }
  return keys;
}

}  // namespace ovdb
