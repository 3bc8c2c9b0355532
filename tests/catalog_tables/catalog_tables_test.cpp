// The catalog's tree and table lists through the exports, on SQLite, PostgreSQL and MariaDB, over a
// schema that the test creates with names that need quoting: the tree expands level by level, the
// objects under its last level are listed, and each record goes unchanged into a query that runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting16;
using logon_testing::ToUtf8;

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

class CatalogTablesTest : public ::testing::TestWithParam<const CatalogProfile*> {
 protected:
  CatalogTablesTest() : session_(GetParam()->database), tableNames_(kAsciiTableNames) {
    if (GetParam()->nonAsciiNames) tableNames_.push_back(kNonAsciiTableName);
  }

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    DropSchema();
    int32_t value = 1;
    for (const std::u16string& name : tableNames_) {
      session_.Run(u"CREATE TABLE " + Quoted(name) + u" (id integer)");
      session_.Run(u"INSERT INTO " + Quoted(name) + u" VALUES (" + Number(value++) + u")");
    }
    session_.Run(u"CREATE VIEW " + Quoted(kViewName) + u" AS SELECT id FROM ct_plain");
  }
  void TearDown() override {
    if (session_.LoggedOn()) DropSchema();
  }

  std::u16string Quoted(const std::u16string& name) const {
    const char16_t quote = GetParam()->quote;
    std::u16string quoted(1, quote);
    for (const char16_t unit : name) {
      quoted += unit;
      if (unit == quote) quoted += quote;
    }
    return quoted + quote;
  }
  static std::u16string Number(int32_t value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
  }
  void DropSchema() {
    // Leftovers of an earlier run may or may not be there.
    for (const std::u16string& statement :
         {u"DROP VIEW " + Quoted(kViewName), u"DROP TABLE " + Quoted(u"ct_new")}) {
      DbRowsetHandle* rowset = nullptr;
      DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, nullptr, statement.c_str(), nullptr,
                     &rowset, nullptr, nullptr);
      DbCloseRowset(rowset, nullptr);
    }
    for (const std::u16string& name : tableNames_) {
      const std::u16string statement = u"DROP TABLE " + Quoted(name);
      DbRowsetHandle* rowset = nullptr;
      DbExecuteQuery(session_.server(), DbExecuteMode_Direct, nullptr, nullptr, statement.c_str(), nullptr,
                     &rowset, nullptr, nullptr);
      DbCloseRowset(rowset, nullptr);
    }
  }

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

  // The table's one value, through a query that the driver builds from the record as it is.
  std::optional<int32_t> ValueThroughQuery(DbTableInfo* table) {
    DbFieldInfo field{};
    field.size = sizeof(DbFieldInfo);
    field.table = table;
    field.fieldKind = DbFieldKind_Column;
    field.name = const_cast<DbChar*>(u"id");
    DbFieldInfo* fields[] = {&field};
    DbTableInfo* tables[] = {table};
    JoinTreeNode node{};
    node.operatorType = DbJoin_Table;
    node.table = table;
    DbQueryDefinition query{};
    query.size = sizeof(DbQueryDefinition);
    query.nTables = 1;
    query.tables = tables;
    query.nRequiredFields = 1;
    query.requiredFields = fields;
    query.joinTreeRoot = &node;
    DbQueryOptions options{};
    options.size = sizeof(DbQueryOptions);
    DbChar* sql = nullptr;
    Errors errors;
    const DbResult built = DbBuildCommand(session_.server(), &query, &options, 0, &sql, &errors.head);
    EXPECT_EQ(built, 0u) << ToUtf8(errors.Text());
    if (built != 0) return std::nullopt;
    const std::u16string text(sql);
    DbFreeString(sql);
    Rowset rowset = session_.Open(text);
    if (!rowset) return std::nullopt;
    Binding binding = Bind(rowset.get(), 1);
    if (Fetch(rowset.get()) != 0) return std::nullopt;
    const ReadValue value = Read(rowset.get(), binding.get(), 0);
    if (value.result != 0 || value.isNull) return std::nullopt;
    double number = 0;
    int32_t whole = 0;
    if (value.bytes.size() == sizeof(int32_t)) {
      std::memcpy(&whole, value.bytes.data(), sizeof whole);
      return whole;
    }
    if (value.bytes.size() == sizeof(double)) {
      std::memcpy(&number, value.bytes.data(), sizeof number);
      return static_cast<int32_t>(number);
    }
    int64_t wide = 0;
    if (value.bytes.size() == sizeof(int64_t)) std::memcpy(&wide, value.bytes.data(), sizeof wide);
    return static_cast<int32_t>(wide);
  }

  // The path of the test's tables, owner first, as the host passes it.
  struct Path {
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
    path.catalog.name = path.catalogName.data();
    path.owner.name = path.ownerName.data();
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
  QualifierArray top;
  ASSERT_EQ(Qualifiers(options, nullptr, top), 0u);
  if (!path.catalogName.empty()) {
    EXPECT_TRUE(Contains(top.Names(), path.catalogName)) << top.count;
    QualifierArray owners;
    ASSERT_EQ(Qualifiers(options, &path.catalog, owners), 0u);
    if (!path.ownerName.empty()) {
      EXPECT_TRUE(Contains(owners.Names(), path.ownerName));
      QualifierArray below;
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
  std::vector<std::u16string> expected = tableNames_;
  expected.push_back(kViewName);
  std::sort(expected.begin(), expected.end());
  std::vector<std::u16string> listed = tables.Names();
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, expected);

  const DbTableInfo* view = tables.Find(kViewName);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->type, static_cast<uint32_t>(DbTableType_View));
  int32_t value = 1;
  for (const std::u16string& name : tableNames_) {
    const DbTableInfo* table = tables.Find(name);
    ASSERT_NE(table, nullptr) << ToUtf8(name);
    EXPECT_EQ(table->type, static_cast<uint32_t>(DbTableType_Table));
    EXPECT_EQ(table->isTable, 1);
    EXPECT_EQ(table->nQualifiers, (path.catalogName.empty() ? 0u : 1u) + (path.ownerName.empty() ? 0u : 1u));
    EXPECT_EQ(ValueThroughQuery(const_cast<DbTableInfo*>(table)), value++) << ToUtf8(name);
  }
}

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
  ASSERT_EQ(Tables(proceduresOnly, nullptr, none), 0u);
  EXPECT_EQ(none.count, 0u);
}

INSTANTIATE_TEST_SUITE_P(Databases, CatalogTablesTest, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
