// The catalog's names exactly as each database holds them, through the exports: names that differ
// only in case stay apart, qualifiers the host names are taken literally and decide, long names
// arrive whole, and a name in another case is found where the driver matches with case. The names
// handed out are compared with what the database's own SQL reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/catalog_tables/catalog_schema.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting16;
using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};
const DatabaseProfile kPostgres{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr};
const DatabaseProfile kMariaDb{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr};

using Names = std::vector<std::u16string>;

// Owns the table record that Look stores in it and frees it at the end of the scope, also when an
// ASSERT leaves the test early. Copying is deleted because two owners would free the same record.
// After a failed lookup the pointer is null, and freeing that is expected to return 0 as well.
struct TableRecord {
  TableRecord() = default;
  TableRecord(const TableRecord&) = delete;
  TableRecord& operator=(const TableRecord&) = delete;
  ~TableRecord() { EXPECT_EQ(DbFreeTableInfo(table), 0u); }
  std::u16string Name() const { return table && table->name ? table->name : u""; }
  // An index past the end and a null entry both read as empty text, so a failed expectation can
  // print a qualifier without a check first. The tests read the catalog at index 0 and the owner
  // at index 1.
  std::u16string Qualifier(uint32_t index) const {
    return table && index < table->nQualifiers && table->qualifiers[index] ? table->qualifiers[index] : u"";
  }
  // Starts as an error, so a record that was never looked up can't pass for a found one.
  DbResult result = DbErr_Unexpected;
  DbTableInfo* table = nullptr;
  std::u16string errors;
};

// Holds the logged-on session and the helpers shared by the three database fixtures. Each of those
// hands in its own profile and calls this SetUp before it creates its tables.
class NamesTest : public ::testing::Test {
 protected:
  explicit NamesTest(const DatabaseProfile& profile) : session_(profile) {}

  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }

  void TryRun(const std::u16string& statement) { query_testing::TryRun(session_, statement); }

  // The first column of every row of the database's own query, as text.
  Names Query(const std::u16string& sql) {
    Names texts;
    Rowset rowset = session_.Open(sql);
    if (!rowset) return texts;
    Binding binding = Bind(rowset.get(), 1);
    // Any result but 0 ends the loop, so the end of the rows and a failed fetch look alike here. A
    // list cut short shows up in the caller's comparison.
    while (Fetch(rowset.get()) == 0) {
      const ReadValue value = Read(rowset.get(), binding.get(), 0);
      EXPECT_EQ(value.result, 0u);
      // The value arrives as bytes and is taken as UTF-16: 10 bytes make 5 units. An empty value
      // skips the copy and stays in the list as empty text, so the rows keep their count.
      std::u16string text(value.bytes.size() / sizeof(char16_t), u'\0');
      if (!text.empty()) std::memcpy(text.data(), value.bytes.data(), value.bytes.size());
      texts.push_back(std::move(text));
    }
    return texts;
  }

  // Fills the caller's record, as records can't be copied. Use a fresh one for each lookup: a
  // second call on the same record would overwrite the pointer that its destructor has to free.
  void Look(const std::u16string& name, TableRecord& record) {
    Errors errors;
    record.result = DbFetchTableInfo(session_.server(), name.c_str(), &record.table, &errors.head);
    record.errors = errors.Text();
  }

  // Keeps the order in which the fields are delivered, so a comparison with a query sorted by
  // ordinal_position checks the order too. The names are copied before the field list is freed.
  Names Fields(const DbTableInfo& table) {
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    Errors errors;
    const DbResult result =
        DbFetchTableFields(session_.server(), &table, 0, nullptr, nullptr, &count, &fields, &errors.head);
    EXPECT_EQ(result, 0u) << ToUtf8(errors.Text());
    Names names;
    for (uint32_t i = 0; i < count; ++i) names.emplace_back(fields[i]->name);
    DbFreeFieldList(count, fields);
    return names;
  }

  // The tables and views whose names match the pattern, listed without a path.
  struct TableList {
    TableList() = default;
    TableList(const TableList&) = delete;
    TableList& operator=(const TableList&) = delete;
    ~TableList() { EXPECT_EQ(DbFreeTableList(&count, tables), 0u); }
    // Sorts copies of the names by code unit, so the result doesn't depend on the order of the
    // listing. The records in tables stay where they are, and an index into the result is no index
    // into them.
    Names SortedNames() const {
      Names names;
      for (uint32_t i = 0; i < count; ++i) names.emplace_back(tables[i]->name);
      std::sort(names.begin(), names.end());
      return names;
    }
    DbTableInfo** tables = nullptr;
    uint32_t count = 0;
  };
  // The list must be fresh, since its pointer and count are overwritten. The cast is there only
  // because the options field isn't const.
  void List(const char16_t* pattern, TableList& list) {
    DbTableListOptions options{};
    options.size = sizeof(DbTableListOptions);
    options.includeTables = 1;
    options.includeViews = 1;
    options.secondPattern = const_cast<DbChar*>(pattern);
    Errors errors;
    EXPECT_EQ(
        DbFetchTableList(session_.server(), &options, nullptr, 0, &list.tables, &list.count, &errors.head),
        0u)
        << ToUtf8(errors.Text());
  }

  QuerySession session_;
};

