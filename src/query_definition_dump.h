// A host's query definition written to the trace before a statement is built or run from it: the
// tables, required fields, group fields, sort fields, parameters and top-N requests, one line per
// item, then the join tree. The dump only reads the records; a missing array or entry is named.
#pragma once

#include <string>
#include <vector>

#include "ovdb/records.h"

namespace ovdb {

// Each family's count, then each of its entries, or a line saying that its array is absent.
std::vector<std::u16string> DescribeQueryItems(const DbQueryDefinition& query);

// The items and then the join tree, at the query-definition level and only when it is enabled.
void TraceQueryDefinition(const DbQueryDefinition* query);

}  // namespace ovdb
