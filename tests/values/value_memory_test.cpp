#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string_view>

#include "dbdll/src/value_types.h"
#include "src/host_memory.h"

namespace ovdb {
namespace {

using namespace std::string_view_literals;

// A COM object as the host hands it over: a table of functions, then the object's own data.
struct CountedObject {
  using Function = uint32_t (*)(void*);
  const Function* table;
  uint32_t references;

  static uint32_t QueryInterface(void*) { return 0; }
  static uint32_t AddRef(void* object) { return ++static_cast<CountedObject*>(object)->references; }
  static uint32_t Release(void* object) { return --static_cast<CountedObject*>(object)->references; }
  static constexpr Function functions[] = {QueryInterface, AddRef, Release};

  CountedObject() : table(functions), references(1) {}
};

platform::GlobalHandle BlobOf(std::string_view bytes) {
  platform::GlobalHandle block = platform::AllocateGlobalMemory(bytes.size());
  std::memcpy(platform::LockGlobalMemory(block), bytes.data(), bytes.size());
  platform::UnlockGlobalMemory(block);
  return block;
}

std::string BytesOf(platform::GlobalHandle block) {
  const auto* bytes = static_cast<const char*>(platform::LockGlobalMemory(block));
  std::string copy(bytes, platform::GlobalMemorySize(block));
  platform::UnlockGlobalMemory(block);
  return copy;
}

TEST(ValueMemory, TypeSizes) {
  const std::pair<uint32_t, uint32_t> sizes[] = {
      {DbValueType_Int8, 1},
      {DbValueType_UInt16, 2},
      {DbValueType_Boolean, 2},
      {DbValueType_UInt32, 4},
      {DbValueType_Double, 8},
      {DbValueType_Currency, 8},
      {DbValueType_Date, 12},
      {DbValueType_DateTime, 12},
      {DbValueType_String, 0},
      {DbValueType_Unused, 0},
      {DbValueType_Blob, 8},
      {DbValueType_Decimal, 16},
      {DbValueType_Int64, 8},
      {DbValueType_Opaque, 8},
      {DbValueType_Interface, 8},
      {DbValueType_Unset, 0},
      {50, 0},
  };
  for (auto [type, size] : sizes) EXPECT_EQ(GetValueTypeSize(type), size) << type;
  EXPECT_FALSE(IsFixedSizeType(DbValueType_String));
  EXPECT_FALSE(IsFixedSizeType(DbValueType_Memo));
  EXPECT_FALSE(IsFixedSizeType(DbValueType_Blob));
  EXPECT_TRUE(IsFixedSizeType(DbValueType_Decimal));
}

TEST(ValueMemory, DuplicatesAreIndependentBlocks) {
  DbDateTime moment{2451544, 3600, 5};
  void* copy = DuplicateValue(&moment, DbValueType_DateTime);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, &moment);
  EXPECT_EQ(std::memcmp(copy, &moment, sizeof moment), 0);
  FreeValue(copy, DbValueType_DateTime);

  void* text = DuplicateValue(u"memo", DbValueType_Memo);
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text)), u"memo");
  FreeValue(text, DbValueType_Memo);

  EXPECT_EQ(DuplicateValue(nullptr, DbValueType_Int32), nullptr);
  EXPECT_EQ(DuplicateValue(&moment, DbValueType_Unused), nullptr);
  EXPECT_EQ(DuplicateValue(&moment, DbValueType_Unset), nullptr);
  FreeValue(nullptr, DbValueType_Blob);
}

TEST(ValueMemory, BlobsAreCopiedWithTheirBytes) {
  platform::GlobalHandle source = BlobOf("blob\0bytes"sv);
  void* copy = DuplicateValue(&source, DbValueType_Blob);
  ASSERT_NE(copy, nullptr);
  platform::GlobalHandle duplicate = nullptr;
  std::memcpy(&duplicate, copy, sizeof duplicate);
  EXPECT_NE(duplicate, source);
  EXPECT_EQ(BytesOf(duplicate), BytesOf(source));

  // Releasing the duplicate leaves the source's block as it was.
  FreeValue(copy, DbValueType_Blob);
  EXPECT_EQ(BytesOf(source), std::string("blob\0bytes"sv));

  platform::GlobalHandle copied = nullptr;
  CopyValue(&source, &copied, sizeof copied, DbValueType_Blob);
  EXPECT_NE(copied, source);
  EXPECT_EQ(BytesOf(copied), BytesOf(source));
  platform::FreeGlobalMemory(copied);
  platform::FreeGlobalMemory(source);

  platform::GlobalHandle empty = nullptr;
  void* emptyCopy = DuplicateValue(&empty, DbValueType_Blob);
  ASSERT_NE(emptyCopy, nullptr);
  FreeValue(emptyCopy, DbValueType_Blob);
}

TEST(ValueMemory, InterfacesAreCountedByEveryCopy) {
  CountedObject object;
  void* pointer = &object;
  void* copy = DuplicateValue(&pointer, DbValueType_Interface);
  EXPECT_EQ(object.references, 2u);
  void* copied = nullptr;
  CopyValue(&pointer, &copied, sizeof copied, DbValueType_Interface);
  EXPECT_EQ(copied, pointer);
  EXPECT_EQ(object.references, 3u);
  FreeValue(copy, DbValueType_Interface);
  EXPECT_EQ(object.references, 2u);

  void* none = nullptr;
  FreeValue(DuplicateValue(&none, DbValueType_Interface), DbValueType_Interface);
}

TEST(ValueMemory, CopiesIntoCallerMemoryStayWithinIt) {
  char16_t text[4] = {u'#', u'#', u'#', u'#'};
  CopyValue(u"abcdef", text, 6, DbValueType_String);
  EXPECT_EQ(std::u16string(text), u"ab");
  EXPECT_EQ(text[3], u'#');

  int64_t wide = 0x1122334455667788;
  int64_t target = 0;
  CopyValue(&wide, &target, 4, DbValueType_Int64);  // too small: nothing written
  EXPECT_EQ(target, 0);
  CopyValue(&wide, &target, sizeof target, DbValueType_Int64);
  EXPECT_EQ(target, wide);
}

TEST(ValueMemory, Decimals) {
  DbDecimal zero = ZeroDecimal();
  EXPECT_EQ(zero.signature, DbDecimal_Signature);
  EXPECT_EQ(zero.low, 0u);
  DbDecimal negative = DecimalFromInt64(std::numeric_limits<int64_t>::min());
  EXPECT_EQ(negative.sign, DbDecimal_Negative);
  EXPECT_EQ(negative.low, uint64_t{1} << 63);
  EXPECT_EQ(DecimalFromInt64(7).sign, 0);
}

}  // namespace
}  // namespace ovdb
