#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/catalog/index_info.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb {
namespace {

// The columns of SQLStatistics' result.
constexpr int16_t kNonUnique = 4;
constexpr int16_t kIndexName = 6;
constexpr int16_t kType = 7;
constexpr int16_t kOrdinalPosition = 8;
constexpr int16_t kColumnName = 9;

}  // namespace

std::vector<IndexInfo> CConnection::FetchIndexes(const std::u16string& catalog, const std::u16string& owner,
                                                 const std::u16string& table) {
  CRowset rowset(*this);
  if (!Succeeded(odbcApi->Statistics(rowset.statement, catalog, owner, table, SQL_INDEX_ALL, SQL_ENSURE)))
    throw rowset.MakeStatementError();
  CatalogResult result(rowset, true);

  // The driver orders the rows by index and ORDINAL_POSITION, so an index ends where the next one
  // begins at position 1.
  std::vector<IndexInfo> indexes;
  while (result.Next()) {
    // Read in column order: a driver reads the columns it could not bind only forwards.
    const bool nonUnique = result.Integer(kNonUnique) != 0;
    std::u16string name = result.TextOrEmpty(kIndexName);
    if (result.Integer(kType) == SQL_TABLE_STAT) continue;
    const bool first = result.Integer(kOrdinalPosition) == 1;
    std::u16string column = result.TextOrEmpty(kColumnName);
    if (indexes.empty() || first) {
      IndexInfo& index = indexes.emplace_back();
      index.name = std::move(name);
      index.unique = nonUnique ? 0 : 1;
    }
    indexes.back().columns.push_back(std::move(column));
  }
  return indexes;
}

}  // namespace ovdb
