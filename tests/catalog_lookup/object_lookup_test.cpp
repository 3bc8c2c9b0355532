// One object described by the name a host gives for it, through the exports, on SQLite, PostgreSQL
// and MariaDB: tables, views and procedures found by their plain, quoted, qualified and other-case
// names, each with the type and remarks of its own catalog row, and a record that runs in a query.
#include <gtest/gtest.h>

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

struct Profile {
  DatabaseProfile database;
  char16_t quote;
  // The qualifiers of the test's tables: a catalog named by a setting (null: none) and an owner.
  const char* catalogSetting;
  const char16_t* owner;
  // SQLite's driver loses non-ASCII letters of a statement's text.
  bool nonAsciiNames;
  // Gives the table lk_a_b the remark "lk remark"; null where the database keeps none.
  const char16_t* commentTable;
  // Creates the procedure lk_proc with the remark "lk proc remark"; null for none.
  const char16_t* createProcedure;
  const char16_t* dropProcedure;
  // Whether the driver reports the remarks of a table and of a procedure.
  bool tableRemarks;
  bool procedureRemarks;
  // The qualifiers the driver lists a procedure with.
  uint32_t procedureQualifiers;
};

const Profile kSqlite{{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr},
                      u'"',
                      nullptr,
                      u"",
                      false,
                      nullptr,
                      nullptr,
                      nullptr,
                      false,
                      false,
                      0};
const Profile kPostgres{{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
                        u'"',
                        "OVDB_TEST_POSTGRES_DATABASE",
                        u"public",
                        true,
                        nullptr,
                        u"CREATE FUNCTION lk_proc(a integer) RETURNS integer AS 'SELECT a' LANGUAGE sql",
                        u"DROP FUNCTION IF EXISTS lk_proc(integer)",
                        false,
                        false,
                        // Its driver gives a function no catalog.
                        1};
const Profile kMariaDb{{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
                       u'`',
                       "OVDB_TEST_MARIADB_DATABASE",
                       u"",
                       true,
                       u"ALTER TABLE lk_a_b COMMENT 'lk remark'",
                       u"CREATE PROCEDURE lk_proc(IN a INT) COMMENT 'lk proc remark' SELECT a",
                       u"DROP PROCEDURE IF EXISTS lk_proc",
                       true,
                       true,
                       1};

// "lk_a_b" is also a search pattern that matches the view "lk_axb", which the driver lists after it.
const std::vector<std::u16string> kAsciiTables = {u"lk_a_b", u"lk with blank", u"lk \"quote\" `tick`",
                                                  u"lk.dot"};
constexpr char16_t kNonAsciiTable[] = u"lk_grüße";
constexpr char16_t kView[] = u"lk_axb";

struct TableRecord {
  TableRecord() = default;
  TableRecord(const TableRecord&) = delete;
  TableRecord& operator=(const TableRecord&) = delete;
  ~TableRecord() { EXPECT_EQ(DbFreeTableInfo(table), 0u); }
  std::string Name() const { return table && table->name ? ToUtf8(table->name) : std::string(); }
  std::string Remarks() const { return table && table->remarks ? ToUtf8(table->remarks) : std::string(); }
  DbResult result = DbErr_Unexpected;
  DbTableInfo* table = nullptr;
  std::u16string errors;
};

class ObjectLookupTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  ObjectLookupTest() : session_(GetParam()->database), tables_(kAsciiTables) {
    if (GetParam()->nonAsciiNames) tables_.push_back(kNonAsciiTable);
  }

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    const Profile& profile = *GetParam();
    DropSchema();
    int32_t value = 1;
    for (const std::u16string& name : tables_) {
      session_.Run(u"CREATE TABLE " + Quoted(name) + u" (id integer)");
      session_.Run(u"INSERT INTO " + Quoted(name) + u" VALUES (" + NumberText(value++) + u")");
    }
    session_.Run(u"CREATE VIEW " + Quoted(kView) + u" AS SELECT id FROM lk_a_b");
    if (profile.commentTable) session_.Run(profile.commentTable);
    if (profile.createProcedure) session_.Run(profile.createProcedure);
    if (profile.catalogSetting) catalog_ = Setting16(profile.catalogSetting);
  }
  void TearDown() override {
    if (session_.LoggedOn()) DropSchema();
  }

  std::u16string Quoted(std::u16string_view name) const { return QuotedName(name, GetParam()->quote); }
  void TryRun(const std::u16string& statement) { query_testing::TryRun(session_, statement); }
  void DropSchema() {
    TryRun(u"DROP VIEW " + Quoted(kView));
    for (const std::u16string& name : tables_) TryRun(u"DROP TABLE " + Quoted(name));
    if (GetParam()->dropProcedure) TryRun(GetParam()->dropProcedure);
  }

  void Look(const std::u16string& name, TableRecord& record, const DbTableInfoOptions* options = nullptr) {
    Errors errors;
    record.result = DbFetchTableInfoEx(session_.server(), name.c_str(), options, &record.table, &errors.head);
    record.errors = errors.Text();
  }
  static DbTableInfoOptions Flagged() {
    DbTableInfoOptions options{};
    options.size = sizeof(DbTableInfoOptions);
    options.lookupFlag = 1;
    return options;
  }

  // The names under which each table is to be found: plain, quoted and qualified as the database
  // writes them.
  std::vector<std::u16string> NamesOf(const std::u16string& table) const {
    std::vector<std::u16string> names = {Quoted(table)};
    if (table.find_first_of(u".\"`") == std::u16string::npos) names.push_back(table);
    std::u16string qualifier;
    if (!catalog_.empty()) qualifier += Quoted(catalog_) + u".";
    if (*GetParam()->owner) qualifier += Quoted(GetParam()->owner) + u".";
    if (!qualifier.empty()) names.push_back(qualifier + Quoted(table));
    return names;
  }
  uint32_t QualifierCount() const { return (catalog_.empty() ? 0u : 1u) + (*GetParam()->owner ? 1u : 0u); }

  std::optional<int64_t> ValueThroughQuery(DbTableInfo* table) {
    return query_testing::ValueThroughQuery(session_, table);
  }

  QuerySession session_;
  std::vector<std::u16string> tables_;
  std::u16string catalog_;
};

