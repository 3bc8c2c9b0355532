// The rowset exports around the values: failures of the SQL, describing, finding a column to bind,
// the directions of reading and the end of the rows, and a host buffer too small for a value.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};
const DatabaseProfile kPostgres{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr};
const DatabaseProfile kMariaDb{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr};

class RowsetExportsTest : public ::testing::TestWithParam<const DatabaseProfile*> {
 protected:
  RowsetExportsTest() : session_(*GetParam()) {}
  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }
  QuerySession session_;
};

TEST_P(RowsetExportsTest, BadSqlAnswers303WithTheServersMessageAndTheConnectionStaysUsable) {
  DbRowsetHandle* rowset = nullptr;
  Errors errors;
  const std::u16string bad = u"SELECT FROM WHERE nothing_here";
  EXPECT_EQ(DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, nullptr, bad.c_str(), nullptr,
                           &rowset, nullptr, &errors.head),
            static_cast<DbResult>(DbErr_ExecuteFailed));
  EXPECT_EQ(rowset, nullptr);
  ASSERT_NE(errors.head, nullptr);
  EXPECT_EQ(errors.head->code, static_cast<uint32_t>(DbErr_ExecuteFailed));
  // The SQLSTATE, a colon and the server's own words.
  const std::u16string text = errors.Text();
  EXPECT_NE(text.find(u':'), std::u16string::npos) << ToUtf8(text);
  EXPECT_GT(text.size(), 8u) << ToUtf8(text);

  Rowset good = session_.Open(u"SELECT 42");
  ASSERT_TRUE(good);
  Binding binding = Bind(good.get(), 1);
  ASSERT_EQ(Fetch(good.get()), 0u);
  const ReadValue value = Read(good.get(), binding.get(), 0);
  EXPECT_EQ(value.result, 0u);
  EXPECT_EQ(value.isNull, 0);
}

TEST_P(RowsetExportsTest, DescribesTheResultsColumns) {
  Rowset rowset = session_.Open(u"SELECT 1 AS first_one, CAST('abc' AS varchar(10)) AS second_one");
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 2u);
  EXPECT_EQ(std::u16string(fields[0]->name), u"first_one");
  EXPECT_EQ(std::u16string(fields[1]->name), u"second_one");
  EXPECT_EQ(fields[1]->type, static_cast<uint32_t>(DbValueType_String));
  EXPECT_EQ(DbFreeFieldList(count, fields), 0u);
}

TEST_P(RowsetExportsTest, BindsByNameAndOccurrenceAndRefusesWhatTheResultLacks) {
  Rowset rowset = session_.Open(u"SELECT 1 AS ID, 2 AS id");
  ASSERT_TRUE(rowset);
  struct Case {
    DbFieldBindingRequest request;
    DbResult result;
    uint32_t columnIndex;
  };
  const Case cases[] = {
      {ByName(u"Id", 0), DbErr_NoError, 0},
      {ByName(u"id", 1), DbErr_NoError, 1},
      {ByName(u"id", 2), DbErr_FieldNotFound, 0},
      {ByName(u"none", 0), DbErr_FieldNotFound, 0},
      {ByNumber(2), DbErr_NoError, 1},
      {ByNumber(0), DbErr_FieldNotFound, 0},
      {ByNumber(3), DbErr_FieldNotFound, 0},
  };
  for (const Case& c : cases) {
    DbFieldBinding* made = nullptr;
    EXPECT_EQ(DbBindToField(rowset.get(), &c.request, &made, nullptr), c.result);
    // The host holds a binding whatever the answer.
    ASSERT_NE(made, nullptr);
    Binding binding(made);
    EXPECT_EQ(made->columnIndex, c.columnIndex);
    EXPECT_EQ(made->bound, c.result == DbErr_NoError ? 1u : 0u);
  }
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  const DbFieldBinding second{1, 0};
  const ReadValue value = Read(rowset.get(), &second, 0);
  ASSERT_EQ(value.result, 0u);
  EXPECT_TRUE(value.bytes == BytesOf(int32_t{2}) || value.bytes == BytesOf(int64_t{2}) ||
              value.bytes == TextBytes(u"2"));
}

