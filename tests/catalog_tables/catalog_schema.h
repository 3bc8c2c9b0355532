// What the catalog suites do with the tables they create: write their names in the database's own
// SQL, drop what an earlier run may have left, and read a table's one value through a query that the
// driver builds from a catalog record as the catalog handed it out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "tests/query/query_session.h"
#include "tests/support/one_column_query.h"

namespace ovdb::query_testing {

// The name between the quote characters, each of them inside it doubled.
inline std::u16string QuotedName(std::u16string_view name, char16_t quote) {
  std::u16string quoted(1, quote);
  for (const char16_t unit : name) {
    quoted += unit;
    if (unit == quote) quoted += quote;
  }
  return quoted + quote;
}

inline std::u16string NumberText(int64_t value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

// Runs a statement whose failure does not matter, such as dropping what may not be there.
inline void TryRun(QuerySession& session, const std::u16string& statement) {
  DbRowsetHandle* rowset = nullptr;
  DbExecuteQuery(session.server(), DbExecuteMode_Direct, nullptr, nullptr, statement.c_str(), nullptr,
                 &rowset, nullptr, nullptr);
  DbCloseRowset(rowset, nullptr);
}

// The value of the table's column id in its first row, through DbBuildCommand and DbExecuteQuery.
inline std::optional<int64_t> ValueThroughQuery(QuerySession& session, DbTableInfo* table) {
  const ovdb::testing::OneColumnQuery query(table, u"id");
  DbChar* sql = nullptr;
  Errors errors;
  const DbResult built =
      DbBuildCommand(session.server(), &query.query, &query.options, 0, &sql, &errors.head);
  EXPECT_EQ(built, 0u) << logon_testing::ToUtf8(errors.Text());
  if (built != 0) return std::nullopt;
  const std::u16string text(sql);
  DbFreeString(sql);
  Rowset rowset = session.Open(text);
  if (!rowset) return std::nullopt;
  Binding binding = Bind(rowset.get(), 1);
  if (Fetch(rowset.get()) != 0) return std::nullopt;
  const ReadValue value = Read(rowset.get(), binding.get(), 0);
  if (value.result != 0 || value.isNull) return std::nullopt;
  // The databases hand an integer column over as 32 or 64 bits, or as a double.
  if (value.bytes.size() == sizeof(int32_t)) {
    int32_t whole = 0;
    std::memcpy(&whole, value.bytes.data(), sizeof whole);
    return whole;
  }
  if (value.type == DbValueType_Double && value.bytes.size() == sizeof(double)) {
    double number = 0;
    std::memcpy(&number, value.bytes.data(), sizeof number);
    return static_cast<int64_t>(number);
  }
  int64_t wide = 0;
  if (value.bytes.size() != sizeof wide) return std::nullopt;
  std::memcpy(&wide, value.bytes.data(), sizeof wide);
  return wide;
}

}  // namespace ovdb::query_testing
