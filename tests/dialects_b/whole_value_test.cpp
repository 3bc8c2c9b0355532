// Long values that the Lotus Notes and J.D. Edwards dialects read whole, on the scripted driver
// installed under those drivers' file names: values around the sizes of the first read, a driver
// that starts afresh at each read, one that cannot tell the length, NULL and a failing read.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbdll/odbc/dialects/desktop.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "tests/dialects_b/dialect_fixture.h"
#include "tests/rowset/rowset_fixture.h"

namespace ovdb::testing {
namespace {

constexpr std::u16string_view kLotusFile = u"NSQL32.DLL";
constexpr std::u16string_view kEdwardsFile = u"JDEOWODA.DLL";
// The J.D. Edwards driver is not reached without a database, a user and a password.
constexpr std::u16string_view kEdwardsLogon = u";DBQ=sales;UID=clerk;PWD=secret";

std::string Repeated(std::size_t size, std::string_view pattern) {
  std::string text;
  while (text.size() < size) text += pattern;
  text.resize(size);
  return text;
}

std::u16string Number(std::size_t n) {
  return Wide(std::to_string(n));
}

// One row of a text and a binary column, each of the size (NULL for none).
std::u16string Values(std::optional<std::size_t> size) {
  const std::u16string row =
      size ? u"REPEAT(" + Number(*size) + u",abcdefghij)|REPEAT(" + Number(*size) + u",00ff7f80)"
           : u"NULL|NULL";
  return u";Query.notes=SELECT body, picture FROM notes;Columns.notes=body:SQL_LONGVARCHAR|picture:"
         u"SQL_LONGVARBINARY;Row.notes.1=" +
         row;
}

std::string BinaryPattern(std::size_t size) {
  return Repeated(size, std::string("\x00\xff\x7f\x80", 4));
}

std::string BytesOf(platform::GlobalHandle block) {
  const std::size_t size = platform::GlobalMemorySize(block);
  const auto* bytes = static_cast<const char*>(platform::LockGlobalMemory(block));
  std::string copy(bytes, size);
  platform::UnlockGlobalMemory(block);
  platform::FreeGlobalMemory(block);
  return copy;
}

using WholeValues = DialectTest;

TEST_F(WholeValues, LotusNotesTextsOfAnyLengthArriveWhole) {
  struct Case {
    std::size_t size;
    const char16_t* settings;
  };
  // 15,359 bytes fill the first read; beyond it the text used to be lost.
  const Case cases[] = {
      {0, u""}, {15359, u""}, {15360, u""}, {40000, u""}, {40000, u";NoTotal.SQLGetData=yes"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " " << TQLib201::ToUtf8(c.settings));
    const auto connection = OpenScriptedAs(kLotusFile, Values(c.size) + c.settings);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->serverType, ServerType_LotusNotes);
    try {
      CRowset rowset(*connection);
      rowset.ExecDirect(u"SELECT body, picture FROM notes");
      ASSERT_EQ(rowset.DescribeColumns(), 2);
      ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
      const HostText text = rowset.ReadLongText(0);
      ASSERT_NE(text, nullptr);
      EXPECT_TRUE(std::u16string(text.get()) == Wide(Repeated(c.size, "abcdefghij")));
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

TEST_F(WholeValues, LotusNotesNullAndFailure) {
  const auto connection =
      OpenScriptedAs(kLotusFile, Values(std::nullopt) + u";FailAt.SQLGetData.2=1:HY000:7:The note is gone");
  ASSERT_TRUE(connection);
  try {
    CRowset rowset(*connection);
    rowset.ExecDirect(u"SELECT body, picture FROM notes");
    ASSERT_EQ(rowset.DescribeColumns(), 2);
    ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
    EXPECT_EQ(rowset.ReadLongText(0), nullptr);
    EXPECT_THROW(CLotusMagicWand().ReadLongText(*connection->odbcApi, rowset.statement, 1), CErrorList);
  } catch (const CErrorList& failure) {
    ADD_FAILURE() << Describe(failure);
  }
}

TEST_F(WholeValues, JDEdwardsValuesArriveWholeWhetherOrNotTheDriverRestarts) {
  struct Case {
    std::size_t size;
    const char16_t* settings;
    // SQLGetData calls for the text and the binary value together; 0 for any number.
    std::size_t reads;
  };
  const Case cases[] = {
      {1, u"", 2},
      {14, u"", 2},
      {15, u"", 3},
      {16, u"", 4},
      {5000, u"", 4},
      {16, u";Restart.SQLGetData=yes", 4},
      {5000, u";Restart.SQLGetData=yes", 4},
      {200000, u";NoTotal.SQLGetData=yes", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size << " " << TQLib201::ToUtf8(c.settings));
    const auto connection = OpenScriptedAs(kEdwardsFile, Values(c.size) + c.settings + kEdwardsLogon.data());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->serverType, ServerType_JDEdwards);
    // The cases share the test's call log.
    const std::size_t readsBefore = Calls("SQLGetData").size();
    try {
      CRowset rowset(*connection);
      rowset.ExecDirect(u"SELECT body, picture FROM notes");
      ASSERT_EQ(rowset.DescribeColumns(), 2);
      ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
      const HostText text = rowset.ReadLongText(0);
      ASSERT_NE(text, nullptr);
      EXPECT_TRUE(std::u16string(text.get()) == Wide(Repeated(c.size, "abcdefghij")));
      platform::GlobalHandle block = rowset.ReadLongBinary(1);
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(BytesOf(block) == BinaryPattern(c.size)) << "the block holds exactly the value";
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
    if (c.reads) {
      EXPECT_EQ(Calls("SQLGetData").size() - readsBefore, c.reads);
    }
  }
}

TEST_F(WholeValues, JDEdwardsEmptyNullAndFailure) {
  for (const std::optional<std::size_t> size :
       {std::optional<std::size_t>(0), std::optional<std::size_t>()}) {
    const auto connection = OpenScriptedAs(kEdwardsFile, Values(size) + kEdwardsLogon.data());
    ASSERT_TRUE(connection);
    CRowset rowset(*connection);
    rowset.ExecDirect(u"SELECT body, picture FROM notes");
    ASSERT_EQ(rowset.DescribeColumns(), 2);
    ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
    EXPECT_EQ(rowset.ReadLongText(0), nullptr);
    EXPECT_EQ(rowset.ReadLongBinary(1), nullptr);
  }
  // A failing read is reported, at the probe and after it.
  for (const char16_t* failure :
       {u";FailAt.SQLGetData.1=1:HY000:7:gone;FailAt.SQLGetData.2=1:HY000:7:gone",
        u";FailAt.SQLGetData.1=2:HY000:7:gone;FailAt.SQLGetData.2=2:HY000:7:gone"}) {
    const auto connection = OpenScriptedAs(kEdwardsFile, Values(100) + failure + kEdwardsLogon.data());
    ASSERT_TRUE(connection);
    CRowset rowset(*connection);
    rowset.ExecDirect(u"SELECT body, picture FROM notes");
    ASSERT_EQ(rowset.DescribeColumns(), 2);
    ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
    EXPECT_THROW(rowset.ReadLongText(0), CErrorList);
    EXPECT_THROW(rowset.ReadLongBinary(1), CErrorList);
  }
}

}  // namespace
}  // namespace ovdb::testing
