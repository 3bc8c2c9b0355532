// Columns whose declared sizes no real database gives on demand: none, one, and sizes whose buffer in
// bytes no 32-bit size holds, with values longer than declared; and decimals beyond a DbDecimal.
// Each value arrives whole, cut at its declared width, or as an error; never past a buffer.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/query/query_session.h"
#include "tests/query_scripted/scripted_fixture.h"
#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

using query_testing::ChainText;

// Each case logs on anew with a script of its own, which names the query, the declared column and
// the row's value.
class ScriptedSizes : public query_testing::ScriptedLogonTest {
 protected:
  ScriptedSizes() : ScriptedLogonTest("reading_values_") {}

  query_testing::Rowset Open(const char16_t* text) {
    DbRowsetHandle* handle = nullptr;
    query_testing::Errors errors;
    const DbResult result = DbExecuteQuery(logon_->server, DbExecuteMode_Direct, nullptr, nullptr, text,
                                           nullptr, &handle, nullptr, &errors.head);
    // A failure is only recorded here and the handle may be null, so callers assert on the rowset
    // before they use it.
    EXPECT_EQ(result, 0u) << ChainText(errors.head);
    return query_testing::Rowset(handle);
  }
};

TEST_F(ScriptedSizes, TextsOfEveryDeclaredSizeArriveWholeOrCutAtTheirWidth) {
  struct Case {
    const char* size;
    std::size_t width;  // characters kept, 0 for all
  };
  // The large sizes lie around the points where a buffer's size in bytes leaves 32 bits.
  // 2147483647 characters of two bytes and a terminator make 4294967296 bytes, which is 0 in 32
  // bits; the last size is already 0 there as a count.
  const Case cases[] = {{"1", 1},          {"3", 3},          {"536870911", 0},  {"1073741823", 0},
                        {"1073741824", 0}, {"2147483647", 0}, {"4294967295", 0}, {"4294967296", 0}};
  const std::string value = "abcdefghij€😀xyz";
  // The same text in UTF-16 has 16 units, because the emoji takes two. The cuts at 1 and 3 fall
  // before it and never split the pair.
  const std::u16string whole = u"abcdefghij€😀xyz";
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("SQL_WVARCHAR of ") + c.size);
    ASSERT_NO_FATAL_FAILURE(LogOn({
        "Query.t=SELECT v FROM t",
        std::string("Columns.t=v:SQL_WVARCHAR:") + c.size,
        "Row.t.1=" + value,
    }));
    query_testing::Rowset rowset = Open(u"SELECT v FROM t");
    ASSERT_NE(rowset, nullptr);
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
    // Copied out now because the list is freed before the width is used.
    const uint32_t width = fields[0]->nBytesInField;
    const uint32_t type = fields[0]->type;
    DbFreeFieldList(count, fields);
    // A size of the rowset's that a buffer of the value's characters could not hold.
    if (type == DbValueType_String) {
      // The whole text needs 16 * 2 + 2 = 34 bytes, and a width of 3 needs 8.
      EXPECT_GE(width, 2u * (c.width ? c.width : whole.size()) + 2) << "nBytesInField " << width;
    }
    query_testing::Binding binding = query_testing::Bind(rowset.get(), 1);
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    // One record is read four times. No buffer, and one of 2 bytes that holds no more than a
    // terminator, must still yield the full expected text; 64 bytes have room for all 34.
    for (uint32_t size : {0u, 2u, 64u, width}) {
      const Delivered read = ReadInto(rowset.get(), binding.get(), size);
      ASSERT_EQ(read.result, 0u) << read.errors;
      std::u16string expected = whole;
      if (c.width) expected = whole.substr(0, c.width);
      EXPECT_FALSE(read.unterminated);
      EXPECT_EQ(read.bytes, std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2))
          << "host buffer of " << size << " bytes, nBytesInField " << width << ", type " << read.type;
    }
  }
}

TEST_F(ScriptedSizes, DecimalsBeyondADbDecimalAreNullNeverAnotherNumber) {
  struct Case {
    const char* column;
    const char* value;
    const char* expected;  // as DecimalText writes it; null for NULL
  };
  // The first value is 2^96 - 1, the largest that 96 bits hold, and the next one up must be NULL.
  // 12345678901234567890.0123456780 has 30 digits and fits only once its last zero is dropped. A
  // lone digit in the 37th decimal place gives 0, not NULL.
  const Case cases[] = {
      {"SQL_DECIMAL:38:0", "79228162514264337593543950335", "79228162514264337593543950335"},
      {"SQL_DECIMAL:38:0", "79228162514264337593543950336", nullptr},
      {"SQL_DECIMAL:38:0", "-99999999999999999999999999999999999999", nullptr},
      {"SQL_DECIMAL:38:10", "1234567890123456789.0123456789", "1234567890123456789.0123456789"},
      {"SQL_DECIMAL:38:10", "12345678901234567890.0123456780", "12345678901234567890.012345678"},
      {"SQL_NUMERIC:38:37", "0.0000000000000000000000000000000000001", "0"},
      {"SQL_NUMERIC:10:2", "-0.00", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " holding " + c.value);
    ASSERT_NO_FATAL_FAILURE(LogOn({
        "Query.d=SELECT n FROM d",
        std::string("Columns.d=n:") + c.column,
        std::string("Row.d.1=") + c.value,
    }));
    query_testing::Rowset rowset = Open(u"SELECT n FROM d");
    ASSERT_NE(rowset, nullptr);
    query_testing::Binding binding = query_testing::Bind(rowset.get(), 1);
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    const Delivered read = ReadInto(rowset.get(), binding.get(), 16);
    ASSERT_EQ(read.result, 0u) << read.errors;
    if (!c.expected) {
      EXPECT_EQ(read.isNull, 1u) << "type " << read.type;
      continue;
    }
    ASSERT_EQ(read.isNull, 0u);
    // The bytes may be taken as a DbDecimal only after the type is confirmed.
    ASSERT_EQ(read.type, static_cast<uint32_t>(DbValueType_Decimal));
    DbDecimal decimal;
    // Copied because a string's bytes need not be aligned for a DbDecimal.
    std::memcpy(&decimal, read.bytes.data(), sizeof decimal);
    EXPECT_EQ(DecimalText(decimal), c.expected);
  }
}

}  // namespace
}  // namespace ovdb::reading_values
