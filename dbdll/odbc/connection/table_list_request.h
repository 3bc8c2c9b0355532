// A request for the catalog's table and procedure lists, as a connection keeps it beside the lists it
// filled: an equal request is answered from those lists without asking the driver again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ovdb/records.h"

namespace ovdb {

// The two lists a request fills.
enum class CatalogKind { Procedures, Tables };

// A null text stands apart from an empty one: the host may mean different things by them.
inline std::optional<std::u16string> OptionalText(const DbChar* text) {
  return text ? std::optional<std::u16string>(text) : std::nullopt;
}

struct TableListRequest {
  explicit TableListRequest(const DbTableListOptions& options)
      : includeTables(options.includeTables != 0),
        includeViews(options.includeViews != 0),
        includeSystemTables(options.includeSystemTables != 0),
        includeSynonyms(options.includeSynonyms != 0),
        includeProcedures(options.includeProcedures != 0),
        includeAliases(options.includeAliases != 0),
        maxObjects(options.maxObjects),
        listFlag(options.listFlag),
        listValue(options.listValue),
        firstPattern(OptionalText(options.firstPattern)),
        secondPattern(OptionalText(options.secondPattern)) {}

  bool operator==(const TableListRequest&) const = default;

  bool includeTables;
  bool includeViews;
  bool includeSystemTables;
  bool includeSynonyms;
  bool includeProcedures;
  bool includeAliases;
  uint32_t maxObjects;
  DbBool listFlag;
  uint32_t listValue;
  std::optional<std::u16string> firstPattern;
  std::optional<std::u16string> secondPattern;
};

}  // namespace ovdb
