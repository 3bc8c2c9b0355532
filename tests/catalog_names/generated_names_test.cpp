// Tables, columns, procedures and (on PostgreSQL) schemas named from a fixed seed with every awkward
// character, on SQLite, PostgreSQL and MariaDB: each is listed, looked up by its quoted, qualified and (where
// it has no separator) plain name, described and queried from the catalog's own records, and every name comes
// back as the database's own SQL reports it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/catalog_tables/catalog_schema.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting16;
using logon_testing::ToUtf8;
using Names = std::vector<std::u16string>;

struct Profile {
  DatabaseProfile database;
  char16_t quote;
  // Whether the database keeps letters beyond ASCII and beyond the BMP in names: SQLite's driver
  // loses non-ASCII letters of a statement's text, and MariaDB's names stay within the BMP.
  bool nonAscii;
  bool beyondBmp;
  // The longest name in UTF-8 bytes (PostgreSQL) or in characters (MariaDB); 0 for no limit tested.
  std::size_t longestBytes;
  std::size_t longestCharacters;
  // The catalog (by its setting) and owner a qualified name carries; null or empty for none.
  const char* catalogSetting;
  const char16_t* owner;
  // The database's own lists: the tables named "ng_..." and the columns of one table, whose name is
  // put into a string literal.
  const char16_t* tablesQuery;
  std::u16string (*columnsQuery)(const std::u16string& literal);
  // Whether a backslash is doubled in a string literal.
  bool backslashEscapes;
  // Whether two tables may be named alike but for case (SQLite folds ASCII letters).
  bool keepsCase;
  // Creates and drops a procedure of that quoted name with the one input parameter a; null where the
  // database has none.
  std::u16string (*createProcedure)(const std::u16string& quoted);
  std::u16string (*dropProcedure)(const std::u16string& quoted);
};

