// Records read with one array of bindings, which the host changes between records: the values and
// their null flags and types follow the array as it stands at each record, whatever the records
// before it were read with.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};

// A column bound to a buffer of the host's: an integer and a text that the driver writes there, a
// double converted into it.
struct HostColumn {
  HostColumn(DbRowsetHandle* rowset, uint32_t number, uint32_t type, uint32_t size) : buffer(size) {
    Bind(rowset, number, type);
  }
  void Bind(DbRowsetHandle* rowset, uint32_t number, uint32_t type) {
    binding.reset();
    std::fill(buffer.begin(), buffer.end(), std::byte{0x5A});
    const DbFieldBindingRequest request =
        ByNumber(number, buffer.data(), static_cast<uint32_t>(buffer.size()), type);
    uint16_t bound = 0;
    DbFieldBinding* made = nullptr;
    EXPECT_EQ(DbBindToFieldEx(rowset, &request, &bound, &made, nullptr), 0u);
    EXPECT_EQ(bound, 1);
    binding.reset(made);
  }
  int32_t Integer() const {
    int32_t value = 0;
    std::memcpy(&value, buffer.data(), sizeof value);
    return value;
  }
  double Number() const {
    double value = 0;
    std::memcpy(&value, buffer.data(), sizeof value);
    return value;
  }
  std::u16string Text() const { return reinterpret_cast<const char16_t*>(buffer.data()); }

  std::vector<std::byte> buffer;
  Binding binding;
};

struct Record {
  DbResult result = DbErr_Unexpected;
  std::vector<uint16_t> nullFlags;
  std::vector<uint32_t> types;
};

Record Read(DbRowsetHandle* rowset, std::vector<DbFieldBinding*>& bindings) {
  const DbReadOptions options{0, 1, 0};
  Record record;
  record.nullFlags.assign(bindings.size(), 7);
  record.types.assign(bindings.size(), 777);
  std::vector<uint32_t> kinds(bindings.size(), 777);
  record.result = DbReadRecordEx(rowset, DbReadDirection_Next, nullptr, &options, bindings.data(), nullptr,
                                 nullptr, static_cast<uint32_t>(bindings.size()), record.nullFlags.data(),
                                 record.types.data(), kinds.data(), nullptr);
  return record;
}