// ---- MariaDB on Linux keeps tables apart whose names differ only in case ----

class MariaDbNamesTest : public NamesTest {
 protected:
  MariaDbNamesTest() : NamesTest(kMariaDb) {}
  void SetUp() override {
    NamesTest::SetUp();
    // Tables left behind by a run that was broken off would make the CREATE statements below fail.
    DropAll();
    // The two tables differ in their first column, p or q, and in their row, 1 or 2, so both the
    // fields and the value tell which one was really reached.
    session_.Run(u"CREATE TABLE `nm_CaseT` (p int, id int)");
    session_.Run(u"CREATE TABLE `nm_caset` (q int, id int)");
    session_.Run(u"INSERT INTO `nm_CaseT` VALUES (1, 1)");
    session_.Run(u"INSERT INTO `nm_caset` VALUES (2, 2)");
    // Set only after the first DropAll, which is why DropAll reads the setting itself instead of
    // using this member.
    other_ = Setting16("OVDB_TEST_MARIADB_OTHER_DATABASE");
    session_.Run(u"CREATE TABLE `" + other_ + u"`.nm_o1 (id int)");
    session_.Run(u"INSERT INTO `" + other_ + u"`.nm_o1 VALUES (3)");
  }
  void TearDown() override {
    // GoogleTest calls TearDown even when SetUp failed, so without a logon there may be no session
    // to run the statements on.
    if (session_.LoggedOn()) DropAll();
  }
  void DropAll() {
    TryRun(u"DROP TABLE IF EXISTS `nm_CaseT`, `nm_caset`");
    TryRun(u"DROP TABLE IF EXISTS `" + Setting16("OVDB_TEST_MARIADB_OTHER_DATABASE") + u"`.nm_o1");
  }
  std::u16string other_;
};

TEST_F(MariaDbNamesTest, TheFieldsOfATableAreItsOwnWhereNamesDifferOnlyInCase) {
  for (const std::u16string table : {u"nm_CaseT", u"nm_caset"}) {
    SCOPED_TRACE(ToUtf8(table));
    TableRecord record;
    Look(table, record);
    ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
    EXPECT_EQ(record.Name(), table);
    // BINARY compares the table name byte for byte. Under a collation that ignores case the query
    // could return the columns of both tables.
    EXPECT_EQ(Fields(*record.table),
              Query(u"SELECT column_name FROM information_schema.columns WHERE table_schema = DATABASE() AND "
                    u"table_name = BINARY '" +
                    table + u"' ORDER BY ordinal_position"));
    EXPECT_EQ(ValueThroughQuery(session_, record.table), table == u"nm_CaseT" ? 1 : 2);
  }
}

TEST_F(MariaDbNamesTest, ACatalogTheHostNamesIsTakenLiterallyAndDecides) {
  // "_" and "%" would match the other database's name as a pattern.
  const std::u16string almost = other_.substr(0, other_.size() - 1) + u"_";
  // The third name gives a database that doesn't hold nm_o1. The lookup must fail there too,
  // rather than fall back to the table of that name in the other database.
  for (const std::u16string& name : {almost + u".nm_o1", std::u16string(u"`%`.nm_o1"),
                                     u"`" + Setting16("OVDB_TEST_MARIADB_DATABASE") + u"`.nm_o1"}) {
    SCOPED_TRACE(ToUtf8(name));
    TableRecord record;
    Look(name, record);
    EXPECT_EQ(record.result, static_cast<DbResult>(DbErr_TableInfoFailed)) << ToUtf8(record.Qualifier(0));
    EXPECT_EQ(record.table, nullptr);
  }
  TableRecord found;
  // The same table under its right catalog. This shows that the failures above come from the
  // qualifier and not from a missing table.
  Look(other_ + u".nm_o1", found);
  ASSERT_EQ(found.result, 0u) << ToUtf8(found.errors);
  EXPECT_EQ(found.Qualifier(0), other_);
  EXPECT_EQ(ValueThroughQuery(session_, found.table), 3);
}

// ---- PostgreSQL: schemas that a pattern would mix up, and names kept with case ----

