// The catalogue of server functions that DbGetServerFunctionInfo hands the host: the categories the
// driver offers through its SQLGetInfo masks, and in each the functions whose bits are set.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "dbdll/odbc/catalog/server_function_table.h"
#include "ovdb/records.h"

namespace ovdb {

class CConnection;

enum class ServerFunctionMode : uint32_t {
  Scalar = 1,
  Aggregate = 2,
  All = 3,
};

// Which categories the driver offered, by category index.
using OfferedCategories = std::array<bool, kFunctionCategoryCount>;

// Fills the empty answer with the categories of the mode, named in the locale's language. A
// category is offered when the driver answers its mask, and the mask is not 0. Running out of
// memory throws std::bad_alloc and leaves the answer empty.
OfferedCategories BuildServerFunctionInfo(CConnection& connection, std::u16string_view locale,
                                          ServerFunctionMode mode, ServerFunctionInfo& answer);

// Releases what the answer holds, at every level, and leaves it empty; the record itself stays.
void FreeServerFunctionInfo(ServerFunctionInfo& answer) noexcept;

}  // namespace ovdb