const Profile kSqlite{
    {"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr},
    u'"',
    false,
    false,
    0,
    0,
    nullptr,
    u"",
    u"SELECT name FROM sqlite_master WHERE type = 'table' AND name LIKE 'ng\\_%' ESCAPE '\\'",
    [](const std::u16string& literal) {
      return u"SELECT name FROM pragma_table_info(" + literal + u") ORDER BY cid";
    },
    false,
    false,
    nullptr,
    nullptr};
const Profile kPostgres{
    {"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
    u'"',
    true,
    true,
    63,
    0,
    "OVDB_TEST_POSTGRES_DATABASE",
    u"public",
    u"SELECT table_name FROM information_schema.tables WHERE table_schema = 'public' AND "
    u"table_name LIKE 'ng\\_%'",
    [](const std::u16string& literal) {
      return u"SELECT column_name FROM information_schema.columns WHERE table_schema = "
             u"'public' AND table_name = " +
             literal + u" ORDER BY ordinal_position";
    },
    false,
    true,
    [](const std::u16string& quoted) {
      return u"CREATE FUNCTION " + quoted + u"(a integer) RETURNS integer AS 'SELECT a' LANGUAGE sql";
    },
    [](const std::u16string& quoted) { return u"DROP FUNCTION " + quoted + u"(integer)"; }};
const Profile kMariaDb{
    {"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
    u'`',
    true,
    false,
    0,
    64,
    "OVDB_TEST_MARIADB_DATABASE",
    u"",
    u"SELECT table_name FROM information_schema.tables WHERE table_schema = DATABASE() AND "
    u"table_name LIKE 'ng\\\\_%'",
    [](const std::u16string& literal) {
      return u"SELECT column_name FROM information_schema.columns WHERE table_schema = "
             u"DATABASE() AND table_name = BINARY " +
             literal + u" ORDER BY ordinal_position";
    },
    true,
    true,
    [](const std::u16string& quoted) { return u"CREATE PROCEDURE " + quoted + u"(IN a INT) SELECT a"; },
    [](const std::u16string& quoted) { return u"DROP PROCEDURE " + quoted; }};

// Characters that break names written without care, in pieces of whole characters.
const Names kAsciiPieces = {u"\"", u"'", u"`", u"\\", u".", u" ", u"%", u"_", u"a", u"B", u"z", u"Q", u"7"};
const Names kNonAsciiPieces = {u"ü", u"Ω", u"ß", u"Ж"};
const Names kBeyondBmpPieces = {u"\U0001F600", u"\U0001D400"};

std::size_t Utf8Bytes(const std::u16string& text) {
  return ToUtf8(text).size();
}

class GeneratedNamesTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  GeneratedNamesTest() : session_(GetParam()->database) {}

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    MakeNames();
    DropTables();
    for (std::size_t i = 0; i < tables_.size(); ++i) {
      session_.Run(u"CREATE TABLE " + Quoted(tables_[i]) + u" (id integer, " + Quoted(columns_[i]) +
                   u" integer)");
      session_.Run(u"INSERT INTO " + Quoted(tables_[i]) + u" VALUES (" + NumberText(Value(i)) + u", 0)");
    }
    if (GetParam()->createProcedure) {
      for (const std::u16string& procedure : procedures_)
        session_.Run(GetParam()->createProcedure(Quoted(procedure)));
    }
  }
  void TearDown() override {
    if (session_.LoggedOn()) DropTables();
  }

  static int64_t Value(std::size_t index) { return static_cast<int64_t>(index) + 1; }

  // Names from a fixed seed, each once, and the longest the database allows. Where the database keeps
  // case apart, one name comes twice, differing only in case.
  void MakeNames() {
    const Profile& profile = *GetParam();
    Names pieces = kAsciiPieces;
    if (profile.nonAscii) pieces.insert(pieces.end(), kNonAsciiPieces.begin(), kNonAsciiPieces.end());
    if (profile.beyondBmp) pieces.insert(pieces.end(), kBeyondBmpPieces.begin(), kBeyondBmpPieces.end());
    std::mt19937 random(20270103);
    std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(1, 10);
    std::set<std::u16string> folded;
    const auto make = [&](const std::u16string& prefix) {
      std::u16string name = prefix;
      for (int n = length(random); n > 0; --n) name += pieces[pick(random)];
      // A name ending in a blank is refused by MariaDB.
      return name + u"e";
    };
    while (tables_.size() < 14) {
      std::u16string name = make(u"ng_");
      if (folded.insert(Lower(name)).second) tables_.push_back(name);
    }
    if (profile.keepsCase) {
      tables_.push_back(u"ng_CaseOnly");
      tables_.push_back(u"ng_caseonly");
    }
    if (profile.longestBytes) {
      std::u16string longest = u"ng_";
      while (Utf8Bytes(longest + u"Ω") <= profile.longestBytes) longest += u"Ω";
      while (Utf8Bytes(longest) < profile.longestBytes) longest += u"x";
      tables_.push_back(longest);
    }
    if (profile.longestCharacters)
      tables_.push_back(u"ng_" + std::u16string(profile.longestCharacters - 3, u'x'));
    for (std::size_t i = 0; i < tables_.size(); ++i) columns_.push_back(make(u"c"));
    while (procedures_.size() < 6) {
      std::u16string name = make(u"np_");
      if (folded.insert(Lower(name)).second) procedures_.push_back(name);
    }
  }
  static std::u16string Lower(std::u16string text) {
    for (char16_t& unit : text)
      if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
    return text;
  }

  std::u16string Quoted(const std::u16string& name) const { return QuotedName(name, GetParam()->quote); }
  std::u16string Literal(const std::u16string& text) const {
    std::u16string literal = u"'";
    for (const char16_t unit : text) {
      literal += unit;
      if (unit == u'\'' || (unit == u'\\' && GetParam()->backslashEscapes)) literal += unit;
    }
    return literal + u"'";
  }
  void DropTables() {
    for (const std::u16string& table : tables_) TryRun(session_, u"DROP TABLE " + Quoted(table));
    if (GetParam()->dropProcedure) {
      for (const std::u16string& procedure : procedures_)
        TryRun(session_, GetParam()->dropProcedure(Quoted(procedure)));
    }
  }

  Names Query(const std::u16string& sql) {
    Names texts;
    Rowset rowset = session_.Open(sql);
    if (!rowset) return texts;
    Binding binding = Bind(rowset.get(), 1);
    while (Fetch(rowset.get()) == 0) {
      const ReadValue value = Read(rowset.get(), binding.get(), 0);
      std::u16string text(value.bytes.size() / sizeof(char16_t), u'\0');
      if (!text.empty()) std::memcpy(text.data(), value.bytes.data(), value.bytes.size());
      texts.push_back(std::move(text));
    }
    return texts;
  }

  Names Fields(const DbTableInfo& table) {
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    Errors errors;
    EXPECT_EQ(
        DbFetchTableFields(session_.server(), &table, 0, nullptr, nullptr, &count, &fields, &errors.head), 0u)
        << ToUtf8(errors.Text());
    Names names;
    for (uint32_t i = 0; i < count; ++i) names.emplace_back(fields[i]->name);
    DbFreeFieldList(count, fields);
    return names;
  }

  // The forms of a table's name that the lookup takes.
  Names LookupNames(const std::u16string& table) const {
    Names names = {Quoted(table)};
    if (table.find_first_of(u".\"`' ") == std::u16string::npos) names.push_back(table);
    std::u16string qualifier;
    if (GetParam()->catalogSetting) qualifier += Quoted(Setting16(GetParam()->catalogSetting)) + u".";
    if (*GetParam()->owner) qualifier += Quoted(GetParam()->owner) + u".";
    if (!qualifier.empty()) names.push_back(qualifier + Quoted(table));
    return names;
  }

  std::size_t IndexOf(const std::u16string& table) const {
    return static_cast<std::size_t>(std::find(tables_.begin(), tables_.end(), table) - tables_.begin());
  }

  QuerySession session_;
  Names tables_;
  Names columns_;
  Names procedures_;
};

TEST_P(GeneratedNamesTest, EveryNameIsListedFoundDescribedAndQueriedAsMade) {
  Names made = Query(GetParam()->tablesQuery);
  std::sort(made.begin(), made.end());
  Names expected = tables_;
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(made, expected) << "the database keeps other names than the test made";

  DbTableListOptions options{};
  options.size = sizeof(DbTableListOptions);
  options.includeTables = 1;
  options.secondPattern = const_cast<DbChar*>(u"ng\\_%");
  DbTableInfo** list = nullptr;
  uint32_t count = 0;
  Errors listErrors;
  ASSERT_EQ(DbFetchTableList(session_.server(), &options, nullptr, 0, &list, &count, &listErrors.head), 0u)
      << ToUtf8(listErrors.Text());
  Names listed;
  for (uint32_t i = 0; i < count; ++i) {
    const std::u16string name = list[i]->name;
    listed.push_back(name);
    const std::size_t index = IndexOf(name);
    if (index == tables_.size()) continue;
    SCOPED_TRACE("listed " + ToUtf8(name));
    EXPECT_EQ(Fields(*list[i]), Query(GetParam()->columnsQuery(Literal(name))));
    EXPECT_EQ(Fields(*list[i]), (Names{u"id", columns_[index]}));
    EXPECT_EQ(ValueThroughQuery(session_, list[i]), Value(index));
  }
  DbFreeTableList(&count, list);
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, made);

  for (std::size_t index = 0; index < tables_.size(); ++index) {
    for (const std::u16string& name : LookupNames(tables_[index])) {
      SCOPED_TRACE("looked up " + ToUtf8(name));
      DbTableInfo* table = nullptr;
      Errors errors;
      ASSERT_EQ(DbFetchTableInfo(session_.server(), name.c_str(), &table, &errors.head), 0u)
          << ToUtf8(errors.Text());
      EXPECT_EQ(std::u16string(table->name), tables_[index]);
      EXPECT_EQ(Fields(*table), (Names{u"id", columns_[index]}));
      EXPECT_EQ(ValueThroughQuery(session_, table), Value(index));
      DbFreeTableInfo(table);
    }
  }
}