TEST(RecordArray, FollowsTheHostsChangesBetweenRecords) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"DROP TABLE IF EXISTS record_array");
  session.Run(u"CREATE TABLE record_array (id integer, name varchar(10), amount double, price double)");
  session.Run(
      u"INSERT INTO record_array VALUES (1, 'one', 1.5, 10), (2, NULL, 2.5, 20), (3, 'three', 3.5, 30), "
      u"(4, 'four', 4.5, 40), (5, 'five', 5.5, 50), (6, 'six', 6.5, 60), (7, 'seven', 7.5, 70), (8, 'eight', "
      u"8.5, 80)");
  Rowset rowset = session.Open(u"SELECT id, name, amount, price FROM record_array ORDER BY id");
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 4u);
  const uint32_t textBytes = fields[1]->nBytesInField;
  DbFreeFieldList(count, fields);
  HostColumn id(rowset.get(), 1, DbValueType_Int32, sizeof(int32_t));
  HostColumn name(rowset.get(), 2, DbValueType_String, textBytes);
  HostColumn amount(rowset.get(), 3, DbValueType_Double, sizeof(double));
  // Read by value, which the record leaves alone.
  const Binding byValue = Bind(rowset.get(), 4);
  std::vector<DbFieldBinding*> bindings{id.binding.get(), name.binding.get(), amount.binding.get(),
                                        byValue.get()};
  const std::vector<uint32_t> inOrder{DbValueType_Int32, DbValueType_String, DbValueType_Double, 777};

  Record record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(id.Integer(), 1);
  EXPECT_EQ(name.Text(), u"one");
  EXPECT_EQ(amount.Number(), 150.0);
  EXPECT_EQ(record.types, inOrder);

  // The same array again: a NULL among the values.
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(record.nullFlags, (std::vector<uint16_t>{0, 1, 0, 7}));
  EXPECT_EQ(id.Integer(), 2);
  EXPECT_EQ(amount.Number(), 250.0);

  // The entries swapped in place: each flag and type stands where its binding stands now.
  std::swap(bindings[0], bindings[2]);
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(record.types,
            (std::vector<uint32_t>{DbValueType_Double, DbValueType_String, DbValueType_Int32, 777}));
  EXPECT_EQ(record.nullFlags, (std::vector<uint16_t>{0, 0, 0, 7}));
  EXPECT_EQ(id.Integer(), 3);
  EXPECT_EQ(name.Text(), u"three");
  EXPECT_EQ(amount.Number(), 350.0);
  std::swap(bindings[0], bindings[2]);

  // The text bound anew into another buffer: the new binding gets the value, and the buffer let go
  // keeps the one before.
  const std::vector<std::byte> before = name.buffer;
  HostColumn renamed(rowset.get(), 2, DbValueType_String, textBytes);
  bindings[1] = renamed.binding.get();
  name.binding.reset();
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(renamed.Text(), u"four");
  EXPECT_TRUE(name.buffer == before);
  EXPECT_EQ(record.types, inOrder);

  // A binding record that the host points at another column, which another binding gave a buffer
  // of the host's: that column is not this binding's to deliver, so its entries are left.
  bindings[0]->columnIndex = 2;
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(record.types, (std::vector<uint32_t>{777, DbValueType_String, DbValueType_Double, 777}));
  EXPECT_EQ(amount.Number(), 550.0);
  // The driver writes a column bound straight to the host's buffer at each fetch.
  EXPECT_EQ(id.Integer(), 5);
  bindings[0]->columnIndex = 0;

  // The column read by value bound to a buffer of the host's by a new binding, which takes the first
  // one's place in the array: the record now converts its value there.
  ASSERT_EQ(Read(rowset.get(), bindings).result, 0u);
  HostColumn price(rowset.get(), 4, DbValueType_Double, sizeof(double));
  bindings[3] = price.binding.get();
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(price.Number(), 7000.0);
  EXPECT_EQ(record.types[3], static_cast<uint32_t>(DbValueType_Double));
  EXPECT_EQ(record.nullFlags[3], 0);

  // A shorter array over the same memory converts only its own columns.
  bindings.resize(1);
  record = Read(rowset.get(), bindings);
  ASSERT_EQ(record.result, 0u);
  EXPECT_EQ(id.Integer(), 8);
  EXPECT_EQ(amount.Number(), 750.0);
  EXPECT_EQ(record.types, (std::vector<uint32_t>{DbValueType_Int32}));
}

}  // namespace
}  // namespace ovdb::query_testing

namespace ovdb::query_testing {
namespace {

// A field read by value on one record after another, while the host binds its column to a buffer of
// its own by another binding and lets go of it again: each read through the first binding delivers
// the record's value into the read's buffer, from wherever the column's binding of that record puts
// it.
TEST(RecordArray, AFieldReadFollowsItsColumnsBindingBetweenRecords) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"DROP TABLE IF EXISTS field_reads");
  session.Run(u"CREATE TABLE field_reads (id integer, amount double)");
  session.Run(u"INSERT INTO field_reads VALUES (1, 1.5), (2, 2.5), (3, 3.5)");
  Rowset rowset = session.Open(u"SELECT id, amount FROM field_reads ORDER BY id");
  ASSERT_TRUE(rowset);
  const Binding id = Bind(rowset.get(), 1);
  const Binding amount = Bind(rowset.get(), 2);

  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_TRUE(query_testing::Read(rowset.get(), id.get(), 16).bytes == BytesOf(int32_t{1}));
  EXPECT_TRUE(query_testing::Read(rowset.get(), amount.get(), 16).bytes == BytesOf(1.5));

