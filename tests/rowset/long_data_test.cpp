// Long text and binary values from empty to a few megabytes, written through parameters and read
// back whole: in one read of the rest where the driver tells the length, in pieces where it does not.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "platform/library.h"
#include "platform/process.h"
#include "src/string_table.h"
#include "tests/rowset/rowset_fixture.h"

namespace ovdb::testing {
namespace {

// Characters of one, two and four bytes in UTF-8, and one beyond the BMP.
std::u16string LongText(std::size_t characters) {
  // The pattern is ten UTF-16 units long, because the character beyond the BMP takes two of them,
  // at positions 5 and 6.
  static const std::u16string pattern = u"abc\u00e9\u20ac\U0001F600xyz";
  std::u16string text;
  while (text.size() < characters) text += pattern;
  text.resize(characters);
  // A cut that leaves a remainder of 6 units ends on the first half of the surrogate pair. Half a
  // pair is not valid text and would not survive conversion, so it becomes a full stop and the
  // length stays as asked.
  if (!text.empty() && (text.back() >= 0xD800 && text.back() < 0xDC00)) text.back() = u'.';
  return text;
}

std::vector<std::byte> LongBinary(std::size_t bytes) {
  std::vector<std::byte> binary(bytes);
  // The second term moves the sequence on by one every 251 bytes; with i * 7 alone it would repeat
  // every 256. Bytes 4096 apart therefore differ by 16 or 17, and bytes 65536 apart by 5 or 6, so
  // a piece that is repeated or swapped shows up in the comparison.
  for (std::size_t i = 0; i < bytes; ++i) binary[i] = static_cast<std::byte>((i * 7 + i / 251) & 0xFF);
  return binary;
}

// The typed value is initialised from the address of the handle, not from the bytes. The block is
// freed before the value is returned, so the value must not depend on it afterwards. An empty
// vector skips the copy, as its data() may be null.
TypedValuePtr BlobValue(const std::vector<std::byte>& bytes) {
  platform::GlobalHandle block = platform::AllocateGlobalMemory(bytes.size());
  if (!bytes.empty()) {
    std::memcpy(platform::LockGlobalMemory(block), bytes.data(), bytes.size());
    platform::UnlockGlobalMemory(block);
  }
  TypedValuePtr value = NewTypedValue(DbValueType_Blob);
  InitTypedValueWith(*value, DbValueType_Blob, &block, true);
  platform::FreeGlobalMemory(block);
  return value;
}

// Takes over the block and frees it, so the caller must not use the handle again. The bytes are
// copied out while the block is locked.
std::vector<std::byte> BytesOf(platform::GlobalHandle block) {
  const std::size_t size = platform::GlobalMemorySize(block);
  const auto* bytes = static_cast<const std::byte*>(platform::LockGlobalMemory(block));
  std::vector<std::byte> copy(bytes, bytes + size);
  platform::UnlockGlobalMemory(block);
  platform::FreeGlobalMemory(block);
  return copy;
}

// Counts of UTF-16 units for the text and of bytes for the binary. 70000 and 3145728 are above
// both piece sizes in kRoads, while 1 and 5 are far below them.
constexpr std::size_t kSizes[] = {0, 1, 5, 70000, std::size_t{3} * 1024 * 1024};

struct Road {
  const char* name;
  bool lengthUnreported;
  uint32_t pieceBytes;
};

// The driver's own lengths, then the road of a driver that does not report them, in small pieces.
constexpr Road kRoads[] = {{"lengths known", false, 65536}, {"in pieces", true, 4096}};

using LongValues = RowsetTest;

TEST_F(LongValues, ReadBackWholeFromEmptyToMegabytes) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    CConnection& connection = *database.connection;
    const std::u16string table =
        MakeTable(connection, std::u16string(u"k integer, t ") + database.profile.longTextType + u", b " +
                                  database.profile.longBinaryType);
    try {
      // The index serves as the key, so "order by k" returns the rows in the order of kSizes, and
      // the NULL row with key 99 comes last.
      for (std::size_t k = 0; k < std::size(kSizes); ++k) {
        const std::u16string text = LongText(kSizes[k]);
        TypedValuePtr memo = NewTypedValue(DbValueType_Memo);
        // For size 0 this is still a pointer to an empty string, not a null pointer, so the row
        // receives an empty text and not NULL.
        InitTypedValueWith(*memo, DbValueType_Memo, const_cast<char16_t*>(text.c_str()), true);
        TypedValuePtr blob = BlobValue(LongBinary(kSizes[k]));
        CColumn key;
        key.sqlType = SQL_INTEGER;
        const auto number = static_cast<int32_t>(k);
        TypedValuePtr keyValue = NewTypedValue(DbValueType_Int32);
        InitTypedValueWith(*keyValue, DbValueType_Int32, const_cast<int32_t*>(&number), true);
        CColumn textParameter;
        textParameter.sqlType = SQL_WLONGVARCHAR;
        CColumn binaryParameter;
        binaryParameter.sqlType = SQL_LONGVARBINARY;

        // Declared after the values it binds, so it is destroyed before them and they are alive
        // throughout Execute.
        CRowset insert(connection);
        insert.Prepare(u"insert into " + table + u" values (?, ?, ?)");
        insert.BindParameter(0, key, keyValue.get());
        insert.BindParameter(1, textParameter, memo.get());
        insert.BindParameter(2, binaryParameter, blob.get());
        insert.Execute();
      }
      Run(connection, u"insert into " + table + u" values (99, null, null)");

      for (const Road& road : kRoads) {
        SCOPED_TRACE(road.name);
        // The switch sits on the connection, not on the rowset, so it is set before each rowset is
        // made and has to be put back after the last road.
        connection.bytesLeftUnavailableForMemo = road.lengthUnreported ? 1 : 0;
        CRowset select(connection);
        select.textChunkSize = road.pieceBytes;
        select.binaryChunkSize = road.pieceBytes;
        select.ExecDirect(u"select k, t, b from " + table + u" order by k");
        ASSERT_EQ(select.DescribeColumns(), 3);
        for (std::size_t size : kSizes) {
          SCOPED_TRACE(size);
          ASSERT_EQ(select.FetchRow(), SQL_SUCCESS);
          // Column indexes count from 0, so k is 0, t is 1 and b is 2. The long values are read in
          // column order, as many ODBC drivers require for unbound columns.
          const HostText text = select.ReadLongText(1);
          ASSERT_NE(text, nullptr) << "an empty text is no NULL";
          // Compared inside EXPECT_TRUE, since EXPECT_EQ would print both texts on a mismatch, and
          // they can be millions of units long.
          EXPECT_TRUE(std::u16string(text.get()) == LongText(size));
          platform::GlobalHandle block = select.ReadLongBinary(2);
          // An empty binary gives a null handle, just as NULL does in the last row, so the two
          // cannot be told apart here. Text does keep them apart.
          if (size == 0) {
            EXPECT_EQ(block, nullptr);
          } else {
            ASSERT_NE(block, nullptr);
            EXPECT_TRUE(BytesOf(block) == LongBinary(size));
          }
        }
        ASSERT_EQ(select.FetchRow(), SQL_SUCCESS);
        EXPECT_EQ(select.ReadLongText(1), nullptr);
        EXPECT_EQ(select.ReadLongBinary(2), nullptr);
        EXPECT_EQ(select.FetchRow(), SQL_NO_DATA);
      }
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
    // Outside the try block, so it is also reached after a caught failure.
    connection.bytesLeftUnavailableForMemo = 0;
  }
}

TEST(LongTextWidening, NarrowTextIsWidenedWithinItsLength) {
  struct Case {
    const char* narrow;
    // Counts the terminator: a length of 4 leaves room for three characters, so "abcdef" comes
    // back as "abc".
    std::size_t length;
    std::u16string wide;
  };
  // The thread's code page is UTF-8 on Linux and a Windows code page elsewhere.
  const std::string accented = platform::ToAnsi(u"\u00e9t\u00e9");
  const Case cases[] = {
      {"abc", 4, u"abc"}, {"abcdef", 4, u"abc"}, {accented.c_str(), accented.size() + 1, u"\u00e9t\u00e9"},
      {nullptr, 3, u""},  {"abc", 0, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    const HostText wide = CRowset::AnsiToWideString(c.narrow, c.length);
    // Null input and a length of 0 give an empty string as well, not a null pointer.
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(std::u16string(wide.get()), c.wide);
  }
}

// The piece sizes come from the string table when it holds a number above 0 for them.
TEST(LongValuePieces, SizesComeFromTheStringTableWhenTheyAreNumbers) {
  struct Case {
    const char16_t* binary;
    const char16_t* text;
    uint32_t binaryChunkSize;
    uint32_t textChunkSize;
  };
  // 0 and -5 are numbers but not above 0, and "many" is no number, so these leave the size at
  // 65536.
  const Case cases[] = {
      {u"4096", u"8192", 4096, 8192},
      {u"0", u"-5", 65536, 65536},
      {u"many", u"", 65536, 65536},
  };
  // The string table is shared by the whole process. The one in place is taken out for the test
  // and put back at the end, if there was one.
  std::unique_ptr<ResourceStringManager> kept = RemoveResourceStringManager();
  for (const Case& c : cases) {
    SCOPED_TRACE(TQLib201::ToUtf8(c.binary));
    auto manager = std::make_unique<ResourceStringManager>();
    manager->Initialize(
        u"long_value_pieces_test", platform::ThisModule(),
        {{TextId(Text::LongBinaryPieceSize), c.binary}, {TextId(Text::LongTextPieceSize), c.text}});
    InstallResourceStringManager(std::move(manager));
    // A null statement handle is enough, because LoadChunkSizes is the only call made on this
    // rowset.
    CRowset rowset(SQL_NULL_HSTMT, nullptr, nullptr);
    rowset.LoadChunkSizes(u"en");
    EXPECT_EQ(rowset.binaryChunkSize, c.binaryChunkSize);
    EXPECT_EQ(rowset.textChunkSize, c.textChunkSize);
    RemoveResourceStringManager();
  }
  if (kept) InstallResourceStringManager(std::move(kept));
}

}  // namespace
}  // namespace ovdb::testing
