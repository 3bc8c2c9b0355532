// A DECIMAL column read by value into a buffer of its own type and of the size its field record
// gives: the value lands in the host's buffer, for a DECIMAL of any precision.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

class DecimalBuffer : public ReadingFixture {};

TEST_P(DecimalBuffer, ADecimalOfAnyPrecisionArrivesInABufferOfItsFieldSize) {
  const std::string& table = MakeTable("small decimal(10,2), wide decimal(28,4)");
  Bare("insert into " + table + " values (12.30, 12.3456)");
  query_testing::Rowset rowset = Open("select small, wide from " + table);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 2u);
  std::vector<uint32_t> sizes;
  for (uint32_t i = 0; i < count; ++i) {
    EXPECT_EQ(fields[i]->type, static_cast<uint32_t>(DbValueType_Decimal));
    sizes.push_back(fields[i]->nBytesInField);
  }
  DbFreeFieldList(count, fields);
  query_testing::Binding small = query_testing::Bind(rowset.get(), 1);
  query_testing::Binding wide = query_testing::Bind(rowset.get(), 2);
  ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
  const char* expected[] = {"12.3", "12.3456"};
  const DbFieldBinding* bindings[] = {small.get(), wide.get()};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE("column " + std::to_string(i + 1));
    const Delivered read = ReadInto(rowset.get(), bindings[i], sizes[i]);
    ASSERT_EQ(read.result, 0u) << read.errors;
    ASSERT_EQ(read.type, static_cast<uint32_t>(DbValueType_Decimal));
    EXPECT_EQ(read.kind, static_cast<uint32_t>(DbValueKind_HostBuffer))
        << "a buffer of " << sizes[i] << " bytes";
    DbDecimal value{};
    std::memcpy(&value, read.bytes.data(), std::min(read.bytes.size(), sizeof value));
    EXPECT_EQ(DecimalText(value), expected[i]);
  }
}

// SQLite's driver describes a DECIMAL column as text, so only the servers have one.
INSTANTIATE_TEST_SUITE_P(Servers, DecimalBuffer, ::testing::Values(1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