  // The integer written straight into a buffer of the host's, the double converted into another,
  // each by a binding of its own: the bindings from before read them by value into the read's buffer.
  {
    HostColumn hostId(rowset.get(), 1, DbValueType_Int32, sizeof(int32_t));
    HostColumn hostAmount(rowset.get(), 2, DbValueType_Double, sizeof(double));
    ASSERT_EQ(Fetch(rowset.get()), 0u);
    const std::pair<const DbFieldBinding*, std::vector<std::byte>> reads[] = {{id.get(), BytesOf(int32_t{2})},
                                                                              {amount.get(), BytesOf(2.5)}};
    for (const auto& [binding, bytes] : reads) {
      std::vector<std::byte> read(16, std::byte{0x5A});
      void* value = read.data();
      uint16_t isNull = 7;
      uint32_t type = 777;
      uint32_t kind = 777;
      ASSERT_EQ(DbReadFieldValue(rowset.get(), binding, 0, 0, &value, 16, &isNull, &type, &kind, nullptr),
                0u);
      EXPECT_EQ(kind, static_cast<uint32_t>(DbValueKind_HostBuffer));
      EXPECT_EQ(isNull, 0);
      std::vector<std::byte> expected = bytes;
      expected.resize(16);
      EXPECT_TRUE(value == read.data() && read == expected) << binding->columnIndex;
    }
    EXPECT_EQ(hostId.Integer(), 2);
    EXPECT_EQ(hostAmount.Number(), 250.0);
  }

  // Both host buffers let go of: the double comes back into the read's buffer, and so does the
  // integer, once bound to a buffer of the driver's again.
  const Binding idAgain = Bind(rowset.get(), 1);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_TRUE(query_testing::Read(rowset.get(), idAgain.get(), 16).bytes == BytesOf(int32_t{3}));
  EXPECT_TRUE(query_testing::Read(rowset.get(), amount.get(), 16).bytes == BytesOf(3.5));
}

}  // namespace
}  // namespace ovdb::query_testing

namespace ovdb::query_testing {
namespace {

// The entries that a record read writes into the host's arrays, on the first record and on the
// records after it, which a plan reads: a value written straight into the host's buffer has its null
// flag and type and no kind, a converted one also its kind, a converted NULL only its null flag, and
// a column read by value nothing at all.
TEST(RecordArray, WritesTheEntriesOfTheColumnsItDeliversAndNoOthers) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"DROP TABLE IF EXISTS record_entries");
  session.Run(u"CREATE TABLE record_entries (id integer, name varchar(10), amount double, price double)");
  session.Run(
      u"INSERT INTO record_entries VALUES (1, 'one', 1.5, 10), (NULL, NULL, NULL, 20), (3, 'three', 3.5, "
      u"30)");
  Rowset rowset = session.Open(u"SELECT id, name, amount, price FROM record_entries ORDER BY price");
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  const uint32_t textBytes = fields[1]->nBytesInField;
  DbFreeFieldList(count, fields);
  HostColumn id(rowset.get(), 1, DbValueType_Int32, sizeof(int32_t));
  HostColumn name(rowset.get(), 2, DbValueType_String, textBytes);
  HostColumn amount(rowset.get(), 3, DbValueType_Double, sizeof(double));
  const Binding price = Bind(rowset.get(), 4);
  std::vector<DbFieldBinding*> bindings{id.binding.get(), name.binding.get(), amount.binding.get(),
                                        price.get()};

  constexpr uint32_t kLeft = 777;
  constexpr uint32_t kHost = DbValueKind_HostBuffer;
  struct Entries {
    std::vector<uint16_t> nullFlags;
    std::vector<uint32_t> types;
    std::vector<uint32_t> kinds;
  };
  const Entries expected[] = {
      {{0, 0, 0, 7},
       {DbValueType_Int32, DbValueType_String, DbValueType_Double, kLeft},
       {kLeft, kLeft, kHost, kLeft}},
      {{1, 1, 1, 7}, {DbValueType_Int32, DbValueType_String, kLeft, kLeft}, {kLeft, kLeft, kLeft, kLeft}},
      {{0, 0, 0, 7},
       {DbValueType_Int32, DbValueType_String, DbValueType_Double, kLeft},
       {kLeft, kLeft, kHost, kLeft}},
  };
  for (const Entries& record : expected) {
    SCOPED_TRACE(&record - expected);
    Entries read{std::vector<uint16_t>(4, 7), std::vector<uint32_t>(4, kLeft),
                 std::vector<uint32_t>(4, kLeft)};
    const DbReadOptions options{0, 1, 0};
    ASSERT_EQ(
        DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings.data(), nullptr,
                       nullptr, 4, read.nullFlags.data(), read.types.data(), read.kinds.data(), nullptr),
        0u);
    EXPECT_EQ(read.nullFlags, record.nullFlags);
    EXPECT_EQ(read.types, record.types);
    EXPECT_EQ(read.kinds, record.kinds);
  }
  EXPECT_EQ(id.Integer(), 3);
  EXPECT_EQ(name.Text(), u"three");
  EXPECT_EQ(amount.Number(), 350.0);
}

}  // namespace
}  // namespace ovdb::query_testing