TEST_P(ObjectLookupTest, TablesAreFoundByEveryFormOfTheirNameAndRunInQueries) {
  int64_t value = 1;
  for (const std::u16string& table : tables_) {
    for (const std::u16string& name : NamesOf(table)) {
      SCOPED_TRACE(ToUtf8(name));
      TableRecord record;
      Look(name, record);
      ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
      EXPECT_EQ(record.Name(), ToUtf8(table));
      EXPECT_EQ(record.table->type, static_cast<uint32_t>(DbTableType_Table));
      EXPECT_EQ(record.table->isTable, 1);
      EXPECT_EQ(record.table->nQualifiers, QualifierCount());
      EXPECT_EQ(ValueThroughQuery(record.table), value);
    }
    ++value;
  }
}

TEST_P(ObjectLookupTest, TypeAndRemarksComeFromTheMatchingRow) {
  // The driver answers "lk_a_b" with the table and, after it, the view that the pattern also matches.
  TableRecord table;
  Look(u"lk_a_b", table);
  ASSERT_EQ(table.result, 0u) << ToUtf8(table.errors);
  EXPECT_EQ(table.table->type, static_cast<uint32_t>(DbTableType_Table));
  EXPECT_EQ(table.Remarks(), GetParam()->tableRemarks ? "lk remark" : "");

  TableRecord view;
  Look(kView, view);
  ASSERT_EQ(view.result, 0u) << ToUtf8(view.errors);
  EXPECT_EQ(view.Name(), ToUtf8(kView));
  EXPECT_EQ(view.table->type, static_cast<uint32_t>(DbTableType_View));
  EXPECT_EQ(view.table->isTable, 1);
  EXPECT_EQ(ValueThroughQuery(view.table), 1);
}

TEST_P(ObjectLookupTest, ANameInAnotherCaseIsFoundAsTheCatalogWritesIt) {
  for (const std::u16string& name : {std::u16string(u"LK_A_B"), std::u16string(u"Lk_AxB")}) {
    SCOPED_TRACE(ToUtf8(name));
    TableRecord record;
    Look(name, record);
    ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
    EXPECT_EQ(record.Name(), name == u"LK_A_B" ? "lk_a_b" : "lk_axb");
    EXPECT_EQ(ValueThroughQuery(record.table), 1);
  }
}

// The cases of the databases that have stored procedures and qualify names.
class QualifyingLookupTest : public ObjectLookupTest {};

TEST_P(QualifyingLookupTest, AProcedureIsFoundAsOne) {
  for (const std::u16string& name : {std::u16string(u"lk_proc"), std::u16string(u"LK_PROC")}) {
    SCOPED_TRACE(ToUtf8(name));
    TableRecord record;
    Look(name, record);
    ASSERT_EQ(record.result, 0u) << ToUtf8(record.errors);
    EXPECT_EQ(record.Name(), "lk_proc");
    EXPECT_EQ(record.table->type, static_cast<uint32_t>(DbTableType_StoredProcedure));
    EXPECT_EQ(record.table->isTable, 0);
    EXPECT_EQ(record.table->nQualifiers, GetParam()->procedureQualifiers);
    EXPECT_EQ(record.Remarks(), GetParam()->procedureRemarks ? "lk proc remark" : "");
  }
}

TEST_P(ObjectLookupTest, AnUnknownNameAnswers230AndHandsOutNothing) {
  TableRecord record;
  Look(u"lk_missing", record);
  EXPECT_EQ(record.result, static_cast<DbResult>(DbErr_TableInfoFailed));
  EXPECT_EQ(record.table, nullptr);
  EXPECT_TRUE(record.errors.empty()) << ToUtf8(record.errors);

  DbTableInfo* untouched = nullptr;
  EXPECT_EQ(DbFetchTableInfo(session_.server(), nullptr, &untouched, nullptr), 12u);
  EXPECT_EQ(DbFetchTableInfo(nullptr, u"lk_a_b", &untouched, nullptr), 12u);
  EXPECT_EQ(DbFetchTableInfo(session_.server(), u"lk_a_b", nullptr, nullptr), 12u);
  EXPECT_EQ(untouched, nullptr);
}