TEST_P(RowsetExportsTest, ReadsForwardInTheDirectionsItKnows) {
  Rowset rowset = session_.Open(u"SELECT 1 UNION ALL SELECT 2");
  ASSERT_TRUE(rowset);
  const DbReadOptions refuse{0, 0, 0};
  const DbReadOptions fetch{0, 1, 0};
  struct Case {
    const DbReadOptions* options;
    int32_t direction;
    DbResult result;
  };
  const Case cases[] = {
      {&refuse, DbReadDirection_First, DbErr_FetchFailed},
      {&fetch, 0, DbErr_Unexpected},
      {&fetch, 6, DbErr_Unexpected},
      {&fetch, 4, DbErr_NotSupported},
      {nullptr, DbReadDirection_Next, DbErr_InvalidArgument},
      {&fetch, DbReadDirection_First, DbErr_NoError},
      {&fetch, DbReadDirection_Next, DbErr_NoError},
      {&fetch, DbReadDirection_Next, DbErr_EndOfData},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    EXPECT_EQ(DbReadRecord(rowset.get(), c.direction, nullptr, c.options, nullptr), c.result);
  }
  uint32_t records = 9;
  EXPECT_EQ(DbGetNRecords(rowset.get(), 0, &records), 0u);
  EXPECT_EQ(records, 0u);
}

TEST_P(RowsetExportsTest, ABufferSmallerThanTheValueIsReplacedByOneOfTheDrivers) {
  Rowset rowset = session_.Open(u"SELECT 'a longer text than fits'");
  ASSERT_TRUE(rowset);
  Binding binding = Bind(rowset.get(), 1);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  char16_t small[2] = {u'?', u'?'};
  void* value = small;
  uint16_t isNull = 7;
  uint32_t type = 0;
  uint32_t kind = 7;
  ASSERT_EQ(DbReadFieldValue(rowset.get(), binding.get(), 0, 0, &value, sizeof small, &isNull, &type, &kind,
                             nullptr),
            0u);
  EXPECT_EQ(kind, static_cast<uint32_t>(DbValueKind_DriverMemory));
  ASSERT_NE(value, static_cast<void*>(small));
  EXPECT_EQ(std::u16string(static_cast<const char16_t*>(value)), u"a longer text than fits");
  EXPECT_EQ(small[0], u'?');
  EXPECT_EQ(DbFreeFieldValue(value), 0u);
}

// A statement that yields no result with columns, such as a setting or a procedure that returns
// no rows, has no fields: the answer is that of a missing field, with a text that says why, as
// describing the same call through the catalog answers; binding a column of it answers alike.
TEST_P(RowsetExportsTest, AStatementWithoutAResultHasNoFields) {
  const std::string name = GetParam()->name;
  std::u16string statement = u"CREATE TEMP TABLE IF NOT EXISTS no_rows_here (a integer)";
  if (name == "PostgreSQL") statement = u"set search_path to public";
  if (name == "MariaDB") {
    session_.Run(u"DROP PROCEDURE IF EXISTS no_rows_here");
    session_.Run(u"CREATE PROCEDURE no_rows_here() SET @no_rows_here = 1");
    statement = u"CALL no_rows_here()";
  }
  Rowset rowset = session_.Open(statement);
  ASSERT_TRUE(rowset);
  uint32_t count = 7;
  DbFieldInfo** fields = nullptr;
  Errors errors;
  EXPECT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, &errors.head),
            static_cast<DbResult>(DbErr_FieldNotFound));
  EXPECT_EQ(fields, nullptr);
  ASSERT_NE(errors.head, nullptr);
  EXPECT_EQ(errors.head->code, static_cast<uint32_t>(DbErr_FieldNotFound));
  EXPECT_EQ(errors.Text(), u"The statement returned no result with columns.");

  DbFieldBinding* binding = nullptr;
  Errors bindErrors;
  const DbFieldBindingRequest request = ByNumber(1);
  EXPECT_EQ(DbBindToField(rowset.get(), &request, &binding, &bindErrors.head),
            static_cast<DbResult>(DbErr_FieldNotFound));
  EXPECT_EQ(bindErrors.Text(), u"The statement returned no result with columns.");
  DbFreeFieldBinding(binding);
  rowset.reset();
  if (name == "MariaDB") session_.Run(u"DROP PROCEDURE IF EXISTS no_rows_here");
}