class PostgresNamesTest : public NamesTest {
 protected:
  PostgresNamesTest() : NamesTest(kPostgres) {}
  void SetUp() override {
    NamesTest::SetUp();
    DropAll();
    session_.Run(u"CREATE SCHEMA nm_axc");
    session_.Run(u"CREATE TABLE nm_axc.nm_t2 (id integer)");
    session_.Run(u"INSERT INTO nm_axc.nm_t2 VALUES (1)");
    session_.Run(u"CREATE FUNCTION nm_axc.nm_f2(a integer) RETURNS integer AS 'SELECT a' LANGUAGE sql");
    // The quotes matter: PostgreSQL folds unquoted names to lower case and would create nm_mixed.
    session_.Run(u"CREATE TABLE \"nm_MiXed\" (id integer)");
    session_.Run(u"INSERT INTO \"nm_MiXed\" VALUES (2)");
    session_.Run(u"CREATE SCHEMA \"nm_Sch\"");
    session_.Run(u"CREATE TABLE \"nm_Sch\".\"nm_Tab\" (id integer)");
    session_.Run(u"INSERT INTO \"nm_Sch\".\"nm_Tab\" VALUES (3)");
  }
  void TearDown() override {
    if (session_.LoggedOn()) DropAll();
  }
  void DropAll() {
    // CASCADE also drops the table and the function inside the schema, so they need no statements
    // of their own.
    TryRun(u"DROP SCHEMA IF EXISTS nm_axc CASCADE");
    TryRun(u"DROP SCHEMA IF EXISTS \"nm_Sch\" CASCADE");
    TryRun(u"DROP TABLE IF EXISTS \"nm_MiXed\"");
  }
};

TEST_F(PostgresNamesTest, AnOwnerTheHostNamesIsTakenLiterallyAndDecides) {
  // No schema nm_a_c exists; as patterns "nm_a_c" and "%" match nm_axc.
  for (const std::u16string name : {u"nm_a_c.nm_t2", u"\"%\".nm_t2", u"nm_a_c.nm_f2", u"public.nm_t2"}) {
    SCOPED_TRACE(ToUtf8(name));
    TableRecord record;
    Look(name, record);
    EXPECT_EQ(record.result, static_cast<DbResult>(DbErr_TableInfoFailed)) << ToUtf8(record.Qualifier(1));
    EXPECT_EQ(record.table, nullptr);
  }
  TableRecord found;
  Look(u"nm_axc.nm_t2", found);
  ASSERT_EQ(found.result, 0u) << ToUtf8(found.errors);
  EXPECT_EQ(found.Qualifier(1), u"nm_axc");
  EXPECT_EQ(ValueThroughQuery(session_, found.table), 1);
}

TEST_F(PostgresNamesTest, ANameInAnotherCaseIsFoundWhereTheDriverMatchesWithCase) {
  // A name as the host gives it, then the owner, the name and the row's value expected for it. The
  // value is 2 in nm_MiXed and 3 in nm_Tab, so it proves which table the query read.
  struct Case {
    const char16_t* given;
    const char16_t* owner;
    const char16_t* name;
    int64_t value;
  };
  for (const Case& c :
       {Case{u"nm_MiXed", u"public", u"nm_MiXed", 2}, Case{u"nm_mixed", u"public", u"nm_MiXed", 2},
        Case{u"NM_MIXED", u"public", u"nm_MiXed", 2}, Case{u"nm_Sch.nm_Tab", u"nm_Sch", u"nm_Tab", 3},
        Case{u"nm_sch.nm_tab", u"nm_Sch", u"nm_Tab", 3}, Case{u"NM_SCH.NM_TAB", u"nm_Sch", u"nm_Tab", 3}}) {
    SCOPED_TRACE(ToUtf8(c.given));
    TableRecord record;
    Look(c.given, record);
    ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
    EXPECT_EQ(record.Name(), c.name);
    EXPECT_EQ(record.Qualifier(1), c.owner);
    // The comparison in this query respects case, so it returns a row only if the record carries
    // the name exactly as the database stores it. The names used here contain no single quote and
    // can go into the literal as they are.
    EXPECT_EQ(Query(u"SELECT table_name FROM information_schema.tables WHERE table_schema = '" +
                    std::u16string(c.owner) + u"' AND table_name = '" + record.Name() + u"'"),
              Names{c.name});
    EXPECT_EQ(ValueThroughQuery(session_, record.table), c.value);
  }
}

