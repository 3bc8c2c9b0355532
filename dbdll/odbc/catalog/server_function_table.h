// The ODBC escape functions that a report formula may hand to the server, by category, with the
// bit that offers each in the driver's SQLGetInfo mask of its category.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"
#include "src/string_ids.h"

namespace ovdb {

// 255 in a function's types stands for any type, 250 for the type of its argument.
inline constexpr uint32_t kAnyType = 255;
inline constexpr uint32_t kArgumentType = 250;
// The function kind of every scalar function; the aggregates have 0.
inline constexpr uint32_t kScalarFunctionKind = 2;

struct ServerFunctionRow {
  std::u16string_view name;
  uint32_t returnType;
  uint32_t argumentCount;
  std::array<uint32_t, 4> arguments;
  // The SQL_FN_* bit; 0 for an aggregate, offered with its category.
  uint32_t bit;
};

struct ServerFunctionCategoryFacts {
  Text name;
  SQLUSMALLINT maskInfoType;
  std::span<const ServerFunctionRow> rows;
  bool aggregate;
};

struct ConvertTarget {
  std::u16string_view typeName;
  uint32_t type;
};

inline constexpr std::size_t kFunctionCategoryCount = 6;
inline constexpr std::size_t kAggregateCategory = 5;

const std::array<ServerFunctionCategoryFacts, kFunctionCategoryCount>& ServerFunctionCategories();
std::span<const ConvertTarget> ConvertTargets();

}  // namespace ovdb
