// The host's description of a column, as the field lists of a result set and of a table give it.
#pragma once

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "ovdb/records.h"

namespace ovdb {

// Fills a record that holds its defaults. Throws std::bad_alloc, with what the record already
// owns left for its destroy, when memory runs out.
void FillFieldInfo(DbFieldInfo& field, const CColumn& column, CMagicWand& dialect,
                   const OVConvertor& convertor);

}  // namespace ovdb
