// What a driver answers about itself decides how names and values go into SQL. Played through the
// exports against the scripted driver: a driver that has no quote character, one of another name
// that speaks to a MySQL or MariaDB server (whose literals are then run on MariaDB itself, in both of
// its backslash modes), and a current catalog longer than any buffer of a fixed size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/statement_safety/statement_support.h"
#include "tests/support/test_databases.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting;
using logon_testing::Setting16;
using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

std::string TestName() {
  return ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

// A logon to the scripted data source by a connection string, so that a pair may hold what a script
// file cannot (a value of one blank). Every call the driver is sent is written to the log.
class ScriptedServer : public ::testing::Test {
 protected:
  ScriptedServer()
      : log_(("statement_safety_" + TestName() + ".log").c_str()),
        scriptPath_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/statement_safety_" + TestName() + ".script") {}

 public:
  ~ScriptedServer() override {
    logon_.reset();
    std::remove(testing::LocalPath(scriptPath_).c_str());
  }

 protected:
  void LogOn(const std::vector<std::string>& script, const std::u16string& pairs = {},
             const std::u16string& database = {}) {
    logon_.reset();
    std::ofstream file(testing::LocalPath(scriptPath_), std::ios::binary | std::ios::trunc);
    for (const std::string& line : script) file << line << "\n";
    file.close();
    logon_testing::HostLogon logon;
    logon.Text(u"Connection String", u"DSN=" + Setting16("OVDB_TEST_SCRIPTED_DSN") + u";Log={" + log_.Path() +
                                         u"};Script={" + ToUtf16(scriptPath_) + u"}" + pairs);
    if (!database.empty()) logon.Text(u"Database", database);
    logon_.emplace(logon_testing::LogOn(logon.get()));
    ASSERT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
  }

  DbServerHandle* server() const { return logon_->server; }
  // Whether a statement the driver was given to run holds the text; a catalog function's names are
  // no SQL.
  bool RanSql(const std::string& text) const {
    std::istringstream lines(log_.Text());
    for (std::string line; std::getline(lines, line);) {
      const bool statement = line.rfind("SQLExecDirect\t", 0) == 0 || line.rfind("SQLPrepare\t", 0) == 0;
      if (statement && line.find(text) != std::string::npos) return true;
    }
    return false;
  }

  logon_testing::StartedDriver driver_{1};
  std::optional<logon_testing::LogonAnswer> logon_;
  logon_testing::CallLog log_;
  std::string scriptPath_;
};

// A driver without a quote character: its SQLGetInfo answers one blank.
const std::u16string kNoQuotes = u";GetInfo.SQL_IDENTIFIER_QUOTE_CHAR={ }";
const std::u16string kHostile = u"t1 where 0=1; delete from t2 --";

// The record points to the texts, which outlive it.
DbTableInfo Table(const char16_t* name, const char16_t* alias = nullptr) {
  DbTableInfo table{};
  table.size = sizeof(DbTableInfo);
  table.name = const_cast<DbChar*>(name);
  table.alias = const_cast<DbChar*>(alias);
  return table;
}

TextAnswer TypeExpression(DbServerHandle* server, const DbTableInfo& table) {
  DbFieldInfo field{};
  field.size = sizeof(DbFieldInfo);
  field.expression = const_cast<DbChar*>(u"1");
  const DbTableInfo* tables[] = {&table};
  Errors errors;
  TextAnswer answer;
  answer.result = DbParseExpressionOnServer(server, &field, 1, tables, &errors.head);
  answer.text = errors.Text();
  return answer;
}

// Where a name cannot be quoted, every part of it that is not a plain identifier is refused with
// the export's failure and a reason; a plain one is written as it stands.
TEST_F(ScriptedServer, WithoutQuotesOnlyPlainNamesReachTheDriver) {
  ASSERT_NO_FATAL_FAILURE(LogOn({"Query.plain=SELECT 1 FROM t1 a", "Columns.plain=x:INTEGER", "Row.plain.1=1",
                                 "Query.empty=select * from t1 where 0=1", "Columns.empty=id:INTEGER"},
                                kNoQuotes));
  EXPECT_EQ(TypeExpression(server(), Table(u"t1", u"a")).result, 0u);

  std::u16string catalog = u"c", owner = u"o; delete from t2 --";
  DbChar* qualifiers[] = {catalog.data(), owner.data()};
  DbTableInfo qualified = Table(u"t1");
  qualified.nQualifiers = 2;
  qualified.qualifiers = qualifiers;
  const DbTableInfo hostile[] = {Table(kHostile.c_str(), u"a"), Table(u"t1", u"a; delete from t2 --"),
                                 qualified};
  for (const DbTableInfo& table : hostile) {
    const TextAnswer answer = TypeExpression(server(), table);
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_DatabaseFailure)) << ToUtf8(table.name);
    EXPECT_NE(answer.text.find(u"quote"), std::u16string::npos) << ToUtf8(answer.text);
  }

  // A table whose catalog lists no columns is described by an empty select.
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  const DbTableInfo plain = Table(u"t1");
  EXPECT_EQ(DbFetchTableFields(server(), &plain, 0, nullptr, nullptr, &count, &fields, nullptr), 0u);
  EXPECT_EQ(count, 1u);
  DbFreeFieldList(count, fields);
  const DbTableInfo unquotable = Table(kHostile.c_str());
  Errors errors;
  EXPECT_EQ(DbFetchTableFields(server(), &unquotable, 0, nullptr, nullptr, &count, &fields, &errors.head),
            static_cast<DbResult>(DbErr_DatabaseFailure));
  EXPECT_NE(errors.Text().find(u"quote"), std::u16string::npos) << ToUtf8(errors.Text());

  // The query builder refuses such a name too.
  const std::u16string hostileValue = u"x";
  EXPECT_EQ(ConditionQuery(server(), u"t1", u"s", DbCondition_Equal, &hostileValue).text,
            u" SELECT t1.id FROM   t1 WHERE  t1.s = 'x'");
  const TextAnswer built = ConditionQuery(server(), kHostile, u"s", DbCondition_Equal, &hostileValue);
  EXPECT_EQ(built.result, static_cast<DbResult>(DbErr_NotSupported)) << ToUtf8(built.text);
  EXPECT_FALSE(built.text.empty());

  EXPECT_FALSE(RanSql("delete from t2"));
  EXPECT_TRUE(RanSql("SELECT 1 FROM t1 a"));
}

