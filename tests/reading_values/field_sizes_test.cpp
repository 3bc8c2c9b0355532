// Short texts and short binary values read field by field into host buffers of every size from one
// byte to twice the column's, each compared with the bare loop's reading of the same row.
#include <gtest/gtest.h>

#include <random>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

// Characters of every plane, combining marks and the awkward ones a text may hold (no NUL).
const char32_t kAwkward[] = {U'a',    U'Z',    U'\'',    U'"',    U'\\',   U'%',    U'_',    U'\t',
                             U'\n',   0x7F,    0xE9,     0x0301,  0x20AC,  0x2028,  0xFEFF,  0xFFFD,
                             0xD7FF,  0xE000,  0x1F600,  0x10348, 0x20000, 0x2A6D6, 0x30000, 0xE0041,
                             0xE0100, 0xF0000, 0x10FFFD, 0x0915,  0x094D,  0x0628,  0x3042,  U' '};

std::u32string RandomText(std::mt19937& random, std::size_t length) {
  std::u32string text;
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kAwkward) - 1);
  for (std::size_t i = 0; i < length; ++i) text += kAwkward[pick(random)];
  // A trailing space is kept by every database in a varchar, but a combining mark first is
  // the harder case for a cut: start some texts with one.
  if (length && random() % 3 == 0) text[0] = 0x0301;
  return text;
}

using FieldSizes = ReadingFixture;

TEST_P(FieldSizes, ShortTextAtEveryHostBufferSizeArrivesWholeAndTerminated) {
  const std::string& table = MakeTable(std::string("id int, v ") + Database().text10);
  std::mt19937 random(1717);
  std::vector<std::u32string> texts;
  for (std::size_t length = 0; length <= 10; ++length) texts.push_back(RandomText(random, length));
  // Every character of the list at least once, ten at a time.
  for (std::size_t start = 0; start < std::size(kAwkward); start += 10)
    texts.emplace_back(std::begin(kAwkward) + start,
                       std::begin(kAwkward) + std::min(start + 10, std::size(kAwkward)));
  InsertTexts(table, texts);
  Bare("insert into " + table + " values (" + std::to_string(texts.size() + 1) + ", null)");
  const std::string sql = "select v from " + table + " order by id";
  const BareRows bare = BareRead(sql, {SQL_C_WCHAR});
  ASSERT_EQ(bare.size(), texts.size() + 1);

  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t width = fields[0]->nBytesInField;
  EXPECT_EQ(fields[0]->type, static_cast<uint32_t>(DbValueType_String));
  DbFreeFieldList(count, fields);
  query_testing::Binding binding = query_testing::Bind(rowset.get(), 1);

  for (std::size_t row = 0; row < bare.size(); ++row) {
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    for (uint32_t size = 0; size <= 2 * width; ++size) {
      const Delivered read = ReadInto(rowset.get(), binding.get(), size);
      SCOPED_TRACE("row " + std::to_string(row) + ", host buffer of " + std::to_string(size) + " bytes");
      ASSERT_EQ(read.result, 0u) << read.errors;
      if (!bare[row][0]) {
        EXPECT_EQ(read.isNull, 1u);
        continue;
      }
      EXPECT_EQ(read.isNull, 0u);
      EXPECT_FALSE(read.unterminated);
      EXPECT_EQ(HexOf(read.bytes), HexOf(*bare[row][0]));
      EXPECT_EQ(read.kind, size >= width ? DbValueKind_HostBuffer : DbValueKind_DriverMemory);
    }
  }
  EXPECT_EQ(query_testing::Fetch(rowset.get()), DbErr_EndOfData);
}

