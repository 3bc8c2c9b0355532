// The catalog's tree and table lists through the exports, on SQLite, PostgreSQL and MariaDB, over a
// schema that the test creates with names that need quoting: the tree expands level by level, the
// objects under its last level are listed, and each record goes unchanged into a query that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/catalog_tables/catalog_schema.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting16;
using logon_testing::ToUtf8;

// The depth of a database's tree follows from catalogSetting and owner. With its setting filled
// in, PostgreSQL has a catalog and an owner (two levels), MariaDB only a catalog (one), and SQLite
// neither (none).
struct CatalogProfile {
  DatabaseProfile database;
  // The quote characters of the database's own SQL.
  char16_t quote;
  // Where the test's tables are: a catalog named by this setting (null: none) and an owner.
  const char* catalogSetting;
  const char16_t* owner;
  // SQLite's driver loses non-ASCII letters of a statement's text, so no table gets such a name.
  bool nonAsciiNames;
};

const CatalogProfile kSqlite{
    {"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr}, u'"', nullptr, u"", false};
const CatalogProfile kPostgres{{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
                               u'"',
                               "OVDB_TEST_POSTGRES_DATABASE",
                               u"public",
                               true};
const CatalogProfile kMariaDb{{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
                              u'`',
                              "OVDB_TEST_MARIADB_DATABASE",
                              u"",
                              true};

// Names that break SQL written without quoting, each holding a value of its own.
const std::vector<std::u16string> kAsciiTableNames = {u"ct_plain", u"ct with \"quote\" and `tick`",
                                                      u"ct.dot"};
constexpr char16_t kNonAsciiTableName[] = u"ct_grüße";
constexpr char16_t kViewName[] = u"ct_view";

// Owns what DbFetchTableQualifiers hands out and gives it back with the count that came with it.
// It is passed by reference, since a copy would free the same items again.
struct QualifierArray {
  ~QualifierArray() { EXPECT_EQ(DbFreeTableQualifiers(count, items), 0u); }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < count; ++i) names.emplace_back(items[i]->name);
    return names;
  }
  DbTableQualifier** items = nullptr;
  uint32_t count = 0;
};

struct TableArray {
  ~TableArray() { EXPECT_EQ(DbFreeTableList(&count, items), 0u); }
  const DbTableInfo* Find(const std::u16string& name) const {
    for (uint32_t i = 0; i < count; ++i) {
      if (items[i]->name && name == items[i]->name) return items[i];
    }
    return nullptr;
  }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < count; ++i) names.emplace_back(items[i]->name);
    return names;
  }
  DbTableInfo** items = nullptr;
  uint32_t count = 0;
};

// The record holds the pattern by pointer, so the text must outlive it, as literals do. The
// default keeps other objects of the same database out of the exact comparisons below.
DbTableListOptions TablesAndViews(const char16_t* namePattern = u"ct%") {
  DbTableListOptions options{};
  options.size = sizeof(DbTableListOptions);
  options.includeTables = 1;
  options.includeViews = 1;
  options.secondPattern = const_cast<DbChar*>(namePattern);
  return options;
}

