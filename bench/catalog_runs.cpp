/*
 * Registers a bare SQLTables listing and a listing through the driver for each catalog size, and
 * later prints their times as ratios. The two halves meet in the strings that Name builds: a time
 * is looked up under the name it was registered with, so both sides have to pass the same parts.
 * The registered lambdas use the CatalogRun's handles, so it has to outlive them. A ratio over its
 * limit is only marked in the printout.
 */
#include "bench/catalog_runs.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "bench/catalog_listing.h"
#include "bench/registration.h"

namespace ovdb::bench {
namespace {

// The most that listing through the driver may take, relative to the bare loop; and the most that
// its time per table may grow from the smallest catalog to the largest.
constexpr double kListingLimit = 1.5;
constexpr double kGrowthLimit = 1.5;

constexpr const char* kBareTables = "bare_tables";
constexpr const char* kListTables = "list_tables";

std::string Name(const CatalogRun& run, const char* variant, uint32_t tables) {
  return run.database.name + "/" + variant + "/" + std::to_string(tables);
}

// An absent value prints as a dash, so a size without a time still gets its row. The format has to
// take exactly one double.
std::string Cell(std::optional<double> value, const char* format, bool over = false) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return std::string(text) + (over ? " (over)" : "");
}

// An absent operand, or a denominator of zero or less, gives no value, and that carries on through
// later quotients to the dash in Cell.
std::optional<double> Quotient(std::optional<double> numerator, std::optional<double> denominator) {
  if (!numerator || !denominator || *denominator <= 0) return std::nullopt;
  return *numerator / *denominator;
}

}  // namespace

void RegisterCatalogListings(CatalogRun& run) {
  for (const uint32_t tables : kListedTableCounts) {
    // A deque leaves its elements in place when it grows at the end, so the reference given to
    // Register stays valid when the next size adds its preparation.
    Preparation& filled = run.schemas.emplace_back([&run, tables] {
      std::printf("bench: creating %u tables in a schema of %s\n", tables, run.database.name.c_str());
      std::fflush(stdout);
      FillCatalogSchema(run.database, tables);
    });
    const std::u16string schema = CatalogSchema(tables);
    Register(Name(run, kBareTables, tables), Clock::Wall, filled,
             [&run, schema] { return BareListTables(run.bare.get(), schema); });
    // The lambda shares ownership of the listing, so one request counter runs on through all its
    // calls.
    auto listing = std::make_shared<DriverTableListing>(run.driver.get(), schema);
    Register(Name(run, kListTables, tables), Clock::Wall, filled, [listing] { return listing->List(); });
  }
}

void PrintCatalogRatios(const RatioReporter& report, const CatalogRun& run) {
  std::printf(
      "\nListing the catalog of %s: elapsed ms (fastest repetition) through the driver and in a bare "
      "SQLTables "
      "loop\n",
      run.database.name.c_str());
  std::printf("%-8s %9s %9s %14s %16s\n", "tables", "bare", "driver", "driver/bare", "driver ms/1000");
  std::optional<double> firstPerTable;
  std::optional<double> lastPerTable;
  for (const uint32_t tables : kListedTableCounts) {
    const auto bare = report.RealMilliseconds(Name(run, kBareTables, tables));
    const auto driver = report.RealMilliseconds(Name(run, kListTables, tables));
    const auto ratio = Quotient(driver, bare);
    const auto perThousand = Quotient(driver, static_cast<double>(tables) / 1000.0);
    if (!firstPerTable) firstPerTable = perThousand;
    lastPerTable = perThousand;
    std::printf("%-8u %9s %9s %14s %16s\n", tables, Cell(bare, "%.1f").c_str(), Cell(driver, "%.1f").c_str(),
                Cell(ratio, "%.3f", ratio && *ratio > kListingLimit).c_str(),
                Cell(perThousand, "%.2f").c_str());
  }
  // If 1000 tables take 30 ms and 10000 take 360 ms, the times per thousand are 30 and 36, and the
  // growth is 36 / 30 = 1.2, within the limit of 1.5.
  const auto growth = Quotient(lastPerTable, firstPerTable);
  std::printf("growth of the driver's time per table from %u to %u tables: %s\n", kListedTableCounts.front(),
              kListedTableCounts.back(), Cell(growth, "%.3f", growth && *growth > kGrowthLimit).c_str());
  std::printf("limits: driver/bare %.2f, growth %.2f\n", kListingLimit, kGrowthLimit);
}

}  // namespace ovdb::bench
