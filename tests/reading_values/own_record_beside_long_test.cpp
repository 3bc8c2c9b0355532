// A record the host made itself that says its column is fetched with each record, for a column that
// the driver reads only when asked (one beside a long column). Read through it first on each record,
// it gives that record's value, as the bare reading does.
#include <gtest/gtest.h>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

class OwnRecordBesideLong : public ReadingFixture {};

TEST_P(OwnRecordBesideLong, ReadsTheCurrentRecordOrIsRefused) {
  const std::string& table = MakeTable(std::string("id int, body ") + Database().longText + ", n int");
  for (int id = 1; id <= 3; ++id)
    Bare("insert into " + table + " values (" + std::to_string(id) + ", 'b" + std::to_string(id) + "', " +
         std::to_string(id * 11) + ")");
  const std::string sql = "select id, body, n from " + table + " order by id";
  const BareRows bare = BareRead(sql, {SQL_C_SLONG, SQL_C_WCHAR, SQL_C_SLONG});
  ASSERT_EQ(bare.size(), 3u);
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  query_testing::Binding issued = query_testing::Bind(rowset.get(), 3);
  ASSERT_EQ(issued->bound, 0u) << "the column beside the long one is read when asked";
  const DbFieldBinding own{2, 1};
  for (std::size_t row = 0; row < bare.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    const Delivered value = ReadInto(rowset.get(), &own, 8);
    if (value.result != 0) continue;
    EXPECT_EQ(value.isNull, 0u) << "a NULL the row does not hold";
    EXPECT_EQ(HexOf(value.bytes), HexOf(bare[row][2].value_or(""))) << "not the bare loop's value";
  }
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, OwnRecordBesideLong, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
