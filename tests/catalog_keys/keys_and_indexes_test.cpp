// Foreign keys, indexes and expressions through the exports, against a schema the test creates on
// each database: two composite keys between the same tables (MariaDB returns their rows
// interleaved), a one-column key, a unique index whose columns are not in table order, and a table
// whose name holds a blank.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

// Runs the key, index and expression exports against live databases, with the whole suite repeated
// for each profile. The fixture logs on when it is constructed, rebuilds its tables before a test
// and drops them afterwards, so no test depends on what another left behind. The exports hand out
// counted lists that the caller must give back through the matching free function. Since the order
// of a list is up to the driver, the tests turn its entries into lines of text and sort them
// before comparing.
struct Profile {
  DatabaseProfile database;
  // The database's quote for an identifier in the test's own DDL.
  char open;
  char close;
};
// The suite is instantiated with pointers into this array, so it has to stay at namespace scope
// and outlive the tests.
const Profile kProfiles[] = {
    {{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr}, '"', '"'},
    {{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr}, '"', '"'},
    {{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr}, '`', '`'},
};

class KeysAndIndexes : public ::testing::TestWithParam<const Profile*> {
 protected:
  KeysAndIndexes() : session_(GetParam()->database) {}

  // The order matters: leftovers of an interrupted run go first, and both referenced tables must
  // exist before the child's foreign keys can name them.
  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    const std::string child = Quoted("kx child line");
    DropTables();
    Run("CREATE TABLE kx_parent (region INTEGER NOT NULL, num INTEGER NOT NULL, label VARCHAR(20), "
        "PRIMARY KEY (region, num))");
    // The table declares region before label, so an answer in table order would read "region
    // label" and fail the index test.
    Run("CREATE UNIQUE INDEX kx_label ON kx_parent (label, region)");
    Run("CREATE TABLE kx_other (id INTEGER NOT NULL PRIMARY KEY)");
    // kx_first and kx_second point at the same two parent columns. Rows grouped by parent table
    // alone would merge them into one key of four columns.
    Run("CREATE TABLE " + child +
        " (id INTEGER NOT NULL PRIMARY KEY, r1 INTEGER, n1 INTEGER, r2 INTEGER, n2 INTEGER, other INTEGER, "
        "CONSTRAINT kx_first FOREIGN KEY (r1, n1) REFERENCES kx_parent (region, num), "
        "CONSTRAINT kx_second FOREIGN KEY (r2, n2) REFERENCES kx_parent (region, num), "
        "CONSTRAINT kx_third FOREIGN KEY (other) REFERENCES kx_other (id))");
    // SQLite and PostgreSQL make no index for a foreign key by themselves, so named ones are
    // created that can be looked up on each database.
    Run("CREATE INDEX kx_ix_first ON " + child + " (r1, n1)");
    Run("CREATE INDEX kx_ix_second ON " + child + " (r2, n2)");
  }
  // GoogleTest calls this even after a fatal failure in SetUp, so a failed logon has to be checked
  // again before any SQL is sent.
  void TearDown() override {
    if (session_.LoggedOn()) DropTables();
  }

  // Nothing is escaped, so the name must not contain the quote itself. On MariaDB the child
  // becomes `kx child line`.
  std::string Quoted(const std::string& name) const { return GetParam()->open + name + GetParam()->close; }
  void Run(const std::string& sql) { session_.Run(ToUtf16(sql)); }
  void DropTables() {
    // The child goes first, because a server refuses to drop a table that a foreign key still
    // references.
    for (const std::string& table :
         {Quoted("kx child line"), std::string("kx_parent"), std::string("kx_other")}) {
      DbRowsetHandle* rowset = nullptr;
      const std::u16string sql = ToUtf16("DROP TABLE " + table);
      // On a first run the tables do not exist and the drop fails. That is expected, so the
      // failure is passed over without asking for errors, and a rowset is closed only after
      // success.
      if (DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, nullptr, sql.c_str(), nullptr,
                         &rowset, nullptr, nullptr) == 0)
        DbCloseRowset(rowset, nullptr);
    }
  }

  // The record only points at the name and alias, so both must outlive it; the literals passed in
  // this file do. The casts are needed because the record's members are not const.
  static DbTableInfo Table(const char16_t* name, const char16_t* alias = nullptr) {
    DbTableInfo table{};
    table.size = sizeof(DbTableInfo);
    table.name = const_cast<DbChar*>(name);
    table.alias = const_cast<DbChar*>(alias);
    table.type = DbTableType_Table;
    return table;
  }

  QuerySession session_;
};

