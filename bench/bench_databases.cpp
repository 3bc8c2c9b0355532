/*
 * Finds the test databases through environment variables and fills each with the two tables that
 * the benchmark reads. RunDatabases builds the list, whose entries carry the dialect and what
 * ConnectionString needs to log on. FillTables then picks the SQL for that dialect: bench_rows
 * gets 200,000 short rows, bench_long 8 rows with about a million characters and a mebibyte of
 * bytes each. The dialects differ in wording but keep the same columns in the same order.
 */
#include "bench/bench_databases.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "bench/odbc_connection.h"
#include "platform/utf.h"
#include "tests/support/braced.h"

namespace ovdb::bench {
namespace {

using testing::Braced;

// A variable that is set but empty counts as missing, so a half-filled environment stops here with
// the variable's name rather than later at the logon.
std::string Setting(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value || !*value) {
    throw std::runtime_error(name +
                             " is not set: start the test databases with tests/databases/servers.sh "
                             "and read its env file first");
  }
  return value;
}

std::u16string Setting16(const std::string& name) {
  return platform::Utf8ToUtf16(Setting(name));
}

// The prefix OVDB_TEST_POSTGRES, for example, reads OVDB_TEST_POSTGRES_DSN,
// OVDB_TEST_POSTGRES_USER and OVDB_TEST_POSTGRES_PASSWORD; each of the three must be set and not
// empty.
BenchDatabase Server(const char* name, Dialect dialect, const std::string& prefix) {
  return {name, dialect, Setting16(prefix + "_DSN"), Setting16(prefix + "_USER"),
          Setting16(prefix + "_PASSWORD")};
}

// The eight columns, in each database's own words.
std::u16string ShortTable(Dialect dialect) {
  switch (dialect) {
    case Dialect::SQLite:
      return u"CREATE TABLE bench_rows (i32 integer, i64 bigint, dbl double, amount numeric(12,2), day date, "
             u"stamp timestamp, code varchar(12), label varchar(40))";
    case Dialect::PostgreSQL:
      return u"CREATE TABLE bench_rows (i32 integer, i64 bigint, dbl double precision, amount numeric(12,2), "
             u"day date, stamp timestamp, code varchar(12), label varchar(40))";
    case Dialect::MariaDB:
      return u"CREATE TABLE bench_rows (i32 int, i64 bigint, dbl double, amount decimal(12,2), day date, "
             u"stamp datetime, code varchar(12), label varchar(40))";
  }
  // Reached only by a value outside the enumeration, since each dialect returns above.
  return {};
}

// Row n holds values that differ from row to row in every column, a few of them NULL.
std::u16string ShortRows(Dialect dialect) {
  // The three statements have to make the same number of rows, and that number must equal
  // kShortRows: the counted run fails a read that answers another. Row 50, for example, holds 50,
  // 50000150, 12.5, 50.5, 2000-02-20, 2000-01-01 08:50:00, C50 and a NULL label.
  switch (dialect) {
    case Dialect::SQLite:
      return u"WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 200000) "
             u"INSERT INTO bench_rows SELECT n, n * 1000003, n * 0.25, round(n * 1.01, 2), "
             u"date('2000-01-01', '+' || (n % 9000) || ' days'), "
             u"datetime('2000-01-01 08:00:00', '+' || n || ' minutes'), 'C' || (n % 1000), "
             u"CASE WHEN n % 50 = 0 THEN NULL ELSE 'customer number ' || n END FROM seq";
    case Dialect::PostgreSQL:
      // The cast comes before the product because generate_series counts in 32-bit integers here:
      // from n = 2148 on, n * 1000003 would overflow one.
      return u"INSERT INTO bench_rows SELECT n, n::bigint * 1000003, n * 0.25, round(n * 1.01, 2), "
             u"DATE '2000-01-01' + n % 9000, TIMESTAMP '2000-01-01 08:00:00' + n * INTERVAL '1 minute', "
             u"'C' || n % 1000, CASE WHEN n % 50 = 0 THEN NULL ELSE 'customer number ' || n END "
             u"FROM generate_series(1, 200000) AS n";
    case Dialect::MariaDB:
      // The table seq_1_to_200000 is virtual, made by MariaDB's sequence engine, with the one
      // column seq.
      return u"INSERT INTO bench_rows SELECT seq, seq * 1000003, seq * 0.25, round(seq * 1.01, 2), "
             u"DATE '2000-01-01' + INTERVAL seq % 9000 DAY, "
             u"TIMESTAMP '2000-01-01 08:00:00' + INTERVAL seq MINUTE, concat('C', seq % 1000), "
             u"CASE WHEN seq % 50 = 0 THEN NULL ELSE concat('customer number ', seq) END "
             u"FROM seq_1_to_200000";
  }
  return {};
}

std::u16string LongTable(Dialect dialect) {
  switch (dialect) {
    case Dialect::SQLite:
      return u"CREATE TABLE bench_long (id integer, body longvarchar, data longvarbinary)";
    case Dialect::PostgreSQL:
      return u"CREATE TABLE bench_long (id integer, body text, data bytea)";
    case Dialect::MariaDB:
      return u"CREATE TABLE bench_long (id int, body longtext, data longblob)";
  }
  return {};
}

// Each row's text and bytes differ, so that no driver can share one value between rows.
std::u16string LongRows(Dialect dialect) {
  switch (dialect) {
    case Dialect::SQLite:
      // hex writes two characters a byte, so 524288 random bytes become 1048576 characters, as
      // long as the text in the other databases. The values here are random and change with each
      // filling.
      return u"WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 8) "
             u"INSERT INTO bench_long SELECT n, hex(randomblob(524288)), randomblob(1048576) FROM seq";
    case Dialect::PostgreSQL:
      // An md5 is 32 hex digits: 32768 of them make 1048576 characters, and 65536 make 2097152
      // digits, which decode to 1048576 bytes.
      return u"INSERT INTO bench_long SELECT n, repeat(md5(n::text), 32768), "
             u"decode(repeat(md5(n::text), 65536), 'hex') FROM generate_series(1, 8) AS n";
    case Dialect::MariaDB:
      return u"INSERT INTO bench_long SELECT seq, repeat(md5(seq), 32768), unhex(repeat(md5(seq), 65536)) "
             u"FROM seq_1_to_8";
  }
  return {};
}

}  // namespace