bool Contains(const std::vector<std::u16string>& names, const std::u16string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// GoogleTest builds a new fixture for each test, so each has its own session and a newly created
// schema. The order of tableNames_ matters: it decides which value each table holds.
class CatalogTablesTest : public ::testing::TestWithParam<const CatalogProfile*> {
 protected:
  CatalogTablesTest() : session_(GetParam()->database), tableNames_(kAsciiTableNames) {
    if (GetParam()->nonAsciiNames) tableNames_.push_back(kNonAsciiTableName);
  }

  // A failed logon ends SetUp() at its first check. GoogleTest then skips the test's body but
  // still calls TearDown(), which is why that one asks about the logon again.
  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    DropSchema();
    int32_t value = 1;
    // The values run from 1 in list order: ct_plain gets 1, ct.dot gets 3. No two tables hold the
    // same value, so a query that reaches the wrong table shows in what it reads.
    for (const std::u16string& name : tableNames_) {
      session_.Run(u"CREATE TABLE " + Quoted(name) + u" (id integer)");
      session_.Run(u"INSERT INTO " + Quoted(name) + u" VALUES (" + NumberText(value++) + u")");
    }
    session_.Run(u"CREATE VIEW " + Quoted(kViewName) + u" AS SELECT id FROM ct_plain");
  }
  void TearDown() override {
    if (session_.LoggedOn()) DropSchema();
  }

  std::u16string Quoted(std::u16string_view name) const { return QuotedName(name, GetParam()->quote); }
  // The view goes first because PostgreSQL refuses to drop a table that a view still depends on,
  // and TryRun() would pass over that refusal without a word.
  void DropSchema() {
    // Leftovers of an earlier run may or may not be there.
    TryRun(session_, u"DROP VIEW " + Quoted(kViewName));
    TryRun(session_, u"DROP TABLE " + Quoted(u"ct_new"));
    for (const std::u16string& name : tableNames_) TryRun(session_, u"DROP TABLE " + Quoted(name));
  }

  // Reports the error text itself and also returns the result, so that the caller can stop with
  // ASSERT_EQ: GoogleTest's fatal assertions work only in functions that return void. A null node
  // asks for the top level.
  DbResult Qualifiers(const DbTableListOptions& options, const DbTableQualifier* node, QualifierArray& out) {
    Errors errors;
    const DbResult result =
        DbFetchTableQualifiers(session_.server(), &options, node, &out.items, &out.count, &errors.head);
    EXPECT_EQ(result, 0u) << ToUtf8(errors.Text());
    return result;
  }
  DbResult Tables(const DbTableListOptions& options, const DbTableQualifier* path, TableArray& out) {
    Errors errors;
    const DbResult result =
        DbFetchTableList(session_.server(), &options, path, 0, &out.items, &out.count, &errors.head);
    EXPECT_EQ(result, 0u) << ToUtf8(errors.Text());
    return result;
  }

  // The path of the test's tables, owner first, as the host passes it.
  struct Path {
    // Once filled, the nodes point into the strings beside them and at each other, so a Path must
    // stay where it is: a copy would still point into the first one.
    DbTableQualifier catalog{};
    DbTableQualifier owner{};
    std::u16string catalogName;
    std::u16string ownerName;
    const DbTableQualifier* first = nullptr;
  };
  void FillPath(Path& path) const {
    const CatalogProfile& profile = *GetParam();
    if (profile.catalogSetting) path.catalogName = Setting16(profile.catalogSetting);
    path.ownerName = profile.owner;
    path.catalog.size = sizeof path.catalog;
    path.owner.size = sizeof path.owner;
    path.catalog.name = path.catalogName.data();
    path.owner.name = path.ownerName.data();
    // The list runs from the inner level outwards. PostgreSQL gets the owner "public" linked to
    // its catalog, MariaDB starts at the catalog because its owner is empty, and SQLite keeps a
    // null first, which means no path.
    if (!path.ownerName.empty()) {
      path.owner.next = path.catalogName.empty() ? nullptr : &path.catalog;
      path.first = &path.owner;
    } else if (!path.catalogName.empty()) {
      path.first = &path.catalog;
    }
  }

  QuerySession session_;
  std::vector<std::u16string> tableNames_;
};