TEST_P(FieldSizes, ShortBinaryAtEveryHostBufferSizeIsItsHexadecimalTextOrNoPartOfAnother) {
  const std::string& table = MakeTable(std::string("id int, b ") + Database().binary8);
  std::mt19937 random(4242);
  std::vector<std::string> values;
  for (std::size_t length = 0; length <= 8; ++length) {
    std::string bytes;
    for (std::size_t i = 0; i < length; ++i) bytes += static_cast<char>(i % 3 == 0 ? 0 : random() % 256);
    values.push_back(bytes);
  }
  int id = 0;
  for (const std::string& bytes : values)
    Bare("insert into " + table + " values (" + std::to_string(++id) + ", " +
         Database().binaryLiteral(HexOf(bytes)) + ")");
  Bare("insert into " + table + " values (" + std::to_string(++id) + ", null)");
  const std::string sql = "select b from " + table + " order by id";
  const BareRows bare = BareRead(sql, {SQL_C_BINARY});
  ASSERT_EQ(bare.size(), values.size() + 1);

  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t width = fields[0]->nBytesInField;
  const uint32_t type = fields[0]->type;
  DbFreeFieldList(count, fields);
  query_testing::Binding binding = query_testing::Bind(rowset.get(), 1);
  for (std::size_t row = 0; row < bare.size(); ++row) {
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    const uint32_t largest = type == DbValueType_Blob ? 0 : std::min<uint32_t>(2 * width, 1100);
    for (uint32_t size = 0; size <= largest; ++size) {
      const Delivered read = ReadInto(rowset.get(), binding.get(), size);
      SCOPED_TRACE("row " + std::to_string(row) + ", host buffer of " + std::to_string(size) + " bytes");
      ASSERT_EQ(read.result, 0u) << read.errors;
      if (!bare[row][0]) {
        EXPECT_TRUE(read.isNull == 1 || read.pointerNull);
        continue;
      }
      if (type == DbValueType_Blob) {
        EXPECT_EQ(HexOf(read.bytes), HexOf(*bare[row][0]));
        continue;
      }
      EXPECT_FALSE(read.unterminated);
      // The driver writes a binary value as upper-case hexadecimal digits.
      const std::u16string hex = Utf16(HexOf(*bare[row][0], true));
      const std::string expected(reinterpret_cast<const char*>(hex.data()), hex.size() * 2);
      // A buffer of the host's may take fewer whole bytes than the value has, never a part of a byte.
      if (read.kind == DbValueKind_HostBuffer && read.bytes.size() < expected.size()) {
        EXPECT_EQ(read.bytes.size() % 4, 0u);
        EXPECT_EQ(read.bytes, expected.substr(0, read.bytes.size()));
      } else {
        EXPECT_EQ(read.bytes, expected);
      }
    }
  }
}

// SQLite keeps texts longer than their column's width. Bound directly and read by value, such a
// text arrives cut to the declared width in characters, before a whole character: never a lone half
// of a surrogate pair, never more characters than declared.
TEST_P(FieldSizes, ATextLongerThanItsWidthIsCutAtAWholeCharacterOfTheWidth) {
  if (GetParam() != 0) GTEST_SKIP() << "only SQLite keeps texts longer than declared";
  const std::string& table = MakeTable("id int, v varchar(10)");
  const std::vector<std::u32string> texts = {U"abcdefghijklmnop",
                                             U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600"
                                             U"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600",
                                             U"abcdefghi\U0001F600xyz", U"abcdefghij\u0301\u0301k"};
  InsertTexts(table, texts);
  query_testing::Rowset rowset = Open("select v, v from " + table + " order by id");
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t width = fields[0]->nBytesInField;
  DbFreeFieldList(count, fields);
  std::vector<char16_t> buffer(width / 2);
  MadeBinding direct = BindEx(rowset.get(), 1, buffer.data(), width, DbValueType_String);
  query_testing::Binding byValue = query_testing::Bind(rowset.get(), 2);
  std::vector<DbFieldBinding*> array = {direct.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  for (std::size_t row = 0; row < texts.size(); ++row) {
    SCOPED_TRACE("row " + std::to_string(row + 1));
    ASSERT_EQ(ReadRecordEx(rowset.get(), row ? DbReadDirection_Next : DbReadDirection_First, array, nulls,
                           types, kinds),
              0u);
    const std::u16string expected = Utf16Of(texts[row].substr(0, 10));
    if (direct.bound == 1) {
      EXPECT_EQ(HexOf(std::string(reinterpret_cast<const char*>(buffer.data()),
                                  std::u16string(buffer.data()).size() * 2)),
                HexOf(std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2)))
          << "bound directly";
    }
    for (uint32_t size : {0u, 8u, width}) {
      const Delivered read = ReadInto(rowset.get(), byValue.get(), size);
      ASSERT_EQ(read.result, 0u) << read.errors;
      EXPECT_EQ(HexOf(read.bytes),
                HexOf(std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2)))
          << "by value into " << size << " bytes";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, FieldSizes, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