namespace ovdb::query_testing {
namespace {

// A column bound both to a buffer of the host's and to one of the driver's, in either order, by two
// bindings: every record's value reaches the host's buffer while that binding lasts, and the driver's
// once it is released.
TEST(RecordArray, AColumnBoundTwiceReadsEachRecordWhicheverBindingCameFirst) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"DROP TABLE IF EXISTS bound_twice");
  session.Run(u"CREATE TABLE bound_twice (id integer)");
  session.Run(u"INSERT INTO bound_twice VALUES (1), (2), (3)");
  for (const bool hostFirst : {false, true}) {
    SCOPED_TRACE(hostFirst ? "the host's buffer first" : "the driver's buffer first");
    Rowset rowset = session.Open(u"SELECT id FROM bound_twice ORDER BY id");
    ASSERT_TRUE(rowset);
    Binding own;
    if (!hostFirst) own = Bind(rowset.get(), 1);
    auto host = std::make_unique<HostColumn>(rowset.get(), 1, DbValueType_Int32, sizeof(int32_t));
    if (hostFirst) own = Bind(rowset.get(), 1);
    std::vector<DbFieldBinding*> bindings{host->binding.get()};
    for (int32_t id = 1; id <= 2; ++id) {
      ASSERT_EQ(Read(rowset.get(), bindings).result, 0u);
      EXPECT_EQ(host->Integer(), id);
      const ReadValue value = query_testing::Read(rowset.get(), own.get(), 16);
      EXPECT_EQ(value.result, 0u);
      EXPECT_EQ(value.kind, static_cast<uint32_t>(DbValueKind_HostBuffer));
      EXPECT_EQ(host->Integer(), id);
    }
    host.reset();
    ASSERT_EQ(Fetch(rowset.get()), 0u);
    EXPECT_TRUE(query_testing::Read(rowset.get(), own.get(), 16).bytes == BytesOf(int32_t{3}));
  }
}

}  // namespace
}  // namespace ovdb::query_testing

namespace ovdb::query_testing {
namespace {

// A binding record of the host's own that says its column is not bound, on a column that is: the
// read takes the value that the fetch wrote, and leaves the buffer that the driver writes the next
// records into where it is.
TEST(RecordArray, ABindingThatCallsABoundColumnUnboundReadsWhatTheFetchWrote) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"DROP TABLE IF EXISTS unbound_record");
  session.Run(u"CREATE TABLE unbound_record (name varchar(10))");
  session.Run(u"INSERT INTO unbound_record VALUES ('one'), ('two'), ('three')");
  Rowset rowset = session.Open(u"SELECT name FROM unbound_record");
  ASSERT_TRUE(rowset);
  const Binding own = Bind(rowset.get(), 1);
  const DbFieldBinding unbound{0, 0};
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_TRUE(query_testing::Read(rowset.get(), &unbound, 64).bytes == TextBytes(u"one"));
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_TRUE(query_testing::Read(rowset.get(), own.get(), 64).bytes == TextBytes(u"two"));
  EXPECT_TRUE(query_testing::Read(rowset.get(), &unbound, 64).bytes == TextBytes(u"two"));
}

}  // namespace
}  // namespace ovdb::query_testing
