// A host that misuses its bindings: the same binding twice in one array, an array changed between
// records, a column bound twice, a binding freed while the array still holds it, bindings made after
// the last record or passed to another rowset, reads before the first record, after the logoff and
// out of column order. Each answer is an error or the value the rows hold; none may crash or hand
// over a wrong value as a right one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

constexpr int kRows = 4;

class HostileSequences : public ReadingFixture {
 public:
  std::string MakeNumbers() {
    const std::string& table =
        MakeTable(std::string("id int, big ") + Database().bigint + ", name " + Database().text10);
    for (int id = 1; id <= kRows; ++id)
      Bare("insert into " + table + " values (" + std::to_string(id) + ", " +
           std::to_string(id * 1000000007LL) + ", 'name" + std::to_string(id) + "')");
    return "select id, big, name from " + table + " order by id";
  }
};

int64_t BigOf(int row) {
  return row * 1000000007LL;
}

TEST_P(HostileSequences, TheSameBindingTwiceInOneArrayConvertsItsValueOnce) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  double big = 0;
  MadeBinding made = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  ASSERT_EQ(made.result, 0u);
  ASSERT_EQ(made.bound, 1u);
  int32_t id = 0;
  MadeBinding idBinding = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  std::vector<DbFieldBinding*> array = {made.binding.get(), idBinding.binding.get(), made.binding.get(),
                                        made.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  for (int row = 1; row <= kRows; ++row) {
    ASSERT_EQ(ReadRecordEx(rowset.get(), row == 1 ? DbReadDirection_First : DbReadDirection_Next, array,
                           nulls, types, kinds),
              0u);
    EXPECT_EQ(id, row);
    EXPECT_DOUBLE_EQ(big, static_cast<double>(BigOf(row)) * 100.0) << "row " << row;
    for (std::size_t entry : {0u, 2u, 3u}) {
      EXPECT_EQ(nulls[entry], 0u);
      EXPECT_EQ(types[entry], static_cast<uint32_t>(DbValueType_Double));
    }
    // Read again by value: still the same hundredfold.
    const Delivered again = ReadInto(rowset.get(), made.binding.get(), 0);
    EXPECT_EQ(again.result, 0u);
    EXPECT_DOUBLE_EQ(big, static_cast<double>(BigOf(row)) * 100.0)
        << "row " << row << " after a read by value";
  }
}

TEST_P(HostileSequences, AnArrayChangedBetweenRecordsGivesEachEntryItsOwnColumn) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  double big = 0;
  char16_t name[64] = {};
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t nameSize = fields[2]->nBytesInField;
  DbFreeFieldList(count, fields);
  ASSERT_LE(nameSize, sizeof name);
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  MadeBinding c = BindEx(rowset.get(), 3, name, nameSize, DbValueType_String);
  ASSERT_EQ(a.bound + b.bound + c.bound, 3u);
  // Arrays of one record each, over the same memory.
  std::vector<DbFieldBinding*> arrays[kRows] = {
      {a.binding.get(), b.binding.get(), c.binding.get()},
      {c.binding.get(), a.binding.get()},
      {b.binding.get()},
      {c.binding.get(), b.binding.get(), a.binding.get()},
  };
  std::vector<DbFieldBinding*> array;
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  for (int row = 1; row <= kRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    array = arrays[row - 1];
    std::memset(name, 0, sizeof name);
    id = -5;
    big = -5;
    ASSERT_EQ(ReadRecordEx(rowset.get(), row == 1 ? DbReadDirection_First : DbReadDirection_Next, array,
                           nulls, types, kinds),
              0u);
    for (std::size_t entry = 0; entry < array.size(); ++entry) {
      const uint32_t want = array[entry] == a.binding.get()   ? DbValueType_Int32
                            : array[entry] == b.binding.get() ? DbValueType_Double
                                                              : DbValueType_String;
      EXPECT_EQ(types[entry], want) << "entry " << entry;
      EXPECT_EQ(nulls[entry], 0u) << "entry " << entry;
    }
    // Direct bindings are filled by the fetch; a converted one where the array holds it.
    EXPECT_EQ(id, row);
    EXPECT_EQ(std::u16string(name), Utf16("name" + std::to_string(row)));
    if (std::find(array.begin(), array.end(), b.binding.get()) != array.end()) {
      EXPECT_DOUBLE_EQ(big, static_cast<double>(BigOf(row)) * 100.0);
    }
  }
}

