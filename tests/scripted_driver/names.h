// The names of the numbers that calls receive, for scripts and the call log.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tests/scripted_driver/driver_headers.h"

namespace ovdb::scripted {

// One entry of a table of numbers and their names.
struct Named {
  std::string_view name;
  SQLINTEGER value;
};

// The entry's name, or the number itself when the table lacks it.
template <std::size_t N>
std::string NameOf(const std::array<Named, N>& table, SQLINTEGER value) {
  for (const auto& entry : table) {
    if (entry.value == value) return std::string(entry.name);
  }
  return std::to_string(value);
}

enum class InfoKind { Text, UInt16, UInt32 };

struct InfoType {
  std::string_view name;
  SQLUSMALLINT id;
  InfoKind kind;
  // What the driver answers when the script says nothing.
  std::string_view defaultValue;
};

// The information types the driver answers; every other type is refused.
const InfoType* FindInfoType(SQLUSMALLINT id);
const InfoType* FindInfoType(std::string_view name);

std::string AttributeName(SQLINTEGER attribute);
// An attribute named by a script, by name or number.
std::optional<SQLINTEGER> ParseAttribute(std::string_view text);
// The attributes whose value is a text.
bool IsTextAttribute(SQLINTEGER attribute);

std::string CompletionName(SQLUSMALLINT completion);
std::string HandleTypeName(SQLSMALLINT handleType);
std::string CompletionTypeName(SQLSMALLINT completionType);

// Statement calls: SQL and C data types, statement attributes, descriptor and column fields.
std::string SqlTypeName(SQLSMALLINT sqlType);
// A SQL type by name, with or without its "SQL_", or by number.
std::optional<SQLSMALLINT> ParseSqlType(std::string_view text);
std::string CTypeName(SQLSMALLINT cType);
std::string StatementAttributeName(SQLINTEGER attribute);
std::string DescriptorFieldName(SQLSMALLINT field);
std::string FreeStmtOptionName(SQLUSMALLINT option);

}  // namespace ovdb::scripted