// The databases that have stored procedures.
using GeneratedProcedureNamesTest = GeneratedNamesTest;

TEST_P(GeneratedProcedureNamesTest, EveryProcedureIsFoundWithItsParametersAsMade) {
  for (const std::u16string& procedure : procedures_) {
    for (const std::u16string& name : {Quoted(procedure), procedure}) {
      if (name == procedure && procedure.find_first_of(u".\"`' ") != std::u16string::npos) continue;
      SCOPED_TRACE("looked up " + ToUtf8(name));
      DbTableInfo* record = nullptr;
      Errors errors;
      ASSERT_EQ(DbFetchTableInfo(session_.server(), name.c_str(), &record, &errors.head), 0u)
          << ToUtf8(errors.Text());
      EXPECT_EQ(std::u16string(record->name), procedure);
      EXPECT_EQ(record->type, static_cast<uint32_t>(DbTableType_StoredProcedure));
      uint32_t count = 0;
      DbParameterInfo** parameters = nullptr;
      Errors parameterErrors;
      EXPECT_EQ(DbFetchTableParameters(session_.server(), record, &count, &parameters, &parameterErrors.head),
                0u)
          << ToUtf8(parameterErrors.Text());
      Names inputs;
      for (uint32_t i = 0; i < count; ++i)
        if (parameters[i]->direction == DbParameterDirection_Input) inputs.emplace_back(parameters[i]->name);
      EXPECT_EQ(inputs, Names{u"a"});
      DbFreeParametersList(count, parameters);
      DbFreeTableInfo(record);
    }
  }
}

