// DbBuildCommand through the built driver, with a stand-in query builder whose answers the test
// scripts: the joined statement comes back for the host to free, refusals leave the text null, the
// companion's failures come back with their chain, and the companion is told each database's own
// conventions for qualified names.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "tests/logon/host_logon.h"
#include "tests/query_builder_wrapper/scripted_query_builder.h"

namespace ovdb::logon_testing {
namespace {

using ovdb::testing::QueryBuilderScript;

// Keeps the path up to and including its last separator: "C:\t\run.exe" gives "C:\t\" plus the
// name. Without a separator, npos + 1 wraps to 0 and the name stands alone.
std::u16string TestFolder(std::u16string_view name) {
  const std::u16string program = platform::ModuleFileName(platform::ThisModule());
  return program.substr(0, program.find_last_of(u"/\\") + 1) + std::u16string(name);
}

// Copies codes and texts in order, so the result does not depend on the chain's memory. A null
// text becomes "(null)" to tell it from an empty one.
std::vector<std::pair<uint32_t, std::u16string>> Chain(const DbErrorInfo* errors) {
  std::vector<std::pair<uint32_t, std::u16string>> chain;
  for (const DbErrorInfo* node = errors; node; node = node->next)
    chain.emplace_back(node->code, node->text ? node->text : u"(null)");
  return chain;
}

// A database of the run, logged on to by its data source.
struct Database {
  // Apart from the display name, these are names of settings, not their values; the values are
  // looked up at logon.
  const char* name;
  const char* dsnSetting;
  const char* userSetting;  // null: no credentials
  // Read only when userSetting is not null.
  const char* passwordSetting;
};
const Database kSqlite{"SQLite", "OVDB_TEST_SQLITE_DSN", nullptr, nullptr};

// Starts the driver with the query builder looked for in one folder beside this program, and logs on.
class Session {
 public:
  // The order matters: the data sources must be registered before the logon names one, and the
  // driver must be initialized before it can log on.
  Session(std::u16string_view queryBuilderFolder, const Database& database)
      : folder_(TestFolder(queryBuilderFolder)) {
    RegisterTestDataSources(registry_);
    DbInitInfo info{};
    info.size = sizeof(DbInitInfo);
    info.hostMode = 1;
    // Points into the member string rather than a temporary, so it stays valid for the whole
    // session.
    info.queryBuilderSearchPath = folder_.data();
    // The fatal ASSERT macros cannot be used in a constructor, so a failed start is recorded and
    // the test body still runs.
    EXPECT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
    HostLogon logon;
    logon.Text(u"DSN", Setting16(database.dsnSetting));
    if (database.userSetting) {
      logon.Text(u"User ID", Setting16(database.userSetting))
          .Text(u"Password", Setting16(database.passwordSetting));
    }
    logon_.emplace(LogOn(logon.get()));
    EXPECT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  // The logon has to end before the driver is terminated. Members are destroyed only after this
  // body, which would be too late, so the optional is emptied by hand.
  ~Session() {
    logon_.reset();
    EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
  }

  DbServerHandle* server() const { return logon_->server; }

 private:
  platform::testing::ScopedRegistry registry_;
  std::u16string folder_;
  std::optional<LogonAnswer> logon_;
};

// The stand-in the driver loads, kept loaded by the test for its script.
class BuildCommandTest : public ::testing::Test {
 public:
  // Takes the library from the folder that most tests give the driver as its search path, and
  // holds it before any session starts, so the script can still be read after the session has
  // terminated the driver.
  BuildCommandTest() : standIn_(TestFolder(u"query_builder_full") + u"/querybuilder.dll") {
    auto* scriptFunction = standIn_.Symbol<QueryBuilderScript*()>("QbTestScript");
    if (!scriptFunction) throw std::runtime_error("the scripted query builder was not built");
    // The script belongs to the library, not to the fixture, so it is set back to its defaults
    // before each test.
    script_ = scriptFunction();
    *script_ = QueryBuilderScript();
    table_.size = sizeof(DbTableInfo);
    table_.name = tableName_.data();
    query_.size = sizeof(DbQueryDefinition);
    query_.nTables = 1;
    // The query points to members of this fixture, and through them to the table's name, so it is
    // valid only as long as the fixture.
    query_.tables = tables_;
    options_.size = sizeof(DbQueryOptions);
  }
  // Runs after the test body, when its sessions are gone, so it also covers what the driver gives
  // back at termination. The library is still loaded, as members go after this body.
  ~BuildCommandTest() override { EXPECT_EQ(script_->outstanding, 0); }