TEST_P(QualifyingLookupTest, AFlaggedLookupOfAPlainNameStopsQualifying) {
  const DbTableInfoOptions flagged = Flagged();
  // A qualified name keeps the qualifiers even when flagged.
  TableRecord qualified;
  Look(NamesOf(u"lk_a_b").back(), qualified, &flagged);
  ASSERT_EQ(qualified.result, 0u) << ToUtf8(qualified.errors);
  EXPECT_EQ(qualified.table->nQualifiers, QualifierCount());

  TableRecord plain;
  Look(u"lk_a_b", plain, &flagged);
  ASSERT_EQ(plain.result, 0u) << ToUtf8(plain.errors);
  EXPECT_EQ(plain.table->nQualifiers, 0u);
  EXPECT_EQ(ToUtf8(plain.table->fullyQualifiedName), "lk_a_b");
  EXPECT_EQ(ValueThroughQuery(plain.table), 1);

  // From then on the connection qualifies nothing, flagged or not.
  TableRecord later;
  Look(u"lk with blank", later);
  ASSERT_EQ(later.result, 0u) << ToUtf8(later.errors);
  EXPECT_EQ(later.table->nQualifiers, 0u);
  EXPECT_EQ(ValueThroughQuery(later.table), 2);
}

// A driver started with a search path that leads nowhere has no query builder to read names with.
class MissingQueryBuilderTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  MissingQueryBuilderTest() : session_(GetParam()->database, u"no-query-builder-in-this-folder") {}
  QuerySession session_;
};

TEST_P(MissingQueryBuilderTest, ATableThatExistsAnswers700WithItsText) {
  ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
  const std::u16string quoted = QuotedName(u"lk_a_b", GetParam()->quote);
  TryRun(session_, u"DROP TABLE " + quoted);
  session_.Run(u"CREATE TABLE " + quoted + u" (id integer)");
  for (const std::u16string& name : {std::u16string(u"lk_a_b"), std::u16string(u"lk_proc"), quoted}) {
    SCOPED_TRACE(ToUtf8(name));
    Errors errors;
    DbTableInfo* table = nullptr;
    EXPECT_EQ(DbFetchTableInfo(session_.server(), name.c_str(), &table, &errors.head),
              static_cast<DbResult>(DbErr_ComponentUnavailable));
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(ToUtf8(errors.Text()), "Unable to load Query Builder component.");
    EXPECT_TRUE(errors.head && !errors.head->next);
  }
  int32_t number = 7;
  const TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &number};
  Errors errors;
  DbChar* text = nullptr;
  EXPECT_EQ(DbConvertValueToString(session_.server(), &value, 0, 0, 0, &text, &errors.head),
            static_cast<DbResult>(DbErr_ComponentUnavailable));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(ToUtf8(errors.Text()), "Unable to load Query Builder component.");
  TryRun(session_, u"DROP TABLE " + quoted);
}

// An empty search path is no search path: the query builder is looked for by its plain name, beside
// the driver first. A path of separators alone names no folder, so nothing is loaded.
TEST(QueryBuilderSearchPathTest, AnEmptyPathFindsTheCompanionAndOneOfSeparatorsFindsNone) {
  struct Case {
    const char16_t* searchPath;
    DbResult result;
    const char16_t* text;
  };
  const Case cases[] = {
      {nullptr, DbErr_NoError, u"7"},
      {u"", DbErr_NoError, u"7"},
      {u";", DbErr_ComponentUnavailable, nullptr},
      {u";;", DbErr_ComponentUnavailable, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchPath ? "\"" + ToUtf8(c.searchPath) + "\"" : std::string("null"));
    QuerySession session(kSqlite.database, c.searchPath);
    ASSERT_TRUE(session.LoggedOn()) << ToUtf8(session.LogonErrors());
    int32_t number = 7;
    const TypedValue value{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &number};
    Errors errors;
    DbChar* text = nullptr;
    EXPECT_EQ(DbConvertValueToString(session.server(), &value, 0, 0, 0, &text, &errors.head), c.result)
        << ToUtf8(errors.Text());
    EXPECT_EQ(text ? std::u16string(text) : std::u16string(), c.text ? c.text : u"");
    if (!c.text) {
      EXPECT_EQ(ToUtf8(errors.Text()), "Unable to load Query Builder component.");
    }
    DbFreeString(text);
  }
}

INSTANTIATE_TEST_SUITE_P(Databases, ObjectLookupTest, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });
INSTANTIATE_TEST_SUITE_P(Databases, QualifyingLookupTest, ::testing::Values(&kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });
INSTANTIATE_TEST_SUITE_P(Databases, MissingQueryBuilderTest, ::testing::Values(&kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