// DbBindToFieldEx's *bound 1 says that each record's value goes into the host's buffer: so it does
// whichever of the two reading exports fetches the record.
TEST_P(HostileSequences, AConvertedBindingIsFilledByDbReadRecordToo) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  double big = 0;
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  ASSERT_EQ(a.bound + b.bound, 2u);
  for (int row = 1; row <= kRows; ++row) {
    big = -5;
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    EXPECT_EQ(id, row);
    EXPECT_DOUBLE_EQ(big, static_cast<double>(BigOf(row)) * 100.0) << "row " << row;
  }
}

// A column delivers into one buffer of the host's. Bound again into another, it moves there: the
// first buffer is written no more, and the first binding reads each record's value by value, also
// once the second binding is released. An integer is written by the fetch, a double converted.
TEST_P(HostileSequences, AColumnBoundAgainMovesToTheNewBufferAndTheFirstBindingReadsByValue) {
  const std::string sql = MakeNumbers();
  struct Case {
    uint32_t number;
    uint32_t type;
  };
  for (const Case c : {Case{1, DbValueType_Int32}, Case{2, DbValueType_Double}}) {
    SCOPED_TRACE("column " + std::to_string(c.number));
    query_testing::Rowset rowset = Open(sql);
    ASSERT_NE(rowset, nullptr);
    const bool integer = c.type == DbValueType_Int32;
    const uint32_t size = integer ? 4 : 8;
    alignas(8) std::byte first[8] = {};
    alignas(8) std::byte second[8] = {};
    MadeBinding one = BindEx(rowset.get(), c.number, first, size, c.type);
    MadeBinding two = BindEx(rowset.get(), c.number, second, size, c.type);
    ASSERT_EQ(one.result, 0u);
    ASSERT_EQ(two.result, 0u);
    ASSERT_EQ(one.bound + two.bound, 2u);
    // The value a buffer of the host's holds: an integer, or a double times 100.
    const auto held = [&](const std::byte* bytes) {
      if (integer) {
        int32_t number = 0;
        std::memcpy(&number, bytes, 4);
        return static_cast<double>(number);
      }
      double number = 0;
      std::memcpy(&number, bytes, 8);
      return number / 100;
    };
    std::vector<DbFieldBinding*> array = {one.binding.get(), two.binding.get()};
    std::vector<uint16_t> nulls;
    std::vector<uint32_t> types, kinds;
    for (int row = 1; row <= kRows; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      const double want = integer ? row : static_cast<double>(BigOf(row));
      if (row == 3) {
        two.binding.reset();
        array = {one.binding.get()};
      }
      if (row == 4) {
        ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
      } else {
        ASSERT_EQ(ReadRecordEx(rowset.get(), row == 1 ? DbReadDirection_First : DbReadDirection_Next, array,
                               nulls, types, kinds),
                  0u);
      }
      EXPECT_EQ(held(first), 0) << "the first binding's buffer";
      if (row < 3) {
        EXPECT_EQ(held(second), want) << "the second binding's buffer";
      }
      // By value through the first binding: the record's value in memory of the read.
      const Delivered value = ReadInto(rowset.get(), one.binding.get(), 0);
      ASSERT_EQ(value.result, 0u) << value.errors;
      EXPECT_EQ(value.kind, static_cast<uint32_t>(DbValueKind_DriverMemory));
      if (integer) {
        int32_t got = 0;
        std::memcpy(&got, value.bytes.data(), 4);
        EXPECT_EQ(got, row);
      } else {
        int64_t got = 0;
        std::memcpy(&got, value.bytes.data(), 8);
        EXPECT_EQ(got, BigOf(row));
      }
    }
  }
}

TEST_P(HostileSequences, BindingsAfterTheLastRecordAnswerEndOfData) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  query_testing::Binding early = query_testing::Bind(rowset.get(), 3);
  for (int row = 1; row <= kRows; ++row) ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
  ASSERT_EQ(query_testing::Fetch(rowset.get()), DbErr_EndOfData);
  int32_t id = 77;
  double big = 77;
  MadeBinding late = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding lateBig = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  std::vector<DbFieldBinding*> array = {late.binding.get(), lateBig.binding.get(), early.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), DbErr_EndOfData);
  for (DbFieldBinding* binding : array) {
    if (!binding) continue;
    const Delivered value = ReadInto(rowset.get(), binding, 8);
    EXPECT_EQ(value.result, DbErr_EndOfData) << "column " << binding->columnIndex + 1;
  }
  EXPECT_EQ(id, 77);
  EXPECT_EQ(big, 77);
}