 protected:
  QueryBuilderScript& script() { return *script_; }
  // Fills the clauses by position: select list, from, where, two more, then order by. Copying
  // writes no terminating null, so the slot must already hold one from the reset; a second,
  // shorter clause would keep the tail of the first. Neither the number of clauses nor their
  // lengths are checked against the script's arrays.
  void ScriptClauses(const std::vector<std::u16string>& clauses) {
    script().scriptClauses = true;
    for (std::size_t i = 0; i < clauses.size(); ++i) clauses[i].copy(script().clauses[i], clauses[i].size());
  }

  platform::LoadedLibrary standIn_;
  QueryBuilderScript* script_ = nullptr;
  std::u16string tableName_ = u"Orders";
  DbTableInfo table_{};
  DbTableInfo* tables_[1] = {&table_};
  DbQueryDefinition query_{};
  DbQueryOptions options_{};
};

TEST_F(BuildCommandTest, HandsOutTheJoinedStatementForTheHostToFree) {
  const Session session(u"query_builder_full", kSqlite);
  // The where clause comes back empty rather than null: it is absent all the same.
  ScriptClauses({u"o.id, c.name", u"Orders o JOIN Customers c ON c.id = o.customer", u"", {}, {}, u"c.name"});
  for (const uint16_t lineBreaks : {uint16_t{0}, uint16_t{2}}) {
    SCOPED_TRACE(lineBreaks);
    const std::u16string lineBreak = lineBreaks ? u"\r\n" : u"";
    DbChar* text = nullptr;
    DbErrorInfo* errors = nullptr;
    ASSERT_EQ(DbBuildCommand(session.server(), &query_, &options_, lineBreaks, &text, &errors),
              static_cast<DbResult>(DbErr_NoError));
    ASSERT_NE(text, nullptr);
    // The break stands before each clause, so the statement begins with it. With 0 it is empty and
    // the text starts " SELECT o.id, c.name FROM   Orders"; with 2 each clause starts after a
    // carriage return and line feed. The absent clauses leave neither a keyword nor a break
    // between FROM and ORDER BY.
    std::u16string expected = lineBreak;
    expected.append(u" SELECT o.id, c.name").append(lineBreak);
    expected.append(u" FROM   Orders o JOIN Customers c ON c.id = o.customer").append(lineBreak);
    expected.append(u" ORDER BY c.name");
    EXPECT_EQ(std::u16string(text), expected);
    EXPECT_EQ(errors, nullptr);
    // The companion's record is given back at once; the host owns only the statement.
    EXPECT_EQ(script().outstanding, 0);
    EXPECT_EQ(DbFreeString(text), static_cast<DbResult>(DbErr_NoError));
  }
}

TEST_F(BuildCommandTest, ClausesWithoutASelectListAreRefused) {
  const Session session(u"query_builder_full", kSqlite);
  ScriptClauses({u"", u"Orders"});
  // The slot starts out non-null, so finding null afterwards shows that the driver cleared it.
  DbChar placeholder = u'x';
  DbChar* text = &placeholder;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(DbBuildCommand(session.server(), &query_, &options_, 1, &text, &errors),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(errors, nullptr);
  // One call shows that the companion did answer and that the driver refused its clauses
  // afterwards.
  EXPECT_EQ(script().generateCalls, 1u);
}

TEST_F(BuildCommandTest, NullArgumentsAndAQueryWithoutTablesAreRefusedBeforeTheCompanion) {
  const Session session(u"query_builder_full", kSqlite);
  DbQueryDefinition noTables = query_;
  // Only the count changes; the copy still has the pointer to the tables, so the count alone must
  // lead to the refusal.
  noTables.nTables = 0;
  struct Case {
    const char* name;
    DbServerHandle* server;
    const DbQueryDefinition* query;
    const DbQueryOptions* options;
  };
  // Each case has one thing wrong and the rest valid, so the refusal can be put down to that
  // argument.
  const Case cases[] = {
      {"no server", nullptr, &query_, &options_},
      {"no query", session.server(), nullptr, &options_},
      {"no tables", session.server(), &noTables, &options_},
      {"no options", session.server(), &query_, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DbChar placeholder = u'x';
    DbChar* text = &placeholder;
    EXPECT_EQ(DbBuildCommand(c.server, c.query, c.options, 0, &text, nullptr),
              static_cast<DbResult>(DbErr_InvalidArgument));
    EXPECT_EQ(text, nullptr);
  }
  // Kept out of the loop because there is no slot here whose clearing could be checked.
  EXPECT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  // Covers all five calls above: none of them got as far as the companion.
  EXPECT_EQ(script().generateCalls, 0u);
}

TEST_F(BuildCommandTest, PassesOnTheCompanionsFailureWithItsChain) {
  const Session session(u"query_builder_full", kSqlite);
  // The number must come back as it is, both as the result and as the code of the first entry,
  // rather than be turned into one of the driver's own codes.
  script().answer = 55;
  script().failWithChain = true;
  DbChar* text = nullptr;
  DbErrorInfo* errors = nullptr;
  EXPECT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, &text, &errors), 55u);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(Chain(errors),
            (std::vector<std::pair<uint32_t, std::u16string>>{{55, u"first"}, {7, u"second"}}));
  // The chain is the host's to free, even though its entries began with the companion.
  EXPECT_EQ(DbFreeErrorInfo(errors), static_cast<DbResult>(DbErr_NoError));

  // The logon stays usable for the next statement.
  script().answer = 0;
  ASSERT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, &text, nullptr),
            static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(std::u16string(text), u" SELECT a FROM   t");
  EXPECT_EQ(DbFreeString(text), static_cast<DbResult>(DbErr_NoError));
}

// Each block has its own session, so the first driver is terminated before the next one starts
// with another search path.
TEST_F(BuildCommandTest, AMissingCompanionOrFunctionIsReported) {
  {
    SCOPED_TRACE("no companion in the search path");
    const Session session(u"no_query_builder_here", kSqlite);
    // The second call must report the same as the first: a failed load is neither forgotten nor
    // reported only once.
    for (int call = 0; call < 2; ++call) {
      DbChar* text = nullptr;
      DbErrorInfo* errors = nullptr;
      EXPECT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, &text, &errors),
                static_cast<DbResult>(DbErr_ComponentUnavailable));
      EXPECT_EQ(text, nullptr);
      EXPECT_EQ(Chain(errors),
                (std::vector<std::pair<uint32_t, std::u16string>>{
                    {DbErr_ComponentUnavailable, u"Unable to load Query Builder component."}}));
      EXPECT_EQ(DbFreeErrorInfo(errors), static_cast<DbResult>(DbErr_NoError));
    }
  }
  {
    SCOPED_TRACE("a companion without the query function");
    const Session session(u"query_builder_partial", kSqlite);
    DbChar* text = nullptr;
    DbErrorInfo* errors = nullptr;
    // Here the library loads and only its function is absent, which gives another code and, unlike
    // a missing library, no chain.
    EXPECT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, &text, &errors),
              static_cast<DbResult>(DbErr_NotSupported));
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(errors, nullptr);
  }
}