// "pk columns -> fk columns" for each key, sorted, since the order of the keys is the driver's.
std::vector<std::string> KeyLines(uint32_t count, DbForeignKeyInfo** keys) {
  std::vector<std::string> lines;
  for (uint32_t i = 0; i < count; ++i) {
    const DbKeyColumns& columns = *keys[i]->keyColumns;
    // Comparing the end of the name lets a driver put a schema in front, as in public.kx_parent.
    std::string line = ToUtf8(columns.primaryTable).ends_with("kx_parent") ? "kx_parent(" : "kx_other(";
    // Position c in the primary and the foreign columns forms one pair. For kx_first, region goes
    // with r1 and num with n1, which gives "kx_parent(region,num) <- (r1,n1)".
    for (uint32_t c = 0; c < columns.nColumns; ++c)
      line += (c ? "," : "") + ToUtf8(columns.primaryColumns[c]);
    line += ") <- (";
    for (uint32_t c = 0; c < columns.nColumns; ++c)
      line += (c ? "," : "") + ToUtf8(columns.foreignColumns[c]);
    line += ")";
    EXPECT_TRUE(ToUtf8(columns.foreignTable).ends_with("kx child line")) << ToUtf8(columns.foreignTable);
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

TEST_P(KeysAndIndexes, ForeignKeysKeepTheirColumnsTogetherInKeyOrder) {
  const DbTableInfo child = Table(u"kx child line");
  const DbTableInfo parent = Table(u"kx_parent");
  uint32_t count = 0;
  DbForeignKeyInfo** keys = nullptr;
  Errors errors;
  // A null parent asks for the child's keys to whatever table they reference, so all three
  // constraints come back.
  ASSERT_EQ(DbGetForeignKeyInfo(session_.server(), nullptr, &child, &count, &keys, &errors.head), 0u)
      << ToUtf8(errors.Text());
  EXPECT_EQ(KeyLines(count, keys),
            (std::vector<std::string>{"kx_other(id) <- (other)", "kx_parent(region,num) <- (r1,n1)",
                                      "kx_parent(region,num) <- (r2,n2)"}));
  // The next call overwrites count and keys, so this list has to be freed first.
  EXPECT_EQ(DbFreeForeignKeyInfoList(count, keys), 0u);

  // Only the keys between the two tables named.
  ASSERT_EQ(DbGetForeignKeyInfo(session_.server(), &parent, &child, &count, &keys, &errors.head), 0u)
      << ToUtf8(errors.Text());
  // kx_third is left out because it references kx_other.
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(DbFreeForeignKeyInfoList(count, keys), 0u);
}

TEST_P(KeysAndIndexes, IndexesHaveTheirColumnsInIndexOrder) {
  const DbTableInfo parent = Table(u"kx_parent");
  uint32_t count = 0;
  DbIndexInfo** indexes = nullptr;
  Errors errors;
  ASSERT_EQ(DbFetchTableIndexes(session_.server(), &parent, &count, &indexes, &errors.head), 0u)
      << ToUtf8(errors.Text());
  std::vector<std::string> found;
  for (uint32_t i = 0; i < count; ++i) {
    // The index name stays out of the line because the database picks the primary key's, such as
    // PRIMARY on MariaDB and kx_parent_pkey on PostgreSQL.
    std::string line = std::string(indexes[i]->isUnique ? "unique" : "plain") + ":";
    for (uint32_t c = 0; c < indexes[i]->nColumns; ++c) line += " " + ToUtf8(indexes[i]->columns[c]);
    found.push_back(line);
  }
  std::sort(found.begin(), found.end());
  // The primary key's index and the unique one.
  EXPECT_EQ(found, (std::vector<std::string>{"unique: label region", "unique: region num"}));
  EXPECT_EQ(DbFreeIndexList(count, indexes), 0u);

  const DbTableInfo child = Table(u"kx child line");
  ASSERT_EQ(DbFetchTableIndexes(session_.server(), &child, &count, &indexes, &errors.head), 0u)
      << ToUtf8(errors.Text());
  std::vector<std::string> named;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string name = ToUtf8(indexes[i]->name);
    // Skips the primary key's index and those a database adds by itself, as MariaDB does for the
    // foreign key on the column other.
    if (!name.starts_with("kx_ix_")) continue;
    EXPECT_EQ(indexes[i]->isUnique, 0);
    // Reading two columns without checking nColumns relies on both kx_ix_ indexes being created
    // with exactly two.
    named.push_back(name + ":" + ToUtf8(indexes[i]->columns[0]) + "," + ToUtf8(indexes[i]->columns[1]));
  }
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, (std::vector<std::string>{"kx_ix_first:r1,n1", "kx_ix_second:r2,n2"}));
  EXPECT_EQ(DbFreeIndexList(count, indexes), 0u);

  // A view has no indexes of its own, and the database is not asked.
  DbTableInfo view = Table(u"no such view");
  view.type = DbTableType_View;
  // A value the export has to overwrite, so the zero below is its own answer and not a leftover.
  count = 9;
  EXPECT_EQ(DbFetchTableIndexes(session_.server(), &view, &count, &indexes, nullptr), 0u);
  EXPECT_EQ(count, 0u);
}

