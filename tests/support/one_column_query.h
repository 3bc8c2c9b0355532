// The records a host fills to select one column of one table: the field, the table list, the join
// tree of that table alone, the definition and its options. The records point at each other, so the
// query stays where it was made.
#pragma once

#include "ovdb/ovdb.h"

namespace ovdb::testing {

struct OneColumnQuery {
  OneColumnQuery(DbTableInfo* table, const DbChar* column) {
    field.size = sizeof(DbFieldInfo);
    field.table = table;
    field.fieldKind = DbFieldKind_Column;
    field.name = const_cast<DbChar*>(column);
    tables[0] = table;
    node.operatorType = DbJoin_Table;
    node.table = table;
    query.size = sizeof(DbQueryDefinition);
    query.nTables = 1;
    query.tables = tables;
    query.nRequiredFields = 1;
    query.requiredFields = fields;
    query.joinTreeRoot = &node;
    options.size = sizeof(DbQueryOptions);
  }
  OneColumnQuery(const OneColumnQuery&) = delete;
  OneColumnQuery& operator=(const OneColumnQuery&) = delete;

  DbFieldInfo field{};
  DbFieldInfo* fields[1] = {&field};
  DbTableInfo* tables[1] = {};
  JoinTreeNode node{};
  DbQueryDefinition query{};
  DbQueryOptions options{};
};

}  // namespace ovdb::testing