// Values that read back as themselves on a MySQL or MariaDB server, whichever driver speaks to it:
// the literals written for the scripted driver are run on MariaDB, in both backslash modes.
TEST_F(ScriptedServer, AServerNamedMySqlOrMariaDbGetsItsOwnLiterals) {
  DatabaseProfile mariadb{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr};
  QuerySession real(mariadb);
  ASSERT_TRUE(real.LoggedOn()) << ToUtf8(real.LogonErrors());
  real.Run(u"DROP TABLE IF EXISTS dbms_rows");
  real.Run(
      u"CREATE TABLE dbms_rows (id integer, s varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin)");
  const std::vector<std::u16string> texts = SeededTexts(true);
  for (std::size_t i = 0; i < texts.size(); ++i)
    real.Run(ToUtf16("INSERT INTO dbms_rows VALUES (" + std::to_string(i) + ", CONVERT(X'" +
                     HexOfUtf8(texts[i]) + "' USING utf8mb4))"));

  for (const char* dbms : {"MySQL", "MariaDB"}) {
    ASSERT_NO_FATAL_FAILURE(
        LogOn({std::string("GetInfo.SQL_DBMS_NAME=") + dbms, "GetInfo.SQL_IDENTIFIER_QUOTE_CHAR=`"}));
    for (const bool noBackslashEscapes : {false, true}) {
      SCOPED_TRACE(std::string(dbms) + (noBackslashEscapes ? " without backslash escapes" : ""));
      real.Run(noBackslashEscapes
                   ? u"SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), 'NO_BACKSLASH_ESCAPES')"
                   : u"SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_BACKSLASH_ESCAPES', '')");
      for (std::size_t i = 0; i < texts.size(); ++i) {
        const TextAnswer literal = Literal(server(), texts[i]);
        ASSERT_EQ(literal.result, 0u) << ToUtf8(literal.text);
        EXPECT_EQ(FirstText(real, u"SELECT " + literal.text), texts[i]) << ToUtf8(literal.text);
        const TextAnswer query = ConditionQuery(server(), u"dbms_rows", u"s", DbCondition_Equal, &texts[i]);
        ASSERT_EQ(query.result, 0u) << ToUtf8(query.text);
        std::optional<std::vector<int64_t>> ids = Ids(real, query.text);
        ASSERT_TRUE(ids) << ToUtf8(query.text);
        EXPECT_NE(std::find(ids->begin(), ids->end(), static_cast<int64_t>(i)), ids->end())
            << ToUtf8(query.text);
        for (const int64_t id : *ids)
          EXPECT_EQ(texts[static_cast<std::size_t>(id)], texts[i]) << ToUtf8(query.text);
      }
    }
  }
  real.Run(u"DROP TABLE IF EXISTS dbms_rows");
}

// The current catalog arrives whole in the completed logon, however long its name. The logon names
// it in other letters, which the driver's answer then replaces.
TEST_F(ScriptedServer, TheCurrentCatalogIsReadWhole) {
  for (const std::size_t length : {127u, 128u, 300u}) {
    std::string catalog;
    std::u16string named;
    for (std::size_t i = 0; i < length; ++i) {
      catalog += static_cast<char>('a' + i % 26);
      named += static_cast<char16_t>('A' + i % 26);
    }
    ASSERT_NO_FATAL_FAILURE(LogOn({"Attr.SQL_ATTR_CURRENT_CATALOG=" + catalog}, {}, named));
    EXPECT_EQ(logon_testing::PropertyText(logon_->completed->properties, u"Database"), ToUtf16(catalog));
  }
}

}  // namespace
}  // namespace ovdb::query_testing
