// The catalog benchmark of one database: each listed size through the driver and through bare
// SQLTables calls in the same run, timed by the clock on the wall, since the server does much of the
// work; and the table of their ratios.
#pragma once

#include <deque>

#include "bench/bench_databases.h"
#include "bench/driver_reading.h"
#include "bench/odbc_connection.h"
#include "bench/ratio_report.h"
#include "bench/registration.h"

namespace ovdb::bench {

struct CatalogRun {
  explicit CatalogRun(const BenchDatabase& of) : database(of), bare(of.ConnectionString()), driver(of) {}

  BenchDatabase database;
  OdbcConnection bare;
  DriverLogon driver;
  // One schema for each listed size, created where it is missing before it is first listed.
  std::deque<Preparation> schemas;
};

// Registers both listings of each size.
void RegisterCatalogListings(CatalogRun& run);

void PrintCatalogRatios(const RatioReporter& report, const CatalogRun& run);

}  // namespace ovdb::bench
