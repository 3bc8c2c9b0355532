// A table record shorter than the driver's own: the fields, parameters, indexes and keys of a table
// are fetched from what its size covers, and a field it lacks counts as absent. Each record lies on the heap
// at its own size, so that a read past its end is caught under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};

struct FreeBytes {
  void operator()(void* bytes) const { std::free(bytes); }
};

TEST(ShortTableRecords, AreReadAsFarAsTheirSizeReaches) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"CREATE TABLE IF NOT EXISTS short_records (id integer, name varchar(10))");
  DbTableInfo whole{};
  whole.name = const_cast<DbChar*>(u"short_records");
  whole.type = DbTableType_Table;
  whole.isTable = 1;
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbTableInfo); ++size) {
    SCOPED_TRACE(size);
    const std::unique_ptr<DbTableInfo, FreeBytes> table(static_cast<DbTableInfo*>(std::malloc(size)));
    std::memcpy(table.get(), &whole, size);
    std::memcpy(table.get(), &size, sizeof size);
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    const DbResult result =
        DbFetchTableFields(session.server(), table.get(), 0, nullptr, nullptr, &count, &fields, nullptr);
    const bool named = size >= offsetof(DbTableInfo, name) + sizeof whole.name;
    if (named) {
      EXPECT_EQ(result, 0u);
      EXPECT_EQ(count, 2u);
    } else {
      EXPECT_EQ(result, static_cast<DbResult>(DbErr_InvalidArgument));
    }
    DbFreeFieldList(count, fields);
    DbParameterInfo** parameters = nullptr;
    count = 0;
    DbFetchTableParameters(session.server(), table.get(), &count, &parameters, nullptr);
    DbFreeParametersList(count, parameters);
    DbIndexInfo** indexes = nullptr;
    count = 0;
    const DbResult indexesResult =
        DbFetchTableIndexes(session.server(), table.get(), &count, &indexes, nullptr);
    if (named) {
      EXPECT_EQ(indexesResult, 0u);
    }
    DbFreeIndexList(count, indexes);
    DbForeignKeyInfo** keys = nullptr;
    count = 0;
    const DbResult keysResult =
        DbGetForeignKeyInfo(session.server(), nullptr, table.get(), &count, &keys, nullptr);
    if (named) {
      EXPECT_EQ(keysResult, 0u);
    }
    DbFreeForeignKeyInfoList(count, keys);
  }
  session.Run(u"DROP TABLE short_records");
}

}  // namespace
}  // namespace ovdb::query_testing