TEST_P(HostileSequences, ABindingOfAnotherRowsetIsRefusedOrReadsThisRowsetsColumn) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset wide = Open(sql);
  query_testing::Rowset narrow = Open("select id from " + table_ + " order by id");
  ASSERT_NE(wide, nullptr);
  ASSERT_NE(narrow, nullptr);
  query_testing::Binding third = query_testing::Bind(wide.get(), 3);
  ASSERT_EQ(query_testing::Fetch(narrow.get()), 0u);
  // The wide rowset's third column is beyond the narrow one's single column.
  const Delivered value = ReadInto(narrow.get(), third.get(), 64);
  EXPECT_NE(value.result, 0u) << "a column the rowset does not have was read as type " << value.type;
  std::vector<DbFieldBinding*> array = {third.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  const DbResult record = ReadRecordEx(narrow.get(), DbReadDirection_Next, array, nulls, types, kinds);
  EXPECT_TRUE(record == DbErr_InvalidArgument || record == DbErr_FieldNotFound || record == DbErr_Unexpected)
      << "answered " << record;
}

TEST_P(HostileSequences, ReadsAfterTheLogoffAnswerElevenAndWriteNothing) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  double big = 0;
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  query_testing::Binding name = query_testing::Bind(rowset.get(), 3);
  std::vector<DbFieldBinding*> array = {a.binding.get(), b.binding.get(), name.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  session_->LogOff();
  id = 99;
  big = 99;
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), DbErr_Unexpected);
  for (DbFieldBinding* binding : array)
    EXPECT_EQ(ReadInto(rowset.get(), binding, 64).result, DbErr_Unexpected);
  EXPECT_EQ(id, 99);
  EXPECT_EQ(big, 99);
  MadeBinding late = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  EXPECT_NE(late.result, 0u);
}

TEST_P(HostileSequences, ColumnsBesideALongOneReadOutOfOrderAreRefusedOrRight) {
  const TestDatabase& database = Database();
  const std::string& table =
      MakeTable(std::string("id int, notes ") + database.longText + ", name " + database.text10);
  for (int id = 1; id <= 3; ++id)
    Bare("insert into " + table + " values (" + std::to_string(id) + ", 'note" + std::to_string(id) +
         "', 'name" + std::to_string(id) + "')");
  query_testing::Rowset rowset = Open("select id, notes, name from " + table + " order by id");
  ASSERT_NE(rowset, nullptr);
  std::vector<query_testing::Binding> bindings;
  for (uint32_t number = 1; number <= 3; ++number)
    bindings.push_back(query_testing::Bind(rowset.get(), number));
  const std::u16string expected[3] = {u"", u"note", u"name"};
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    for (std::size_t column : {2u, 1u, 0u, 2u, 1u}) {
      const Delivered value = ReadInto(rowset.get(), bindings[column].get(), 64);
      if (value.result != 0) continue;  // a refusal is a fair answer out of order
      // A long value leaves the null flag alone; a short one sets it.
      ASSERT_TRUE((column == 1 || value.isNull == 0) && !value.pointerNull)
          << "column " << column + 1 << " read with success as a NULL (isNull " << value.isNull << ", value "
          << (value.pointerNull ? "null" : "set") << ")";
      if (column == 0) {
        int32_t id = 0;
        std::memcpy(&id, value.bytes.data(), std::min<std::size_t>(4, value.bytes.size()));
        EXPECT_EQ(id, row) << "column 1";
      } else {
        EXPECT_EQ(HexOf(value.bytes),
                  HexOf(std::string(
                      reinterpret_cast<const char*>((expected[column] + Utf16(std::to_string(row))).data()),
                      (expected[column].size() + 1) * 2)))
            << "column " << column + 1;
      }
    }
  }
}

// Bindings outliving their rowset, converted and direct: freed after the close, the host's buffers
// untouched by it.
TEST_P(HostileSequences, BindingsFreedAfterTheCloseLeaveTheBuffersAlone) {
  const std::string sql = MakeNumbers();
  int32_t id = 0;
  double big = 0;
  MadeBinding a;
  MadeBinding b;
  query_testing::Binding name;
  {
    query_testing::Rowset rowset = Open(sql);
    ASSERT_NE(rowset, nullptr);
    a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
    b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
    name = query_testing::Bind(rowset.get(), 3);
    std::vector<DbFieldBinding*> array = {a.binding.get(), b.binding.get(), name.get()};
    std::vector<uint16_t> nulls;
    std::vector<uint32_t> types, kinds;
    ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  }
  id = 55;
  big = 55;
  b.binding.reset();
  name.reset();
  a.binding.reset();
  EXPECT_EQ(id, 55);
  EXPECT_EQ(big, 55);
}

