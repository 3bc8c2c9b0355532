// The host's option records cut short at every size: list options, table-info options, query
// options, qualifier paths and the start record are read only as far as their size reaches. Each
// lies on the heap at its own size, so that a read past its end is caught.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/records/short_records.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;
using ovdb::testing::CutShort;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};

// Gives each test a logged-on SQLite session and an existing table short_options, which the
// table-info test looks up by name.
class ShortOptionRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    // IF NOT EXISTS lets the test start even when an earlier run left the table behind.
    session_.Run(u"CREATE TABLE IF NOT EXISTS short_options (id integer)");
  }
  void TearDown() override { session_.Run(u"DROP TABLE IF EXISTS short_options"); }
  QuerySession session_{kSqlite};
};

// The members set here are non-zero, so they differ from a cleared record. The patterns are string
// literals, so the pointers stay good in each shortened copy.
DbTableListOptions WholeListOptions() {
  DbTableListOptions list{};
  list.size = sizeof list;
  list.includeTables = 1;
  list.includeViews = 1;
  list.includeProcedures = 1;
  list.maxObjects = 5;
  list.secondPattern = const_cast<DbChar*>(u"short%");
  list.firstPattern = const_cast<DbChar*>(u"%");
  return list;
}

TEST_F(ShortOptionRecords, ListOptions) {
  const DbTableListOptions list = WholeListOptions();
  // Runs from a record holding only its size up to the complete one. Sizes that end in the middle
  // of a member are included, among them those that leave only part of a pattern's pointer.
  for (uint32_t size = sizeof(uint32_t); size <= sizeof list; ++size) {
    SCOPED_TRACE("list options of " + std::to_string(size));
    const auto options = CutShort(list, size);
    DbTableQualifier** qualifiers = nullptr;
    uint32_t count = 0;
    // The result is not asserted, as a cut record may be refused. The call is evaluated before
    // count, so count is already the one it delivered, and an empty list is not released.
    if (DbFetchTableQualifiers(session_.server(), options.get(), nullptr, &qualifiers, &count, nullptr) ==
            0 &&
        count)
      DbFreeTableQualifiers(count, qualifiers);
    DbTableInfo** tables = nullptr;
    // Cleared again, so that the number of qualifiers cannot pass for a number of tables.
    count = 0;
    if (DbFetchTableList(session_.server(), options.get(), nullptr, 0, &tables, &count, nullptr) == 0 &&
        count)
      DbFreeTableList(&count, tables);
  }
}

// The reverse of the test above: the list options are whole here and the qualifier path is cut,
// again through both calls.
TEST_F(ShortOptionRecords, QualifierPaths) {
  const DbTableListOptions list = WholeListOptions();
  DbTableQualifier node{};
  node.size = sizeof node;
  node.name = const_cast<DbChar*>(u"main");
  for (uint32_t size = sizeof(uint32_t); size <= sizeof node; ++size) {
    SCOPED_TRACE("qualifier of " + std::to_string(size));
    const auto path = CutShort(node, size);
    DbTableQualifier** qualifiers = nullptr;
    uint32_t count = 0;
    if (DbFetchTableQualifiers(session_.server(), &list, path.get(), &qualifiers, &count, nullptr) == 0 &&
        count)
      DbFreeTableQualifiers(count, qualifiers);
    DbTableInfo** tables = nullptr;
    count = 0;
    if (DbFetchTableList(session_.server(), &list, path.get(), 0, &tables, &count, nullptr) == 0 && count)
      DbFreeTableList(&count, tables);
  }
}

TEST_F(ShortOptionRecords, TableInfoOptions) {
  DbTableInfoOptions info{};
  info.size = sizeof info;
  // All bits are set, so that no optional part of the table information is left unrequested once
  // the size covers this member.
  info.infoFlags = 0xFFFFFFFFu;
  info.lookupFlag = 1;
  for (uint32_t size = sizeof(uint32_t); size <= sizeof info; ++size) {
    SCOPED_TRACE("table-info options of " + std::to_string(size));
    const auto options = CutShort(info, size);
    DbTableInfo* table = nullptr;
    // Unlike the list calls, this one must succeed at each size: options that end early may ask
    // for less, but they are no error.
    EXPECT_EQ(DbFetchTableInfoEx(session_.server(), u"short_options", options.get(), &table, nullptr), 0u);
    DbFreeTableInfo(table);
  }
}

TEST_F(ShortOptionRecords, QueryOptions) {
  DbQuerySubOptions sub{};
  DbQueryOptions query{};
  query.size = sizeof query;
  query.maxRows = 1;
  // The sub-options lie outside the record being cut, so only the pointer to them is shortened.
  // Where the size ends inside that pointer, the bytes present are no usable address.
  query.subOptions = &sub;
  query.keepBigIntAsDouble = 1;
  for (uint32_t size = sizeof(uint32_t); size <= sizeof query; ++size) {
    SCOPED_TRACE("query options of " + std::to_string(size));
    const auto options = CutShort(query, size);
    DbRowsetHandle* rowset = nullptr;
    // The query yields two rows while maxRows asks for one, but only the success of the call is
    // checked, not the number of rows. The rowset is closed before the next size.
    EXPECT_EQ(DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, options.get(),
                             u"SELECT 1 UNION ALL SELECT 2", nullptr, &rowset, nullptr, nullptr),
              0u);
    DbCloseRowset(rowset, nullptr);
  }
}

// Needs no session and so stands outside the fixture. Start and end are paired within the loop, so
// that each size is read by a start of its own.
TEST(ShortStartRecord, IsReadAsFarAsItsSizeReaches) {
  DbInitInfo whole{};
  whole.size = sizeof whole;
  whole.hostMode = 1;
  whole.queryBuilderSearchPath = const_cast<DbChar*>(u"%NOWHERE%;x");
  for (uint32_t size = sizeof(uint32_t); size <= sizeof whole; ++size) {
    SCOPED_TRACE(size);
    const auto info = CutShort(whole, size);
    EXPECT_EQ(DbInitialize(info.get(), u"en"), 0u);
    EXPECT_EQ(DbTerminate(), 0u);
  }
}

// A value record cut short is read no further than its size: one without its kind is refused as
// no single value, one without its data is a value without data.
TEST_F(ShortOptionRecords, ValuesToWriteAsLiterals) {
  int32_t number = 42;
  const TypedValue whole{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &number};
  for (uint32_t size = sizeof(uint32_t); size <= sizeof whole; ++size) {
    SCOPED_TRACE("value of " + std::to_string(size));
    const auto value = CutShort(whole, size);
    // Both outputs begin as null on each turn, so the release calls at the end cannot be handed a
    // pointer from the previous size.
    DbChar* text = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult result = DbConvertValueToString(session_.server(), value.get(), 0, 0, 0, &text, &errors);
    // Three ranges are told apart. The whole record must convert, and one that ends before its
    // kind is complete must be refused; size 4 is such a one. Between them, where the type or the
    // data is cut, no result is demanded and the call only has to keep within the block.
    if (size == sizeof whole) {
      EXPECT_EQ(result, 0u);
    } else if (size < offsetof(TypedValue, kind) + sizeof whole.kind) {
      // A record too short to say its kind is no single value.
      EXPECT_EQ(result, static_cast<DbResult>(DbErr_NotSupported));
    }
    DbFreeString(text);
    DbFreeErrorInfo(errors);
  }
}

}  // namespace
}  // namespace ovdb::query_testing
