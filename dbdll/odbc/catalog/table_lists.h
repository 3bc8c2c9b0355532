// What the table lists and the object lookup share: the columns of SQLTables' and SQLProcedures'
// results, the type a procedure entry gets, and the table-type list that SQLTables is given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ovdb/records.h"

namespace ovdb {

// Columns of the results of SQLTables and SQLProcedures, counted from 1.
inline constexpr int16_t kCatalogColumn = 1;
inline constexpr int16_t kOwnerColumn = 2;
inline constexpr int16_t kNameColumn = 3;
inline constexpr int16_t kTableTypeColumn = 4;
inline constexpr int16_t kTableRemarksColumn = 5;
inline constexpr int16_t kProcedureRemarksColumn = 7;

// The type of every procedure entry, which the driver's catalog does not give.
inline constexpr std::u16string_view kProcedureType = u"STORED PROCEDURE";

// The quoted types the request asks for, separated by commas; empty for no request, which the
// driver reads as every type.
std::u16string BuildTableTypeFilter(const DbTableListOptions* options);

}  // namespace ovdb