// What each database's driver says about quoting and catalogs reaches the companion, with the
// catalog separator taken by where the catalog stands.
TEST_F(BuildCommandTest, TellsTheCompanionEachDatabasesConventions) {
  struct Case {
    Database database;
    const char16_t* driverFile;  // a part of the name that every build of the driver has
    DbChar quote;
    uint32_t catalogLocation;
    // MariaDB's server is named to the companion, since any driver may speak to it.
    const char16_t* profile;
  };
  // SQLite is the case without a catalog, and MariaDB the one with another quote character and a
  // profile of its own.
  const Case cases[] = {
      {kSqlite, u"sqlite3odbc", u'"', QueryBuilderCatalog_None, u"ODBC3Default"},
      {{"PostgreSQL", "OVDB_TEST_POSTGRES_DSN", "OVDB_TEST_POSTGRES_USER", "OVDB_TEST_POSTGRES_PASSWORD"},
       u"psqlodbc",
       u'"',
       QueryBuilderCatalog_AtStart,
       u"ODBC3Default"},
      {{"MariaDB", "OVDB_TEST_MARIADB_DSN", "OVDB_TEST_MARIADB_USER", "OVDB_TEST_MARIADB_PASSWORD"},
       u"maodbc",
       u'`',
       QueryBuilderCatalog_AtStart,
       u"MariaDB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database.name);
    // Lives for one pass, so the logon ends and the driver is terminated before the next
    // database's turn.
    const Session session(u"query_builder_full", c.database);
    // Cleared on every pass, so that options left from the previous database cannot satisfy the
    // checks.
    script().optionsSeen = QueryBuilderOptions{};
    DbChar* text = nullptr;
    ASSERT_EQ(DbBuildCommand(session.server(), &query_, &options_, 0, &text, nullptr),
              static_cast<DbResult>(DbErr_NoError));
    EXPECT_EQ(DbFreeString(text), static_cast<DbResult>(DbErr_NoError));
    const QueryBuilderOptions& seen = script().optionsSeen;
    EXPECT_EQ(seen.size, 24u);
    EXPECT_EQ(seen.openingQuote, c.quote);
    EXPECT_EQ(seen.closingQuote, c.quote);
    // Expected for SQLite too, although its location says that there is no catalog.
    EXPECT_EQ(seen.catalogSeparator, u'.');
    EXPECT_EQ(seen.ownerSeparator, u'.');
    EXPECT_EQ(seen.catalogLocation, c.catalogLocation);
    // Searches for a part of the name because the full file name differs between builds; the
    // message shows what was seen.
    EXPECT_NE(std::u16string(script().driverSeen).find(c.driverFile), std::u16string::npos)
        << ToUtf8(script().driverSeen);
    EXPECT_EQ(std::u16string(script().profileSeen), c.profile);
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