// The databases where the test's user may make owners: PostgreSQL's schemas. (MariaDB's owners are
// databases, which the user may not make.)
using GeneratedOwnerNamesTest = GeneratedNamesTest;

// Schemas named from the seed, each holding a table of the same name as a table in the others: the
// qualified name finds the table of its own schema, which the database's own SQL lists there, and
// the query that DbBuildCommand writes from the record returns that schema's row.
TEST_P(GeneratedOwnerNamesTest, EveryOwnerIsFoundAndQueriedAsMade) {
  Names schemas;
  std::mt19937 random(20270104);
  std::uniform_int_distribution<std::size_t> pick(0, tables_.size() - 1);
  std::set<std::u16string> folded;
  while (schemas.size() < 5) {
    // The table names make good owner names: every awkward character, each name once.
    const std::u16string name = u"ns_" + tables_[pick(random)].substr(3);
    if (Utf8Bytes(name) <= GetParam()->longestBytes && folded.insert(Lower(name)).second)
      schemas.push_back(name);
  }
  const std::u16string table = u"ng_in_owner";
  for (std::size_t i = 0; i < schemas.size(); ++i) {
    TryRun(session_, u"DROP SCHEMA IF EXISTS " + Quoted(schemas[i]) + u" CASCADE");
    session_.Run(u"CREATE SCHEMA " + Quoted(schemas[i]));
    session_.Run(u"CREATE TABLE " + Quoted(schemas[i]) + u"." + Quoted(table) + u" (id integer)");
    session_.Run(u"INSERT INTO " + Quoted(schemas[i]) + u"." + Quoted(table) + u" VALUES (" +
                 NumberText(Value(i)) + u")");
  }
  for (std::size_t i = 0; i < schemas.size(); ++i) {
    SCOPED_TRACE("owner " + ToUtf8(schemas[i]));
    EXPECT_EQ(Query(u"SELECT table_name FROM information_schema.tables WHERE table_schema = " +
                    Literal(schemas[i])),
              Names{table});
    const std::u16string qualified = Quoted(schemas[i]) + u"." + Quoted(table);
    DbTableInfo* record = nullptr;
    Errors errors;
    ASSERT_EQ(DbFetchTableInfo(session_.server(), qualified.c_str(), &record, &errors.head), 0u)
        << ToUtf8(errors.Text());
    EXPECT_EQ(std::u16string(record->name), table);
    EXPECT_EQ(Fields(*record), Names{u"id"});
    EXPECT_EQ(ValueThroughQuery(session_, record), Value(i));
    DbFreeTableInfo(record);
  }
  for (const std::u16string& schema : schemas)
    TryRun(session_, u"DROP SCHEMA IF EXISTS " + Quoted(schema) + u" CASCADE");
}

INSTANTIATE_TEST_SUITE_P(Databases, GeneratedNamesTest, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });
INSTANTIATE_TEST_SUITE_P(Databases, GeneratedProcedureNamesTest, ::testing::Values(&kPostgres, &kMariaDb),
                         [](const auto& test) { return std::string(test.param->database.name); });
INSTANTIATE_TEST_SUITE_P(Databases, GeneratedOwnerNamesTest, ::testing::Values(&kPostgres),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
