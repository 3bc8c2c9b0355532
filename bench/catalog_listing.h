// Listing a large catalog: the host's walk down the qualifier tree to one schema's tables through
// the driver, against a bare SQLTables fetch loop over the same schema.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "bench/bench_databases.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/ovdb.h"

namespace ovdb::bench {

// The catalog sizes listed, each in a schema of its own.
inline constexpr std::array<uint32_t, 2> kListedTableCounts{1000, 10000};

// The schema that holds that many tables.
std::u16string CatalogSchema(uint32_t tables);

// Creates the schema and its tables on PostgreSQL where they are not there yet, in batches small
// enough for the server's lock table.
void FillCatalogSchema(const BenchDatabase& database, uint32_t tables);

// SQLTables of the schema's tables, every result column bound as wide text, fetched to the end.
// Answers the rows fetched.
uint64_t BareListTables(SQLHDBC connection, std::u16string_view schema);

// DbFetchTableQualifiers from the top of the tree down to the schema, then DbFetchTableList under
// it; everything handed out is released. Each call asks for the lists anew: the driver answers a
// repeated request from memory, so the request differs from the last one in a value that selects
// nothing. Answers the tables listed.
class DriverTableListing {
 public:
  DriverTableListing(DbServerHandle* server, std::u16string_view schema);

  uint64_t List();

 private:
  DbServerHandle* server_;
  std::u16string schema_;
  uint32_t requests_ = 0;
};

}  // namespace ovdb::bench