TEST_P(CatalogTablesTest, TheTreeExpandsLevelByLevelAndItsObjectsRunInQueries) {
  const DbTableListOptions options = TablesAndViews();
  Path path;
  FillPath(path);

  // The top level, then each qualifier below it, until a level comes out empty.
  // An empty level says so in the count, whatever the host left there.
  QualifierArray top;
  top.count = 77;
  ASSERT_EQ(Qualifiers(options, nullptr, top), 0u);
  if (!path.catalogName.empty()) {
    EXPECT_TRUE(Contains(top.Names(), path.catalogName)) << top.count;
    QualifierArray owners;
    owners.count = 77;
    ASSERT_EQ(Qualifiers(options, &path.catalog, owners), 0u);
    if (!path.ownerName.empty()) {
      EXPECT_TRUE(Contains(owners.Names(), path.ownerName));
      QualifierArray below;
      below.count = 77;
      ASSERT_EQ(Qualifiers(options, &path.owner, below), 0u);
      EXPECT_EQ(below.count, 0u);
    } else {
      EXPECT_EQ(owners.count, 0u);
    }
  } else {
    EXPECT_EQ(top.count, 0u);
  }

  TableArray tables;
  ASSERT_EQ(Tables(options, path.first, tables), 0u);
  // Databases order names by their own collations, so both lists are sorted the same way before
  // they are compared. Equality then fails on a missing, an extra or a doubled name alike.
  std::vector<std::u16string> expected = tableNames_;
  expected.push_back(kViewName);
  std::sort(expected.begin(), expected.end());
  std::vector<std::u16string> listed = tables.Names();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);

  const DbTableInfo* view = tables.Find(kViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->type, static_cast<uint32_t>(DbTableType_View));
  // Counts up in step with SetUp(), so the tables must be visited in the order of tableNames_, not
  // in that of the listing.
  int32_t value = 1;
  for (const std::u16string& name : tableNames_) {
    const DbTableInfo* table = tables.Find(name);
    ASSERT_NE(table, nullptr) << ToUtf8(name);
    EXPECT_EQ(table->type, static_cast<uint32_t>(DbTableType_Table));
    EXPECT_EQ(table->isTable, 1);
    EXPECT_EQ(table->nQualifiers, (path.catalogName.empty() ? 0u : 1u) + (path.ownerName.empty() ? 0u : 1u));
    // A read that fails gives nullopt, which equals no number, so it fails here too.
    EXPECT_EQ(ValueThroughQuery(session_, const_cast<DbTableInfo*>(table)), value++) << ToUtf8(name);
  }
}

// The second request equals the first and does not list ct_new, though the table exists by then: a
// CREATE TABLE through the session does not discard the kept list. The pattern "ct_%" makes a
// different request, and it matches ct_new because "_" stands for any one character.
TEST_P(CatalogTablesTest, AnEqualRequestIsAnsweredFromTheListsAndAnotherAsksAgain) {
  TableArray first;
  ASSERT_EQ(Tables(TablesAndViews(), nullptr, first), 0u);
  session_.Run(u"CREATE TABLE ct_new (id integer)");
  TableArray again;
  ASSERT_EQ(Tables(TablesAndViews(), nullptr, again), 0u);
  EXPECT_EQ(again.Find(u"ct_new"), nullptr);
  TableArray fresh;
  ASSERT_EQ(Tables(TablesAndViews(u"ct_%"), nullptr, fresh), 0u);
  EXPECT_NE(fresh.Find(u"ct_new"), nullptr);
}

TEST_P(CatalogTablesTest, TheMaximumKeepsThatManyAndARequestForNoTablesGetsNone) {
  DbTableListOptions options = TablesAndViews();
  // At least four objects match, three tables and a view, so 2 really cuts the list. The request
  // after it has no maximum and must not be answered with the shortened list.
  options.maxObjects = 2;
  TableArray limited;
  ASSERT_EQ(Tables(options, nullptr, limited), 0u);
  EXPECT_EQ(limited.count, 2u);

  TableArray all;
  ASSERT_EQ(Tables(TablesAndViews(), nullptr, all), 0u);
  ASSERT_EQ(all.count, tableNames_.size() + 1);
  DbTableListOptions proceduresOnly{};
  proceduresOnly.size = sizeof(DbTableListOptions);
  proceduresOnly.includeProcedures = 1;
  proceduresOnly.secondPattern = const_cast<DbChar*>(u"ct%");
  TableArray none;
  none.count = 77;
  ASSERT_EQ(Tables(proceduresOnly, nullptr, none), 0u);
  EXPECT_EQ(none.count, 0u);
  EXPECT_EQ(none.items, nullptr);
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// database.name has to keep to that in each profile.
INSTANTIATE_TEST_SUITE_P(Databases, CatalogTablesTest, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