// A host that frees its buffer once it has freed the binding: the later fetches must not write there.
// The buffers are heap blocks of their exact size, so that the sanitizer sees any write.
TEST_P(HostileSequences, ABufferReleasedWithItsBindingIsNeverWrittenAgain) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t nameSize = fields[2]->nBytesInField;
  DbFreeFieldList(count, fields);
  auto* id = new int32_t(0);
  auto* big = new double(0);
  auto* name = new char16_t[nameSize / 2];
  MadeBinding a = BindEx(rowset.get(), 1, id, sizeof *id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, big, sizeof *big, DbValueType_Double);
  MadeBinding c = BindEx(rowset.get(), 3, name, nameSize, DbValueType_String);
  ASSERT_EQ(a.bound + b.bound + c.bound, 3u);
  std::vector<DbFieldBinding*> array = {a.binding.get(), b.binding.get(), c.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  EXPECT_EQ(*id, 1);
  a.binding.reset();
  b.binding.reset();
  c.binding.reset();
  delete id;
  delete big;
  delete[] name;
  // Read on, by value through new bindings of the same columns and by records.
  query_testing::Binding again = query_testing::Bind(rowset.get(), 1);
  ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
  EXPECT_EQ(HexOf(ReadInto(rowset.get(), again.get(), 4).bytes), "02000000");
  std::vector<DbFieldBinding*> left = {again.get()};
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, left, nulls, types, kinds), 0u);
  EXPECT_EQ(HexOf(ReadInto(rowset.get(), again.get(), 4).bytes), "03000000");
}

// Requests for columns the result does not have.
TEST_P(HostileSequences, BindingsOfColumnsTheResultDoesNotHaveAnswer400) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  for (uint32_t number : {0u, 4u, 0xFFFFFFFFu}) {
    const DbFieldBindingRequest request = query_testing::ByNumber(number);
    DbFieldBinding* binding = nullptr;
    EXPECT_EQ(DbBindToField(rowset.get(), &request, &binding, nullptr), DbErr_FieldNotFound) << number;
    DbFreeFieldBinding(binding);
  }
  for (uint32_t occurrence : {1u, 0xFFFFFFFFu}) {
    const DbFieldBindingRequest request = query_testing::ByName(u"ID", occurrence);
    DbFieldBinding* binding = nullptr;
    EXPECT_EQ(DbBindToField(rowset.get(), &request, &binding, nullptr), DbErr_FieldNotFound) << occurrence;
    DbFreeFieldBinding(binding);
  }
  const DbFieldBindingRequest byName = query_testing::ByName(u"ID", 0);
  DbFieldBinding* binding = nullptr;
  EXPECT_EQ(DbBindToField(rowset.get(), &byName, &binding, nullptr), 0u);
  if (binding) {
    EXPECT_EQ(binding->columnIndex, 0u);
  }
  DbFreeFieldBinding(binding);
}

// A binding freed and another made for another column, which the allocator may place at the freed
// one's address, in the same array memory: the record is read for the new binding's column.
TEST_P(HostileSequences, ANewBindingAtAFreedOnesPlaceInTheSameArrayReadsItsOwnColumn) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  double big = -5;
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  std::vector<DbFieldBinding*> array = {a.binding.get(), b.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  EXPECT_EQ(types[1], static_cast<uint32_t>(DbValueType_Double));
  DbFieldBinding* const freed = b.binding.get();
  b.binding.reset();
  query_testing::Binding name = query_testing::Bind(rowset.get(), 3);
  array[1] = name.get();
  big = -5;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), 0u);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(big, -5) << "a freed binding's buffer was written; the new binding "
                     << (name.get() == freed ? "stands at the freed one's address" : "stands elsewhere");
  const Delivered value = ReadInto(rowset.get(), name.get(), 0);
  EXPECT_EQ(value.type, static_cast<uint32_t>(DbValueType_String));
  EXPECT_EQ(HexOf(value.bytes), HexOf(std::string("n\0a\0m\0e\0"
                                                  "2\0",
                                                  10)));
}

