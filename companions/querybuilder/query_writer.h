// The clauses of the statement that a host's query definition describes.
#pragma once

#include <string>

#include "companions/querybuilder/dialect.h"
#include "companions/querybuilder/query_builder_interface.h"

namespace ovdb::qb {

// The eight clause texts of ClauseRecord; an empty text is an absent clause.
struct Clauses {
  std::u16string selectList;
  std::u16string fromClause;
  std::u16string whereClause;
  std::u16string groupByClause;
  std::u16string havingClause;
  std::u16string orderByClause;
  std::u16string trailingClause;
  std::u16string completeStatement;
};

// Throws Unsupported for anything the clauses cannot say exactly; never leaves a part out.
Clauses WriteQuery(const Dialect& dialect, const QueryBuilderOptions* options,
                   const DbQueryDefinition& query);

}  // namespace ovdb::qb
