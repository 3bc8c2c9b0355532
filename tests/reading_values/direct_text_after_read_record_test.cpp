// A text column bound straight into the host's buffer, of a database that keeps texts longer than a
// column's declared width: after DbReadRecord alone, as after DbReadRecordEx and DbReadFieldValue,
// the buffer holds each record's text cut to the width at a whole character.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

class DirectTextAfterReadRecord : public ReadingFixture {};

TEST_P(DirectTextAfterReadRecord, TheHostsBufferHoldsTheTextCutToItsWidth) {
  const std::string& table = MakeTable(std::string("id int, v ") + Database().text10);
  const std::vector<std::u32string> texts = {U"abcdefghij", U"abcdefghijklmnop", U"xy",
                                             U"abcdefghi\U0001F600xyz"};
  InsertTexts(table, texts);
  query_testing::Rowset rowset = Open("select v from " + table + " order by id");
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t width = fields[0]->nBytesInField;
  DbFreeFieldList(count, fields);
  std::vector<char16_t> buffer(width / 2);
  MadeBinding direct = BindEx(rowset.get(), 1, buffer.data(), width, DbValueType_String);
  ASSERT_EQ(direct.result, 0u);
  ASSERT_EQ(direct.bound, 1u);
  for (const std::u32string& text : texts) {
    SCOPED_TRACE(std::to_string(text.size()) + " characters");
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    const std::u16string expected = Utf16Of(text.substr(0, 10));
    ASSERT_NE(std::find(buffer.begin(), buffer.end(), u'\0'), buffer.end()) << "unterminated";
    EXPECT_EQ(HexOf(std::string(reinterpret_cast<const char*>(buffer.data()),
                                std::u16string(buffer.data()).size() * 2)),
              HexOf(std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2)));
  }
}

// Only SQLite keeps texts longer than their column's declared width.
INSTANTIATE_TEST_SUITE_P(Sqlite, DirectTextAfterReadRecord, ::testing::Values(0), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
