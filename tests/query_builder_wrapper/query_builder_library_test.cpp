/*
 * Drives QueryBuilderLibrary against two scripted companion modules, one with the full set of
 * functions and one lacking some, and checks what the wrapper answers, copies and hands back. The
 * fixture opens both modules first and holds them, so a wrapper made by a test works with the same
 * loaded module and its one script. A test sets the answers in that script, calls the wrapper,
 * then reads counters such as outstanding to see what reached the companion. The last test uses no
 * fixture: it goes through DbInitialize and DbTerminate to see which start settles the
 * process-wide wrapper.
 */
#include "dbdll/odbc/sql/query_builder_library.h"

#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/exports/process_state.h"
#include "ovdb/exports.h"
#include "platform/library.h"
#include "src/search_path.h"
#include "tests/query_builder_wrapper/scripted_query_builder.h"
#include "tests/support/english_texts.h"

namespace ovdb {
namespace {

using testing::QueryBuilderScript;

// The scripted QbConvertValueToString puts single quotes around the profile, so this name comes
// back as 'ODBC3Default' in the conversion tests.
constexpr std::u16string_view kProfile = u"ODBC3Default";
constexpr std::u16string_view kDriver = u"psqlodbcw.so";
// Any nonzero value in the script makes the scripted functions fail with it, and the wrapper has
// to pass it on unchanged.
constexpr uint32_t kLibraryCode = 55;

// The name is appended without a separator, so the module directory has to end in one for the
// result to name a subdirectory. If the module directory is unknown, the result is the bare name.
std::u16string TestDirectory(std::u16string_view name) {
  return GetModuleDirectory(platform::ThisModule()).value_or(u"") + std::u16string(name);
}

// Keeps a stand-in loaded for the whole test, so that its script outlives the wrapper's loads.
class ScriptedModule {
 public:
  // Resets the script after opening the module, because the script is static data of the module
  // and would otherwise keep the counts of an earlier test if the module stayed loaded.
  explicit ScriptedModule(std::u16string_view variant)
      : library_(TestDirectory(variant) + u"/" + std::u16string(kQueryBuilderLibraryName)) {
    auto* scriptFunction = library_.Symbol<QueryBuilderScript*()>("QbTestScript");
    // Throws while the fixture is being constructed, so no test body runs with a null script_.
    if (!scriptFunction) throw std::runtime_error("the scripted query builder was not built");
    script_ = scriptFunction();
    *script_ = QueryBuilderScript();
  }
  QueryBuilderScript& Script() { return *script_; }

 private:
  platform::LoadedLibrary library_;
  // Points into the static storage of the module, so it is valid only as long as library_ holds
  // the module.
  QueryBuilderScript* script_ = nullptr;
};

class QueryBuilderLibraryTest : public ::testing::Test {
 protected:
  // This is the script of the full variant. The partial module has one of its own, which the tests
  // leave at its defaults.
  QueryBuilderScript& script() { return full_.Script(); }
  static QueryBuilderOptions Options() { return QueryBuilderOptions{24, u'"', u'"', u'.', 0, 1, 0, 0}; }

