// Host records shorter than the driver's own: the fields, parameters, indexes and keys of a table are
// fetched, a query is built and run, and an expression is typed from what each record's size covers,
// and a field it lacks counts as absent. Each record lies on the heap at its own size, so that a read
// or write past its end is caught under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/query/query_session.h"
#include "tests/records/short_records.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};

using ovdb::testing::CutShort;
using ovdb::testing::FreeBytes;
using ovdb::testing::ShortRecord;

// Each byte size from 4 up to the full DbTableInfo is tried, so most cuts fall inside a field and
// not between two. The expected answers turn on one thing alone, whether the record still covers
// the whole name pointer.
TEST(ShortTableRecords, AreReadAsFarAsTheirSizeReaches) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"CREATE TABLE IF NOT EXISTS short_records (id integer, name varchar(10))");
  // This is only the pattern to copy from. Its own size stays 0, because each shortened copy is
  // given a size of its own below.
  DbTableInfo whole{};
  whole.name = const_cast<DbChar*>(u"short_records");
  whole.type = DbTableType_Table;
  whole.isTable = 1;
  // Four bytes is the least a record can have, since the driver must be able to read the size
  // itself before it can judge anything else.
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbTableInfo); ++size) {
    SCOPED_TRACE(size);
    // The pointer is typed as a full DbTableInfo though the block behind it holds only size bytes,
    // so the test fills it with memcpy and must not read or assign through it as a whole record.
    const std::unique_ptr<DbTableInfo, FreeBytes> table(static_cast<DbTableInfo*>(std::malloc(size)));
    std::memcpy(table.get(), &whole, size);
    // This must follow the copy above, which puts the pattern's size of 0 into the first four
    // bytes. In the other order the record would claim to be empty.
    std::memcpy(table.get(), &size, sizeof size);
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    const DbResult result =
        DbFetchTableFields(session.server(), table.get(), 0, nullptr, nullptr, &count, &fields, nullptr);
    // A pointer that is covered in part counts as absent. If name lay at offset 8 and took 8
    // bytes, a size of 15 would still be unnamed and 16 would be the first named one.
    const bool named = size >= offsetof(DbTableInfo, name) + sizeof whole.name;
    if (named) {
      EXPECT_EQ(result, 0u);
      // The table created above has two columns, id and name.
      EXPECT_EQ(count, 2u);
    } else {
      EXPECT_EQ(result, static_cast<DbResult>(DbErr_InvalidArgument));
    }
    // The list is released whatever the answer was. That works because count and fields start at 0
    // and null before the call, so a refusal that leaves them alone releases an empty list.
    DbFreeFieldList(count, fields);
    DbParameterInfo** parameters = nullptr;
    // One count serves all four calls, so it goes back to 0 before each; otherwise a refused call
    // could leave the previous list's length beside a null pointer.
    count = 0;
    // No answer is expected of this call at any size; it is made for the reads of the short record
    // that it causes.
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

// SELECT t.id, t.name FROM short_records t WHERE t.id > 1 ORDER BY t.name, with the table in a join
// tree of one node and a parameter beside it, as a host describes it; every record at full size.
class HostQuery {
 public:
  // The records point at one another within this object, so the constructor fills them first and
  // then lets the three Use methods set the links that a case may later redirect to a shortened
  // copy.
  HostQuery() {
    table_.size = sizeof table_;
    // The records take non-const text, hence the casts. The literals must not be written through
    // these pointers.
    table_.name = const_cast<DbChar*>(u"short_records");
    table_.alias = const_cast<DbChar*>(u"t");
    table_.type = DbTableType_Table;
    table_.isTable = 1;
    // Each column has two records, one for the select list and one for the condition or the sort,
    // so that these uses can be given separate shortened copies.
    for (DbFieldInfo* field : {&id_, &name_, &compared_, &sorted_}) {
      field->size = sizeof(DbFieldInfo);
      field->fieldKind = DbFieldKind_Column;
      field->type = DbValueType_Unset;
    }
    id_.name = compared_.name = const_cast<DbChar*>(u"id");
    name_.name = sorted_.name = const_cast<DbChar*>(u"name");
    join_.operatorType = DbJoin_Table;
    condition_.kind = DbCondition_Greater;
    condition_.leaf = &leaf_;
    leaf_.value = &bound_;
    sort_.Ascending = 1;
    sorts_[0] = &sort_;
    // No condition refers to p, so its value of 5 has no part in which rows match.
    parameter_.size = sizeof parameter_;
    parameter_.name = const_cast<DbChar*>(u"p");
    parameter_.direction = DbParameterDirection_Input;
    parameter_.dataType = DbValueType_Int32;
    parameterValues_[0] = &parameterValue_;
    query_.size = sizeof query_;
    query_.nTables = 1;
    query_.tables = tables_;
    query_.nRequiredFields = 2;
    query_.requiredFields = fields_;
    query_.joinTreeRoot = &join_;
    query_.conditionTree1 = &condition_;
    query_.nSortFields = 1;
    query_.sortFields = sorts_;
    query_.nParameters = 1;
    query_.parameters = parameters_;
    query_.parameterValues = parameterValues_;
    UseTable(&table_);
    UseFields(&id_, &compared_, &sorted_);
    UseParameter(&parameter_);
  }
  // A copy would still point into the records of the object it was made from, and would dangle
  // once that object is gone.
  HostQuery(const HostQuery&) = delete;
  HostQuery& operator=(const HostQuery&) = delete;

  const DbQueryDefinition& query() const { return query_; }
  const DbTableInfo& table() const { return table_; }
  const DbFieldInfo& field() const { return id_; }
  const DbFieldInfo& compared() const { return compared_; }
  const DbFieldInfo& sorted() const { return sorted_; }
  const DbParameterInfo& parameter() const { return parameter_; }

  // Every place that names the table names this one.
  void UseTable(DbTableInfo* table) {
    tables_[0] = join_.table = table;
    // Only the four records held here are changed. A field record handed in through UseFields
    // keeps whatever table pointer it already has.
    for (DbFieldInfo* field : {&id_, &name_, &compared_, &sorted_}) field->table = table;
  }
  // The first required field, the condition's field and the sort field.
  void UseFields(DbFieldInfo* required, DbFieldInfo* compared, DbFieldInfo* sorted) {
    fields_[0] = required;
    // The second column is always the full record, so a shortened field stands beside a whole one
    // in the same select list.
    fields_[1] = &name_;
    leaf_.field = compared;
    sort_.field = sorted;
  }
  void UseParameter(DbParameterInfo* parameter) { parameters_[0] = parameter; }

 private:
  DbTableInfo table_{};
  DbTableInfo* tables_[1] = {};
  DbFieldInfo id_{}, name_{}, compared_{}, sorted_{};
  DbFieldInfo* fields_[2] = {};
  JoinTreeNode join_{};
  // The typed value below holds only the address of this number, so the number has to live as long
  // as the query does.
  int32_t one_ = 1;
  TypedValue bound_{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &one_};
  DbConditionLeaf leaf_{};
  DbConditionNode condition_{};
  DbSortField sort_{};
  DbSortField* sorts_[1] = {};
  DbParameterInfo parameter_{};
  DbParameterInfo* parameters_[1] = {};
  int32_t five_ = 5;
  TypedValue parameterValue_{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &five_};
  TypedValue* parameterValues_[1] = {};
  DbQueryDefinition query_{};
};

// The built statement, and the number of rows it reads when it runs from the same definition.
struct BuiltQuery {
  DbResult result = DbErr_Unexpected;
  std::u16string text;
  // Empty means that the statement was not built or did not run, which differs from 0, a run that
  // found no rows.
  std::optional<int> rows;
};

// A refused build returns the result alone, a failed run adds the text, and a successful run adds
// the row count. The result is always that of the build, so a failed run shows only in the empty
// rows.
BuiltQuery BuildAndRun(DbServerHandle* server, const DbQueryDefinition* query) {
  BuiltQuery built;
  DbQueryOptions options{};
  options.size = sizeof options;
  DbChar* text = nullptr;
  Errors errors;
  built.result = DbBuildCommand(server, query, &options, 0, &text, &errors.head);
  if (built.result != DbErr_NoError) return built;
  built.text = text;
  DbRowsetHandle* handle = nullptr;
  Errors executed;
  const DbResult result =
      DbExecuteQuery(server, 0, query, nullptr, text, nullptr, &handle, nullptr, &executed.head);
  // The driver's text can go here because the statement has been executed and built.text holds its
  // own copy.
  DbFreeString(text);
  const Rowset rowset(handle);
  if (result != DbErr_NoError) return built;
  int rows = 0;
  while (Fetch(rowset.get()) == 0) ++rows;
  built.rows = rows;
  return built;
}

// What the expression's field receives.
struct ExpressionType {
  DbResult result = DbErr_Unexpected;
  uint32_t type = 0;
  uint32_t nBytesInField = 0;
};

// The field is both input and output: the server's answer is written into the record and then read
// back from it.
ExpressionType TypeOf(DbServerHandle* server, DbFieldInfo* field, const DbTableInfo* table) {
  const DbTableInfo* const tables[] = {table};
  ExpressionType answer;
  answer.result = DbParseExpressionOnServer(server, field, 1, tables, nullptr);
  const uint32_t size = field->size;
  // The test has to respect the size as well, or it would itself read past the end of a short
  // record. What the record does not cover stays 0 in the answer.
  if (size >= offsetof(DbFieldInfo, type) + sizeof field->type) answer.type = field->type;
  if (size >= offsetof(DbFieldInfo, nBytesInField) + sizeof field->nBytesInField)
    answer.nBytesInField = field->nBytesInField;
  return answer;
}

// The record of the query that a case cuts short; the others stay whole.
enum class ShortKind { Definition, Table, Field, Parameter };
struct ShortCase {
  const char* name;
  ShortKind kind;
  uint32_t fullSize;
};
const ShortCase kShortCases[] = {
    {"query definition", ShortKind::Definition, sizeof(DbQueryDefinition)},
    {"table", ShortKind::Table, sizeof(DbTableInfo)},
    {"field", ShortKind::Field, sizeof(DbFieldInfo)},
    {"parameter", ShortKind::Parameter, sizeof(DbParameterInfo)},
};

TEST(ShortQueryRecords, AreReadAndWrittenOnlyAsFarAsTheirSizeReaches) {
  QuerySession session(kSqlite);
  ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
  session.Run(u"CREATE TABLE IF NOT EXISTS short_records (id integer, name varchar(10))");
  // An assertion that fails further down returns before the table is dropped, so rows of an
  // earlier run may still be here and would change the count.
  session.Run(u"DELETE FROM short_records");
  session.Run(u"INSERT INTO short_records VALUES (1, 'a'), (2, 'b'), (3, 'c')");

  const HostQuery whole;
  const BuiltQuery expected = BuildAndRun(session.server(), &whole.query());
  ASSERT_EQ(expected.result, 0u);
  // Of the ids 1, 2 and 3, the condition t.id > 1 leaves 2 and 3. An empty count fails here too,
  // so this also shows that the statement ran.
  ASSERT_EQ(expected.rows, 2);
  // The copy keeps its pointer to the table record inside whole, which therefore has to outlive
  // it.
  DbFieldInfo wholeExpression = whole.field();
  wholeExpression.expression = const_cast<DbChar*>(u"t.id + 1");
  const ExpressionType expectedType = TypeOf(session.server(), &wholeExpression, &whole.table());
  ASSERT_EQ(expectedType.result, 0u);

  for (const ShortCase& shortCase : kShortCases) {
    for (uint32_t size = sizeof(uint32_t); size <= shortCase.fullSize; ++size) {
      SCOPED_TRACE(std::string(shortCase.name) + " of " + std::to_string(size) + " bytes");
      // Each size starts from a new query, since the Use methods leave it pointing at shortened
      // records that end with this pass of the loop.
      HostQuery query;
      const DbQueryDefinition* definition = &query.query();
      // The shortened records are declared outside the switch because the query refers to them
      // until both calls below it are done.
      ShortRecord<DbQueryDefinition> shortDefinition;
      ShortRecord<DbTableInfo> shortTable;
      ShortRecord<DbFieldInfo> shortFields[3];
      ShortRecord<DbFieldInfo> shortExpression;
      ShortRecord<DbParameterInfo> shortParameter;
      // Cases that do not shorten the field share this record, so it may still carry the type and
      // size written by an earlier call. That is why the result is compared before them.
      DbFieldInfo* expression = &wholeExpression;
      const DbTableInfo* expressionTable = &whole.table();
      switch (shortCase.kind) {
        case ShortKind::Definition:
          shortDefinition = CutShort(query.query(), size);
          definition = shortDefinition.get();
          break;
        case ShortKind::Table:
          shortTable = CutShort(query.table(), size);
          query.UseTable(shortTable.get());
          // Only the table list passed for the expression gets the short record; the expression's
          // field still points at the whole one.
          expressionTable = shortTable.get();
          break;
        case ShortKind::Field:
          shortFields[0] = CutShort(query.field(), size);
          shortFields[1] = CutShort(query.compared(), size);
          shortFields[2] = CutShort(query.sorted(), size);
          query.UseFields(shortFields[0].get(), shortFields[1].get(), shortFields[2].get());
          shortExpression = CutShort(wholeExpression, size);
          expression = shortExpression.get();
          break;
        case ShortKind::Parameter:
          shortParameter = CutShort(query.parameter(), size);
          query.UseParameter(shortParameter.get());
          break;
      }
      const BuiltQuery built = BuildAndRun(session.server(), definition);
      const ExpressionType type = TypeOf(session.server(), expression, expressionTable);
      // At its full size a copy must behave exactly like the original. Below that, only the two
      // refusals that follow have a fixed answer, and at other sizes the calls just have to keep
      // within the record.
      if (size == shortCase.fullSize) {
        EXPECT_EQ(built.result, 0u);
        EXPECT_EQ(ToUtf8(built.text), ToUtf8(expected.text));
        EXPECT_EQ(built.rows, expected.rows);
        EXPECT_EQ(type.result, 0u);
        EXPECT_EQ(type.type, expectedType.type);
        EXPECT_EQ(type.nBytesInField, expectedType.nBytesInField);
      }
      // A field too short to hold its expression has none.
      if (shortCase.kind == ShortKind::Field && size < offsetof(DbFieldInfo, expression) + sizeof(DbChar*)) {
        EXPECT_EQ(type.result, static_cast<DbResult>(DbErr_InvalidArgument));
      }
      // A definition too short to hold its tables has none.
      if (shortCase.kind == ShortKind::Definition &&
          size < offsetof(DbQueryDefinition, tables) + sizeof(void*)) {
        EXPECT_EQ(built.result, static_cast<DbResult>(DbErr_InvalidArgument));
      }
    }
  }
  session.Run(u"DROP TABLE short_records");
}

}  // namespace
}  // namespace ovdb::query_testing
