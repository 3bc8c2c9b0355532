/*
 * Fills a PostgreSQL schema with a given number of tables and lists them in two ways:
 * BareListTables with SQLTables and a plain fetch loop, DriverTableListing through the driver's
 * table list calls. Both answer the number of tables found, so the two can be compared.
 * FillCatalogSchema has to run first, and both listings are given the schema it filled, whose name
 * comes from CatalogSchema.
 */
#include "bench/catalog_listing.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/driver_reading.h"
#include "bench/odbc_connection.h"

namespace ovdb::bench {
namespace {

// PostgreSQL holds the lock of every table created until its transaction ends, so a batch stays
// well below its default lock table of some 6,000 entries.
constexpr uint32_t kTablesPerBatch = 1000;

// Decimal digits are ASCII, so widening each char to char16_t is a correct conversion.
std::u16string Number(uint32_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

// Both ends are included: 1001 and 2000 create table_1001 to table_2000. The loop runs on the
// server as one statement, with format putting n in place of %s. IF NOT EXISTS lets a schema that
// is already filled go through again unchanged.
std::u16string CreateBatch(const std::u16string& schema, uint32_t first, uint32_t last) {
  return u"DO $$ BEGIN FOR n IN " + Number(first) + u".." + Number(last) +
         u" LOOP EXECUTE format('CREATE TABLE IF NOT EXISTS " + schema +
         u".table_%s (id integer, label varchar(40))', n); END LOOP; END $$";
}

// The ODBC calls take a non-const pointer, so the caller needs a string of its own, which must
// outlive the call.
SQLWCHAR* Wide(std::u16string& text) {
  return reinterpret_cast<SQLWCHAR*>(text.data());
}

struct TextColumn {
  SQLLEN bytes = 0;
  std::unique_ptr<std::byte[]> buffer;
  SQLLEN indicator = 0;
};

TextColumn BindText(const OdbcStatement& statement, SQLUSMALLINT number) {
  SQLWCHAR name[256] = {};
  SQLSMALLINT nameLength = 0;
  SQLSMALLINT sqlType = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = 0;
  statement.Check(SQLDescribeColW(statement.get(), number, name, static_cast<SQLSMALLINT>(std::size(name)),
                                  &nameLength, &sqlType, &size, &digits, &nullable),
                  "SQLDescribeCol");
  TextColumn column;
  // Two bytes a character and two for the terminator: a size of 64 gives 130 bytes. A size of 0 or
  // above 65535 gets 65536 bytes.
  column.bytes = size >= 1 && size <= 65535 ? static_cast<SQLLEN>(2 * size + 2) : 65536;
  column.buffer = std::make_unique<std::byte[]>(static_cast<std::size_t>(column.bytes));
  statement.Check(
      SQLBindCol(statement.get(), number, SQL_C_WCHAR, column.buffer.get(), column.bytes, &column.indicator),
      "SQLBindCol");
  return column;
}

// Owns the array that a fetch filled in and frees it on every way out, exceptions included. A copy
// would free the same array twice, so copying is deleted.
struct Qualifiers {
  Qualifiers() = default;
  Qualifiers(const Qualifiers&) = delete;
  Qualifiers& operator=(const Qualifiers&) = delete;
  ~Qualifiers() { DbFreeTableQualifiers(count, items); }
  DbTableQualifier** items = nullptr;
  uint32_t count = 0;
};

// Owns a table list in the same way, but its release call takes the count by address.
struct Tables {
  Tables() = default;
  Tables(const Tables&) = delete;
  Tables& operator=(const Tables&) = delete;
  ~Tables() { DbFreeTableList(&count, items); }
  DbTableInfo** items = nullptr;
  uint32_t count = 0;
};

// The level below the node, as the host asks for it.
void Expand(DbServerHandle* server, const DbTableListOptions& request, const DbTableQualifier* node,
            Qualifiers& level) {
  DbErrorInfo* errors = nullptr;
  // A null node asks for the top level.
  const DbResult result = DbFetchTableQualifiers(server, &request, node, &level.items, &level.count, &errors);
  Expect("DbFetchTableQualifiers", result, errors);
}

}  // namespace

std::u16string CatalogSchema(uint32_t tables) {
  return u"bench_catalog_" + Number(tables);
}

void FillCatalogSchema(const BenchDatabase& database, uint32_t tables) {
  if (database.dialect != Dialect::PostgreSQL) throw std::logic_error("the catalog is filled on PostgreSQL");
  OdbcConnection connection(database.ConnectionString());
  const std::u16string schema = CatalogSchema(tables);
  connection.Execute(u"CREATE SCHEMA IF NOT EXISTS " + schema);
  // The last batch is cut to the total: 2500 tables go as 1 to 1000, 1001 to 2000 and 2001 to
  // 2500. Zero tables leave just the schema.
  for (uint32_t first = 1; first <= tables; first += kTablesPerBatch)
    connection.Execute(CreateBatch(schema, first, std::min(tables, first + kTablesPerBatch - 1)));
}

uint64_t BareListTables(SQLHDBC connection, std::u16string_view schema) {
  OdbcStatement statement(connection);
  std::u16string owner(schema);
  std::u16string types = u"'TABLE'";
  // The null catalog and table name put no restriction on either; the owner and the type do the
  // narrowing.
  statement.Check(SQLTablesW(statement.get(), nullptr, 0, Wide(owner), static_cast<SQLSMALLINT>(owner.size()),
                             nullptr, 0, Wide(types), static_cast<SQLSMALLINT>(types.size())),
                  "SQLTables");
  SQLSMALLINT count = 0;
  statement.Check(SQLNumResultCols(statement.get(), &count), "SQLNumResultCols");
  std::vector<TextColumn> columns;
  columns.reserve(static_cast<std::size_t>(count));
  for (SQLSMALLINT index = 0; index < count; ++index)
    columns.push_back(BindText(statement, static_cast<SQLUSMALLINT>(index + 1)));
  uint64_t rows = 0;
  SQLRETURN result = SQL_SUCCESS;
  while (SQL_SUCCEEDED(result = SQLFetch(statement.get()))) ++rows;
  // The loop stops at the end of the rows and at an error alike; the check keeps a failed fetch
  // from passing as a shorter list.
  if (result != SQL_NO_DATA) statement.Check(result, "SQLFetch");
  return rows;
}

DriverTableListing::DriverTableListing(DbServerHandle* server, std::u16string_view schema)
    : server_(server), schema_(schema) {}

uint64_t DriverTableListing::List() {
  DbTableListOptions request{};
  request.size = sizeof request;
  request.includeTables = 1;
  // Points into the member, which outlives the calls that use the request.
  request.firstPattern = schema_.data();
  // Each listing sends a number one higher than the last, and the same one in all its fetches.
  request.listValue = ++requests_;

  // Catalogs, then the owners of the first, until a level comes out empty; the path to the tables
  // is the owner followed by its catalog.
  Qualifiers top;
  Expand(server_, request, nullptr, top);
  // Declared outside the branch below because the path points into its items until the table list
  // is fetched.
  Qualifiers owners;
  DbTableQualifier* catalog = nullptr;
  // With no top level the path stays null. Where the first entry has nothing below it, that entry
  // alone is the path.
  DbTableQualifier* owner = top.count > 0 ? top.items[0] : nullptr;
  if (owner) {
    Expand(server_, request, owner, owners);
    if (owners.count > 0) {
      catalog = owner;
      owner = owners.items[0];
      Qualifiers below;
      // Nothing reads this level; the fetch completes the walk down from the owner.
      Expand(server_, request, owner, below);
    }
  }
  DbTableQualifier* path = owner;
  if (owner && catalog) owner->next = catalog;

  Tables tables;
  DbErrorInfo* errors = nullptr;
  const DbResult result = DbFetchTableList(server_, &request, path, 0, &tables.items, &tables.count, &errors);
  // The link joined entries of two lists with separate owners. It is undone before Expect, so that
  // the lists are apart again when their destructors free them, even if Expect throws.
  if (owner) owner->next = nullptr;
  Expect("DbFetchTableList", result, errors);
  return tables.count;
}

}  // namespace ovdb::bench
