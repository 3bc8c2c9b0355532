// The join tree of a query definition drawn for the trace: one line per join node, its link tree
// below it, then its two sub-joins, each level indented one step further.
#pragma once

#include <string>
#include <vector>

#include "ovdb/records.h"
#include "src/tracing.h"

namespace ovdb {

// The lines of the tree below the root, the root labelled "JoinTreeRoot"; none without a root.
std::vector<std::u16string> DescribeJoinTree(const JoinTreeNode* root);

// Writes those lines at the level, which the caller has found enabled.
void TraceJoinTree(const JoinTreeNode* root, TraceLevel level);

}  // namespace ovdb