  testing::ScopedEnglishTexts texts_;
  // The modules are released after the test body, later than any wrapper local to it. That is why
  // terminateCalls can still be read once a wrapper is gone.
  ScriptedModule full_{u"query_builder_full"};
  ScriptedModule partial_{u"query_builder_partial"};
  const std::u16string fullPath_ = TestDirectory(u"query_builder_full");
  const std::u16string partialPath_ = TestDirectory(u"query_builder_partial");
};

TEST_F(QueryBuilderLibraryTest, LoadsOnceFromTheFirstDirectoryThatHoldsIt) {
  {
    // The first entry names a directory that does not exist, so the search has to go on to the
    // second.
    QueryBuilderLibrary library(u"de-DE", TestDirectory(u"no_such_directory") + u";" + fullPath_);
    for (bool flag : {true, false}) {
      // An empty value is enough, since the scripted conversion ignores it and builds its text
      // from the profile alone.
      const auto answer = library.ConvertValueToString(kDriver, kProfile, TypedValue{}, 1, 2, flag);
      EXPECT_EQ(answer.result, DbErr_NoError);
      EXPECT_EQ(answer.value, u"'ODBC3Default'");
      EXPECT_EQ(script().lastFlag, flag ? 1 : 0);
    }
    // Still 1 after two conversions: the first call loads and starts the companion, the second
    // reuses it.
    EXPECT_EQ(script().initializeCalls, 1u);
    EXPECT_EQ(std::u16string(script().locale), u"de-DE");
    EXPECT_EQ(script().terminateCalls, 0u);
  }
  // The wrapper was destroyed at the end of the inner scope, and its destructor must terminate the
  // companion it started.
  EXPECT_EQ(script().terminateCalls, 1u);
  EXPECT_EQ(script().outstanding, 0);
}

TEST_F(QueryBuilderLibraryTest, MissingLibraryAnswersUnavailableOnEveryCall) {
  // The companion lies in neither directory; ";" alone names no directory at all.
  for (const std::u16string& searchPath : {partialPath_ + u"/../no_such_directory", std::u16string(u";")}) {
    QueryBuilderLibrary library(u"", searchPath);
    // The second pass checks that a failed search leaves the wrapper answering the same way, again
    // with a full error node and not just a code.
    for (int call = 0; call < 2; ++call) {
      const auto answer = library.ConvertValueToString(kDriver, kProfile, TypedValue{}, 0, 0, false);
      EXPECT_EQ(answer.result, DbErr_ComponentUnavailable);
      ASSERT_TRUE(answer.errors);
      EXPECT_EQ(answer.errors->code, DbErr_ComponentUnavailable);
      EXPECT_EQ(std::u16string(answer.errors->text), u"Unable to load Query Builder component.");
      EXPECT_EQ(answer.errors->next, nullptr);
    }
  }
}

TEST_F(QueryBuilderLibraryTest, FailedStartIsReportedOnceThenTheLibraryIsUnavailable) {
  script().initializeResult = kLibraryCode;
  QueryBuilderLibrary library(u"", fullPath_);
  const auto first = library.EnsureLoaded();
  EXPECT_EQ(first.result, kLibraryCode);
  // QbInitialize has no parameter for error nodes, so a failed start yields a code and no chain.
  EXPECT_FALSE(first.errors);
  // The companion was never started, so it is not terminated either.
  EXPECT_EQ(script().terminateCalls, 0u);

  // The companion would accept a start from here on, yet the next answer is unavailable and
  // initializeCalls stays at 1: the same wrapper does not retry a failed start.
  script().initializeResult = 0;
  const auto second = library.EnsureLoaded();
  EXPECT_EQ(second.result, DbErr_ComponentUnavailable);
  EXPECT_TRUE(second.errors);
  EXPECT_EQ(script().initializeCalls, 1u);
}

TEST_F(QueryBuilderLibraryTest, MissingFunctionsAnswerNotSupportedWhileOthersWork) {
  // The partial module has no QbInitialize either, so a missing start function must not stop the
  // load.
  QueryBuilderLibrary library(u"", partialPath_);
  DbQueryDefinition query{};
  EXPECT_EQ(library.GenerateQuery(kDriver, kProfile, &query, nullptr, Options()).result, DbErr_NotSupported);
  const auto converted = library.ConvertValueToString(kDriver, kProfile, TypedValue{}, 0, 0, false);
  EXPECT_EQ(converted.result, DbErr_NoError);
  EXPECT_EQ(converted.value, u"'ODBC3Default'");
}

TEST_F(QueryBuilderLibraryTest, GeneratedClausesAreCopiedAndGivenBack) {
  QueryBuilderLibrary library(u"", fullPath_);
  // The wrapper itself has to refuse the null query; the scripted function ignores that parameter
  // and would report success.
  EXPECT_EQ(library.GenerateQuery(kDriver, kProfile, nullptr, nullptr, Options()).result,
            DbErr_InvalidArgument);
  DbQueryDefinition query{};
  const auto answer = library.GenerateQuery(kDriver, kProfile, &query, nullptr, Options());
  ASSERT_EQ(answer.result, DbErr_NoError);
  EXPECT_EQ(answer.value.selectList, u"a");
  EXPECT_EQ(answer.value.fromClause, u"t");
  // The script leaves this clause null, and the wrapper turns null into an empty string.
  EXPECT_EQ(answer.value.whereClause, u"");
  // The answer took three allocations, one record and two texts, so the count rose to 3 and is
  // back at 0 only if QbFreeQuery ran.
  EXPECT_EQ(script().outstanding, 0);
}

TEST_F(QueryBuilderLibraryTest, FailuresKeepTheLibraryCodeAndACopyOfItsChain) {
  QueryBuilderLibrary library(u"", fullPath_);
  DbQueryDefinition query{};
  // QbInitialize does not look at this member, so the load still succeeds and only the three calls
  // below fail.
  script().answer = kLibraryCode;
  for (bool withChain : {true, false}) {
    script().failWithChain = withChain;
    // The chains are read after all three calls have returned, when the companion's nodes have
    // already been given back, so their texts must be copies.
    const ErrorChain chains[] = {
        library.GenerateQuery(kDriver, kProfile, &query, nullptr, Options()).errors,
        library.ConvertValueToString(kDriver, kProfile, TypedValue{}, 0, 0, false).errors,
        library.ExtractTableQualifiers(kDriver, kProfile, u"a.b", u"b", Options()).errors,
    };
    for (const ErrorChain& chain : chains) {
      if (!withChain) {
        EXPECT_FALSE(chain);
        continue;
      }
      ASSERT_TRUE(chain);
      EXPECT_EQ(chain->code, kLibraryCode);
      EXPECT_EQ(std::u16string(chain->text), u"first");
      ASSERT_TRUE(chain->next);
      EXPECT_EQ(chain->next->code, 7u);
      EXPECT_EQ(std::u16string(chain->next->text), u"second");
      EXPECT_EQ(chain->next->next, nullptr);
    }
    // With a chain, each failing call makes two nodes with a text each, 4 allocations, so the
    // three calls make 12, and all must have been returned.
    EXPECT_EQ(script().outstanding, 0);
  }
  EXPECT_EQ(library.ConvertValueToString(kDriver, kProfile, TypedValue{}, 0, 0, false).result, kLibraryCode);
}

TEST_F(QueryBuilderLibraryTest, QualifiersComeInOrderAndTheTableNameOnlyChangesWhenRewritten) {
  struct Case {
    std::u16string_view tableName;
    bool rewrite;
    // The table name as the companion received it; Keep records a null pointer as (null).
    std::u16string_view seen;
    std::u16string_view expected;
  };
  // An empty table name goes to the companion as a null pointer and comes back empty. With rewrite
  // set, the script swaps the pointer for its own text "Orders", which the wrapper must copy and
  // free.
  const Case cases[] = {
      {u"orders", false, u"orders", u"orders"},
      {u"orders", true, u"orders", u"Orders"},
      {u"", false, u"(null)", u""},
  };
  QueryBuilderLibrary library(u"", fullPath_);
  for (const Case& c : cases) {
    script().rewriteTableName = c.rewrite;
    const auto answer =
        library.ExtractTableQualifiers(kDriver, kProfile, u"sales.dbo.orders", c.tableName, Options());
    ASSERT_EQ(answer.result, DbErr_NoError);
    // The script gives these two whatever the qualified name says, so this checks copying and
    // order, not parsing.
    EXPECT_EQ(answer.value.qualifiers, (std::vector<std::u16string>{u"sales", u"dbo"}));
    EXPECT_EQ(answer.value.tableName, c.expected);
    EXPECT_EQ(std::u16string(script().tableNameSeen), c.seen);
    // An answer takes three allocations, the array and two texts, or four when the table name is
    // rewritten.
    EXPECT_EQ(script().outstanding, 0);
  }
}

TEST_F(QueryBuilderLibraryTest, UnloadTerminatesAndTheNextCallLoadsAgain) {
  QueryBuilderLibrary library(u"", fullPath_);
  // Nothing is loaded yet, so this succeeds without reaching the companion; terminateCalls below
  // is therefore 1 and not 2.
  EXPECT_EQ(library.Unload(), DbErr_NoError);
  EXPECT_EQ(library.EnsureLoaded().result, DbErr_NoError);
  EXPECT_EQ(library.Unload(), DbErr_NoError);
  EXPECT_EQ(script().terminateCalls, 1u);
  // Unlike a failed start, an unload leaves the wrapper free to load and start the companion
  // again.
  EXPECT_EQ(library.EnsureLoaded().result, DbErr_NoError);
  EXPECT_EQ(script().initializeCalls, 2u);
}

TEST(QueryBuilderStartTest, TheFirstStartChoosesLocaleAndSearchPath) {
  std::u16string firstPath = u"first;path";
  std::u16string secondPath = u"second";
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  info.queryBuilderSearchPath = firstPath.data();
  ASSERT_EQ(DbInitialize(&info, u"en-US"), DbErr_NoError);
  // The second start succeeds but its path and locale are ignored, as the checks on the wrapper
  // show.
  info.queryBuilderSearchPath = secondPath.data();
  ASSERT_EQ(DbInitialize(&info, u"fr-FR"), DbErr_NoError);

  QueryBuilderLibrary* library = ProcessQueryBuilder();
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->Locale(), u"en-US");
  EXPECT_EQ(library->SearchPath(), firstPath);

  EXPECT_EQ(DbTerminate(), DbErr_NoError);
  // Starts are counted: after two starts the first termination keeps the same wrapper, and the
  // second one removes it.
  EXPECT_EQ(ProcessQueryBuilder(), library);
  EXPECT_EQ(DbTerminate(), DbErr_NoError);
  EXPECT_EQ(ProcessQueryBuilder(), nullptr);

  // A start without a search path leaves the wrapper with an empty one.
  info.queryBuilderSearchPath = nullptr;
  // The count is back at zero, so this start chooses anew. A null locale is accepted as well.
  ASSERT_EQ(DbInitialize(&info, nullptr), DbErr_NoError);
  ASSERT_NE(ProcessQueryBuilder(), nullptr);
  EXPECT_EQ(ProcessQueryBuilder()->SearchPath(), u"");
  EXPECT_EQ(DbTerminate(), DbErr_NoError);
}

}  // namespace
}  // namespace ovdb