// Two rowsets of one logon read in turns, one record of each at a time, bound and by value: each
// keeps its own rows, also where the database runs one statement at a time on a connection.
TEST_P(HostileSequences, TwoRowsetsReadInTurnsKeepTheirOwnRows) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset first = Open(sql);
  query_testing::Rowset second = Open("select name, id from " + table_ + " order by id desc");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  int32_t firstId = 0;
  int32_t secondId = 0;
  MadeBinding a = BindEx(first.get(), 1, &firstId, sizeof firstId, DbValueType_Int32);
  MadeBinding b = BindEx(second.get(), 2, &secondId, sizeof secondId, DbValueType_Int32);
  query_testing::Binding firstName = query_testing::Bind(first.get(), 3);
  query_testing::Binding secondName = query_testing::Bind(second.get(), 1);
  std::vector<DbFieldBinding*> firstArray = {a.binding.get()};
  std::vector<DbFieldBinding*> secondArray = {b.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  const auto nameOf = [](int row) {
    const std::u16string name = Utf16("name" + std::to_string(row));
    return std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2);
  };
  for (int row = 1; row <= kRows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int32_t direction = row == 1 ? DbReadDirection_First : DbReadDirection_Next;
    ASSERT_EQ(ReadRecordEx(first.get(), direction, firstArray, nulls, types, kinds), 0u);
    ASSERT_EQ(ReadRecordEx(second.get(), direction, secondArray, nulls, types, kinds), 0u);
    EXPECT_EQ(ReadInto(second.get(), secondName.get(), 0).bytes, nameOf(kRows + 1 - row));
    EXPECT_EQ(ReadInto(first.get(), firstName.get(), 0).bytes, nameOf(row));
    EXPECT_EQ(firstId, row);
    EXPECT_EQ(secondId, kRows + 1 - row);
  }
  EXPECT_EQ(ReadRecordEx(second.get(), DbReadDirection_Next, secondArray, nulls, types, kinds),
            DbErr_EndOfData);
  EXPECT_EQ(ReadRecordEx(first.get(), DbReadDirection_Next, firstArray, nulls, types, kinds),
            DbErr_EndOfData);
}

// Null arrays and out pointers: refusals, never a crash.
TEST_P(HostileSequences, NullArraysAndOutPointersAreRefused) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  query_testing::Binding name = query_testing::Bind(rowset.get(), 3);
  DbFieldBinding* array[] = {a.binding.get(), name.get()};
  uint16_t nulls[2] = {7, 7};
  uint32_t types[2] = {7, 7};
  uint32_t kinds[2] = {7, 7};
  const DbReadOptions options{0, 1, 0};
  EXPECT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_First, nullptr, &options, nullptr, nullptr, nullptr,
                           2, nulls, types, kinds, nullptr),
            DbErr_InvalidArgument);
  EXPECT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_First, nullptr, &options, array, nullptr, nullptr, 2,
                           nullptr, nullptr, nullptr, nullptr),
            DbErr_InvalidArgument);
  void* value = nullptr;
  uint16_t isNull = 0;
  uint32_t type = 0;
  uint32_t kind = 0;
  EXPECT_EQ(DbReadRecordEx(rowset.get(), DbReadDirection_First, nullptr, &options, array, nullptr, nullptr, 2,
                           nulls, types, kinds, nullptr),
            0u);
  EXPECT_EQ(DbReadFieldValue(rowset.get(), name.get(), 0, 0, nullptr, 0, &isNull, &type, &kind, nullptr),
            DbErr_InvalidArgument);
  EXPECT_EQ(DbReadFieldValue(rowset.get(), name.get(), 0, 0, &value, 0, nullptr, nullptr, nullptr, nullptr),
            DbErr_InvalidArgument);
}

// A host that frees a binding and still passes it in the array: the read refuses the array without
// reading the freed record, and so does it for a binding released whose plan had been made.
TEST_P(HostileSequences, AFreedBindingStillInTheArrayIsRefusedUnread) {
  const std::string sql = MakeNumbers();
  query_testing::Rowset rowset = Open(sql);
  ASSERT_NE(rowset, nullptr);
  int32_t id = 0;
  double big = 0;
  MadeBinding a = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  MadeBinding b = BindEx(rowset.get(), 2, &big, sizeof big, DbValueType_Double);
  std::vector<DbFieldBinding*> array = {a.binding.get(), b.binding.get()};
  std::vector<uint16_t> nulls;
  std::vector<uint32_t> types, kinds;
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_First, array, nulls, types, kinds), 0u);
  b.binding.reset();
  std::string errors;
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds, &errors),
            DbErr_Unexpected);
  EXPECT_FALSE(errors.empty());
  a.binding.reset();
  EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), DbErr_Unexpected);
  // Each refused read passed over the record it fetched; a live binding reads on from there.
  MadeBinding again = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
  array = {again.binding.get()};
  ASSERT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), 0u);
  EXPECT_EQ(id, 4);
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, HostileSequences, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