TEST_F(PostgresNamesTest, ExpandingACatalogThatIsNotThereKeepsTheOwners) {
  DbTableListOptions options{};
  options.size = sizeof(DbTableListOptions);
  options.includeTables = 1;
  options.secondPattern = const_cast<DbChar*>(u"nm%");
  const std::u16string catalog = Setting16("OVDB_TEST_POSTGRES_DATABASE");
  // Only ASCII letters are raised, so "testdb" becomes "TESTDB". The database's name needs at
  // least one lower-case letter, or both rounds below would expand the same catalog.
  std::u16string otherCase = catalog;
  std::transform(otherCase.begin(), otherCase.end(), otherCase.begin(),
                 [](char16_t unit) { return unit >= u'a' && unit <= u'z' ? unit - u'a' + u'A' : unit; });
  DbTableQualifier node{};
  node.size = sizeof(DbTableQualifier);

  // The catalog that isn't there comes first, so anything its expansion left behind in the session
  // would show in the lookup of that round or in the round with the real catalog.
  for (const std::u16string& expanded : {otherCase, catalog}) {
    SCOPED_TRACE(ToUtf8(expanded));
    DbTableQualifier** top = nullptr;
    uint32_t topCount = 0;
    ASSERT_EQ(DbFetchTableQualifiers(session_.server(), &options, nullptr, &top, &topCount, nullptr), 0u);
    DbFreeTableQualifiers(topCount, top);
    // The node only borrows the text of this round's name, which lives until the end of the loop
    // body.
    node.name = const_cast<DbChar*>(expanded.c_str());
    DbTableQualifier** owners = nullptr;
    uint32_t ownerCount = 0;
    // With a null parent the call lists the top level, and with a node it lists what lies below
    // it. An unknown catalog is expected to succeed with an empty list, not to fail.
    ASSERT_EQ(DbFetchTableQualifiers(session_.server(), &options, &node, &owners, &ownerCount, nullptr), 0u);
    Names names;
    for (uint32_t i = 0; i < ownerCount; ++i) names.emplace_back(owners[i]->name);
    DbFreeTableQualifiers(ownerCount, owners);
    // The driver lists the tables of the schemas on the search path, public's nm_MiXed here.
    EXPECT_EQ(names, expanded == catalog ? Names{u"public"} : Names{});

    // Names are still qualified by their owners, and so run.
    TableRecord record;
    Look(u"nm_axc.nm_t2", record);
    ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
    // The catalog part must be the real one in both rounds, even right after the other spelling
    // was expanded: for a database "testdb" the text is testdb.nm_axc.nm_t2.
    EXPECT_EQ(ToUtf8(record.table->fullyQualifiedName), ToUtf8(catalog) + ".nm_axc.nm_t2");
    EXPECT_EQ(ValueThroughQuery(session_, record.table), 1);
  }
}

// ---- SQLite: names longer than the sizes its driver declares for the catalog's columns ----

class SqliteNamesTest : public NamesTest {
 protected:
  SqliteNamesTest() : NamesTest(kSqlite) {}
  void SetUp() override {
    NamesTest::SetUp();
    // On a fresh database there is no such table to drop, hence TryRun here and Run for the
    // statements that must work.
    TryRun(u"DROP TABLE \"" + table_ + u"\"");
    session_.Run(u"CREATE TABLE \"" + table_ + u"\" (id integer, \"" + field_ + u"\" text)");
    session_.Run(u"INSERT INTO \"" + table_ + u"\" VALUES (7, 'x')");
  }
  void TearDown() override {
    if (session_.LoggedOn()) TryRun(u"DROP TABLE \"" + table_ + u"\"");
  }
  // Far beyond the 255 characters declared for TABLE_NAME and COLUMN_NAME, with an end that tells
  // a cut name apart.
  const std::u16string table_ = u"nm_long_" + std::u16string(1200, u'x') + u"end";
  // 1205 characters, and the table's name has 1211. Both are set before SetUp runs, which builds
  // its statements from them.
  const std::u16string field_ = u"f_" + std::u16string(1200, u'y') + u"end";
};

TEST_F(SqliteNamesTest, ALongNameIsListedFoundAndDescribedWhole) {
  const Names made = Query(u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'nm_long%'");
  // Makes sure that the database itself kept the whole name, so that a cut name further down can
  // only come from the catalog functions.
  ASSERT_EQ(made, Names{table_});
  // The driver cuts the texts of a query's result at their declared width, so the field's name is
  // compared with the name as made.
  const Names fields = {u"id", field_};

  TableList list;
  List(u"nm_long%", list);
  EXPECT_EQ(list.SortedNames(), made);
  // Stops the test before tables[0] is read from an empty list.
  ASSERT_EQ(list.count, 1u);
  EXPECT_EQ(Fields(*list.tables[0]), fields);
  EXPECT_EQ(ValueThroughQuery(session_, list.tables[0]), 7);

  TableRecord record;
  // The same table again, now by name instead of from the listing. Both ways must give the whole
  // name, the same fields and a record that a query can be built from.
  Look(table_, record);
  ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
  EXPECT_EQ(record.Name(), table_);
  EXPECT_EQ(Fields(*record.table), fields);
  EXPECT_EQ(ValueThroughQuery(session_, record.table), 7);
}

}  // namespace
}  // namespace ovdb::query_testing