// A binding that the host releases lets go of the host's buffer: later records are not written
// there, into memory the host may have freed, while a column still bound by another binding of the
// host's keeps its buffer.
TEST_P(RowsetExportsTest, AReleasedBindingLeavesTheHostsBufferAlone) {
  Rowset rowset = session_.Open(u"SELECT 1 AS n, 2 AS m UNION ALL SELECT 3, 4");
  ASSERT_TRUE(rowset);
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
  ASSERT_EQ(count, 2u);
  // The first column alone, then twice to one buffer, each binding with the column's own type and size.
  std::vector<std::byte> released(fields[0]->nBytesInField);
  std::vector<std::byte> shared(fields[1]->nBytesInField);
  const DbFieldBindingRequest requests[] = {
      ByNumber(1, released.data(), fields[0]->nBytesInField, fields[0]->type),
      ByNumber(2, shared.data(), fields[1]->nBytesInField, fields[1]->type),
      ByNumber(2, shared.data(), fields[1]->nBytesInField, fields[1]->type),
  };
  DbFreeFieldList(count, fields);
  std::vector<Binding> bindings;
  for (const DbFieldBindingRequest& request : requests) {
    uint16_t bound = 0;
    DbFieldBinding* made = nullptr;
    ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
    bindings.emplace_back(made);
    ASSERT_EQ(bound, 1u);
  }
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  const std::vector<std::byte> first = released;
  const std::vector<std::byte> sharedFirst = shared;
  bindings[0].reset();
  bindings[1].reset();
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_EQ(released, first);
  EXPECT_NE(shared, sharedFirst);
  // The last binding outlives its rowset, as the host may release it after the close.
  rowset.reset();
  bindings.clear();
}

// A host that gives up a session after an error logs off first and closes its rowsets afterwards:
// the logoff closes their statements, and what is left of each rowset is released without a call
// to the connection that has gone. A rowset read before its close says that it has no statement.
TEST_P(RowsetExportsTest, RowsetsClosedAfterTheirLogoffAreReleased) {
  Rowset reading = session_.Open(u"SELECT 1 UNION ALL SELECT 2");
  ASSERT_TRUE(reading);
  Binding binding = Bind(reading.get(), 1);
  ASSERT_EQ(Fetch(reading.get()), 0u);
  // Opened while the first still has rows, so that it runs on a clone where the driver needs one.
  Rowset second = session_.Open(u"SELECT 3");
  ASSERT_TRUE(second);
  session_.LogOff();
  EXPECT_EQ(Fetch(reading.get()), static_cast<DbResult>(DbErr_Unexpected));
  EXPECT_EQ(Read(reading.get(), binding.get(), 0).result, static_cast<DbResult>(DbErr_Unexpected));
  EXPECT_EQ(DbCloseRowset(second.release(), nullptr), 0u);
  EXPECT_EQ(DbCloseRowset(reading.release(), nullptr), 0u);
}

TEST_P(RowsetExportsTest, RefusesMissingArguments) {
  EXPECT_EQ(DbExecuteQuery(nullptr, 0, nullptr, nullptr, u"SELECT 1", nullptr, nullptr, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbCancelQuery(nullptr, nullptr, nullptr), static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbCloseRowset(nullptr, nullptr), 0u);
  EXPECT_EQ(DbFreeFieldList(3, nullptr), 0u);
  EXPECT_EQ(DbFreeFieldBinding(nullptr), 0u);
  DbFieldBinding* binding = nullptr;
  const DbFieldBindingRequest request = ByNumber(1);
  EXPECT_EQ(DbBindToField(nullptr, &request, &binding, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(binding, nullptr);
  // Without the bound flag's address the binding argument still comes back null, never as it went in.
  DbFieldBinding stale{};
  binding = &stale;
  EXPECT_EQ(DbBindToFieldEx(nullptr, &request, nullptr, &binding, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(binding, nullptr);
}

std::string ProfileName(const ::testing::TestParamInfo<const DatabaseProfile*>& info) {
  return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, RowsetExportsTest, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         ProfileName);

}  // namespace
}  // namespace ovdb::query_testing