TEST_P(KeysAndIndexes, TheServerTypesAnExpression) {
  DbFieldInfo field{};
  field.size = sizeof(DbFieldInfo);
  // A string object is used because the field takes a pointer to mutable text. Assigning new text
  // may move the buffer, so field.expression is set again after each assignment below.
  std::u16string expression = u"'abc'";
  field.expression = expression.data();
  Errors errors;
  // A literal refers to no column, so it can be typed without tables. The answer is written into
  // the same field record that carried the expression.
  ASSERT_EQ(DbParseExpressionOnServer(session_.server(), &field, 0, nullptr, &errors.head), 0u)
      << ToUtf8(errors.Text());
  EXPECT_EQ(field.type, static_cast<uint32_t>(DbValueType_String));

  // An alias holding the quote character is quoted with it doubled, so the statement still runs.
  for (const char16_t* alias : {u"c", u"c\"x", u"c`x"}) {
    expression = u"COUNT(*)";
    field.expression = expression.data();
    const DbTableInfo child = Table(u"kx child line", alias);
    const DbTableInfo* tables[] = {&child};
    EXPECT_EQ(DbParseExpressionOnServer(session_.server(), &field, 1, tables, &errors.head), 0u)
        << ToUtf8(errors.Text()) << " " << ToUtf8(alias);
  }
  expression = u"c.r1";
  field.expression = expression.data();
  const DbTableInfo child = Table(u"kx child line", u"c");
  const DbTableInfo* tables[] = {&child};
  ASSERT_EQ(DbParseExpressionOnServer(session_.server(), &field, 1, tables, &errors.head), 0u)
      << ToUtf8(errors.Text());
  // Which number type r1 gets is left open; the test only rules out an unset type and a string.
  EXPECT_NE(field.type, static_cast<uint32_t>(DbValueType_Unset));
  EXPECT_NE(field.type, static_cast<uint32_t>(DbValueType_String));

  // A statement the server refuses comes back with its message.
  expression = u"no_such_column";
  field.expression = expression.data();
  // The table and alias are those that just worked for c.r1, so the unknown column alone causes
  // the refusal.
  EXPECT_EQ(DbParseExpressionOnServer(session_.server(), &field, 1, tables, &errors.head), 1u);
  EXPECT_FALSE(errors.Text().empty());
}

TEST_P(KeysAndIndexes, RefusesMissingArguments) {
  const DbTableInfo child = Table(u"kx child line");
  uint32_t count = 0;
  DbForeignKeyInfo** keys = nullptr;
  DbIndexInfo** indexes = nullptr;
  // The parent may be null, as in the first key test, but with both tables null there is nothing
  // to look up.
  EXPECT_EQ(DbGetForeignKeyInfo(session_.server(), nullptr, nullptr, &count, &keys, nullptr), 12u);
  EXPECT_EQ(DbGetForeignKeyInfo(nullptr, &child, nullptr, &count, &keys, nullptr), 12u);
  EXPECT_EQ(DbFetchTableIndexes(session_.server(), nullptr, &count, &indexes, nullptr), 12u);
  DbFieldInfo field{};
  field.size = sizeof(DbFieldInfo);
  // The field has a valid size but no expression, and that alone is refused.
  EXPECT_EQ(DbParseExpressionOnServer(session_.server(), &field, 0, nullptr, nullptr), 12u);
  // A null list is accepted whatever the count says, so the count of 3 must not be followed into
  // it.
  EXPECT_EQ(DbFreeForeignKeyInfoList(3, nullptr), 0u);
  EXPECT_EQ(DbFreeIndexList(3, nullptr), 0u);

  // An unknown table has neither keys nor indexes.
  const DbTableInfo unknown = Table(u"kx_no_such_table");
  // Finding nothing is a success, not an error: the count is 0 and the list null, which leaves
  // nothing to free.
  EXPECT_EQ(DbGetForeignKeyInfo(session_.server(), nullptr, &unknown, &count, &keys, nullptr), 0u);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(keys, nullptr);
}

// GoogleTest appends this to the test's name, as in RefusesMissingArguments/SQLite, so a database
// name must be unique in the suite and consist of letters, digits or underscores.
std::string ProfileName(const ::testing::TestParamInfo<const Profile*>& info) {
  return info.param->database.name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, KeysAndIndexes,
                         ::testing::Values(&kProfiles[0], &kProfiles[1], &kProfiles[2]), ProfileName);

}  // namespace
}  // namespace ovdb::query_testing
