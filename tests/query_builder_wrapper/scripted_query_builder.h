// A stand-in for the query-builder companion whose answers a test scripts. The test loads the same
// module as the driver and reaches the script through QbTestScript.
#pragma once

#include <cstdint>

#include "companions/querybuilder/query_builder_interface.h"

namespace ovdb::testing {

struct QueryBuilderScript {
  // What the next calls answer.
  uint32_t initializeResult = 0;
  uint32_t answer = 0;            // of QbGenerateQuery, QbConvertValueToString and QbExtractTableQualifiers
  bool failWithChain = false;     // a failing call hands out two error nodes
  bool rewriteTableName = false;  // QbExtractTableQualifiers points the table name to a text of its own
  // What the module saw.
  uint32_t initializeCalls = 0;
  uint32_t terminateCalls = 0;
  int32_t outstanding = 0;  // allocations handed out and not yet given back
  uint16_t lastFlag = 0;
  char16_t locale[32] = {};
  char16_t tableNameSeen[32] = {};
  // With scriptClauses QbGenerateQuery answers these texts, in the order of ClauseRecord from the
  // select list to the complete statement, every one of them non-null; else a select list "a" and a
  // from clause "t" with the other clauses null.
  bool scriptClauses = false;
  char16_t clauses[8][64] = {};
  // What QbGenerateQuery was last given.
  uint32_t generateCalls = 0;
  QueryBuilderOptions optionsSeen{};
  char16_t driverSeen[32] = {};
  char16_t profileSeen[32] = {};
};

}  // namespace ovdb::testing

extern "C" ovdb::testing::QueryBuilderScript* QbTestScript();