std::string BenchDatabase::ConnectionString() const {
  std::string text = "DSN=" + platform::Utf16ToUtf8(dsn);
  if (!user.empty()) text += ";UID=" + platform::Utf16ToUtf8(user);
  // In a connection string a semicolon ends a value, hence the braces around the password. An
  // empty user or password leaves its keyword out, so SQLite's string is the DSN alone.
  if (!password.empty()) text += ";PWD=" + Braced(platform::Utf16ToUtf8(password));
  return text;
}

// Throws at the first missing setting, so all three databases must be configured even when a
// filter picks one. The order here is the order of the rows in the printed tables.
std::vector<BenchDatabase> RunDatabases() {
  std::vector<BenchDatabase> databases;
  databases.push_back({"SQLite", Dialect::SQLite, Setting16("OVDB_TEST_SQLITE_DSN"), {}, {}});
  databases.push_back(Server("PostgreSQL", Dialect::PostgreSQL, "OVDB_TEST_POSTGRES"));
  databases.push_back(Server("MariaDB", Dialect::MariaDB, "OVDB_TEST_MARIADB"));
  return databases;
}

// Drops before it creates, so that a repeated filling starts from empty tables and the row counts
// stay the same. The connection is its own and ends with the call.
void FillTables(const BenchDatabase& database) {
  OdbcConnection connection(database.ConnectionString());
  connection.Execute(u"DROP TABLE IF EXISTS bench_rows");
  connection.Execute(u"DROP TABLE IF EXISTS bench_long");
  connection.Execute(ShortTable(database.dialect));
  connection.Execute(ShortRows(database.dialect));
  connection.Execute(LongTable(database.dialect));
  connection.Execute(LongRows(database.dialect));
}

}  // namespace ovdb::bench
