// A qualified table name taken apart, with quoted parts read as their names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "companions/querybuilder/query_builder_interface.h"

namespace ovdb::qb {

struct SplitName {
  std::vector<std::u16string> qualifiers;  // catalog first, then owner
  std::u16string tableName;
};

// Parts stand between the options' separators outside quotes: the options' own quotes, double
// quotation marks or brackets, with a doubled closing quote inside. A catalog written at the end
// (after the catalog separator) still comes first among the qualifiers. Throws Unsupported for an
// unterminated quote.
SplitName SplitQualifiedName(std::u16string_view qualifiedName, const QueryBuilderOptions* options);

}  // namespace ovdb::qb
