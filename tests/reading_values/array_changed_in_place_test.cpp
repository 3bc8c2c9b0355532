// An array of DbReadRecordEx whose entry the host replaces in place, after records read with it, by
// a record of its own or by another rowset's live binding of the same column index: refused (11),
// as the same stranger in a new array is.
#include <gtest/gtest.h>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

class ArrayChangedInPlace : public ReadingFixture {};

TEST_P(ArrayChangedInPlace, AStrangerSwappedIntoTheArrayIsRefused) {
  const std::string& table = MakeTable(std::string("id int, big ") + Database().bigint);
  for (int id = 1; id <= 6; ++id)
    Bare("insert into " + table + " values (" + std::to_string(id) + ", " + std::to_string(id * 7) + ")");
  const std::string sql = "select id, big from " + table + " order by id";
  query_testing::Rowset rowset = Open(sql);
  query_testing::Rowset other = Open(sql);
  ASSERT_NE(rowset, nullptr);
  ASSERT_NE(other, nullptr);
  int32_t id = 0;
  double big = 0;
  MadeBinding idBinding = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding bigBinding = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  ASSERT_EQ(idBinding.bound + bigBinding.bound, 2u);
  query_testing::Binding foreign = query_testing::Bind(other.get(), 2);
  DbFieldBinding own{1, 1};
  struct Case {
    const char* what;
    DbFieldBinding* stranger;
  };
  const Case cases[] = {{"a record of the host's own", &own}, {"another rowset's binding", foreign.get()}};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stranger in a new array: refused.
    std::vector<DbFieldBinding*> fresh = {idBinding.binding.get(), c.stranger};
    EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, fresh, nulls, types, kinds), DbErr_Unexpected);
    // The same stranger put in place of an entry of an array already read with.
    std::vector<DbFieldBinding*> array = {idBinding.binding.get(), bigBinding.binding.get()};
    ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), 0u);
    array[1] = c.stranger;
    EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), DbErr_Unexpected)
        << "answered with null flag " << nulls[1] << ", type " << types[1] << ", kind " << kinds[1];
  }
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, ArrayChangedInPlace, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
