// The function catalogue follows the masks that the driver reports, and DbGetInfo answers from the
// driver's facts; the scripted driver reports whatever masks and facts a case needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/support/test_databases.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::HostLogon;
using logon_testing::LogonAnswer;
using logon_testing::Setting;
using logon_testing::Setting16;
using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

// Runs each test against a driver whose answers come from a script file of its own. A test calls
// LogOn once with its script lines, then passes the returned server to the exports.
class ScriptedCatalogue : public ::testing::Test {
 protected:
  // The file is named after the running test, so tests with different names never write the same
  // script. Name() needs a current test, which GoogleTest has set by the time it builds a fixture.
  ScriptedCatalogue() : scriptPath_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + Name()) {}

 public:
  ~ScriptedCatalogue() override {
    // Members are destroyed only after this body, so without the reset the script would be removed
    // while the logon still stands.
    logon_.reset();
    std::remove(testing::LocalPath(scriptPath_).c_str());
  }

 protected:
  // Writes the script afresh and logs on with its path. A failed logon is only recorded here and
  // the test goes on, so callers assert the returned server before using it.
  DbServerHandle* LogOn(const std::vector<std::string>& script) {
    std::ofstream file(testing::LocalPath(scriptPath_), std::ios::binary | std::ios::trunc);
    for (const std::string& line : script) file << line << "\n";
    // Closing flushes the lines, so the script is complete before the logon hands its path to the
    // driver.
    file.close();
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"Script", ToUtf16(scriptPath_));
    logon_.emplace(logon_testing::LogOn(logon.get()));
    EXPECT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
    return logon_->server;
  }

  // Declared before logon_, so it is destroyed after it: the driver outlasts the logon.
  logon_testing::StartedDriver driver_{1};
  std::optional<LogonAnswer> logon_;

 private:
  static std::string Name() {
    return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".script";
  }
  std::string scriptPath_;
};

// One mask per category: conversion, numeric, string, system, date and time, aggregate.
std::vector<std::string> Masks(const char* conversion, const char* numeric, const char* string,
                               const char* aggregate) {
  // The system and date and time masks stay 0, so those two categories appear in no expected list.
  return {std::string("GetInfo.SQL_CONVERT_FUNCTIONS=") + conversion,
          std::string("GetInfo.SQL_NUMERIC_FUNCTIONS=") + numeric,
          std::string("GetInfo.SQL_STRING_FUNCTIONS=") + string,
          "GetInfo.SQL_SYSTEM_FUNCTIONS=0",
          "GetInfo.SQL_TIMEDATE_FUNCTIONS=0",
          std::string("GetInfo.SQL_AGGREGATE_FUNCTIONS=") + aggregate};
}

// Owns one fetched catalogue and frees it at the end of the scope, also when an assertion leaves
// the test early. Fetch fills it by reference, since a copy would free the same info twice.
struct Catalogue {
  ~Catalogue() { EXPECT_EQ(DbFreeServerFunctionInfo(info), 0u); }
  // "Category: NAME(argument count) ..." for each category.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    // A null info gives an empty list, so a failed fetch shows up as a mismatch instead of a
    // crash.
    for (uint32_t c = 0; info && c < info->count; ++c) {
      const ServerFunctionCategory& category = *info->categories[c];
      std::string line = ToUtf8(category.name) + ":";
      for (uint32_t f = 0; f < category.count; ++f) {
        const ServerFunctionEntry& entry = *category.functions[f];
        line += " " + ToUtf8(entry.name) + "(" + std::to_string(entry.nArgs) + ")";
      }
      lines.push_back(line);
    }
    return lines;
  }
  // Starts as an error, so a catalogue that was never fetched cannot pass for a success.
  DbResult result = DbErr_Unexpected;
  ServerFunctionInfo* info = nullptr;
};

void Fetch(DbServerHandle* server, uint32_t mode, Catalogue& catalogue) {
  catalogue.result = DbGetServerFunctionInfo(server, mode, &catalogue.info, nullptr);
}

TEST_F(ScriptedCatalogue, OffersTheFunctionsWhoseBitsTheDriverSets) {
  // 0x21 is 0x01 for ABS plus 0x20 for CEILING. 0x10020 holds the two ODBC bits for LOCATE, 0x20
  // with three arguments and 0x10000 with two. The aggregate mask 0x40 is SQL_AF_ALL, which brings
  // in all five aggregates below.
  DbServerHandle* server = LogOn(Masks("0", "0x21", "0x10020", "0x40"));
  ASSERT_TRUE(server);
  Catalogue scalar;
  Fetch(server, 1, scalar);
  EXPECT_EQ(scalar.result, 0u);
  // Mode 1 leaves the aggregates out although their mask is set, and a category without functions
  // gets no entry.
  EXPECT_EQ(scalar.Lines(),
            (std::vector<std::string>{"Numeric: ABS(1) CEILING(1)", "String: LOCATE(3) LOCATE(2)"}));

  Catalogue all;
  // Mode 3 lists the aggregates after the scalar categories, so they stand at index 2 here.
  Fetch(server, 3, all);
  EXPECT_EQ(all.result, 0u);
  ASSERT_EQ(all.Lines().size(), 3u);
  EXPECT_EQ(all.Lines()[2], "Aggregate: SUM(1) AVG(1) MAX(1) MIN(1) COUNT(1)");
  const ServerFunctionCategory& aggregates = *all.info->categories[2];
  EXPECT_EQ(aggregates.functions[2]->returnType, 250u);
  EXPECT_EQ(aggregates.functions[2]->functionKind, 0u);
  EXPECT_EQ(all.info->categories[0]->functions[0]->functionKind, 2u);
  EXPECT_EQ(all.info->categories[0]->functions[1]->returnType, static_cast<uint32_t>(DbValueType_Int32));
}

TEST_F(ScriptedCatalogue, ConvertCarriesItsTargetTypes) {
  DbServerHandle* server = LogOn(Masks("1", "0", "0", "0"));
  ASSERT_TRUE(server);
  Catalogue catalogue;
  Fetch(server, 3, catalogue);
  ASSERT_EQ(catalogue.Lines(), (std::vector<std::string>{"Conversion: CONVERT(2)"}));
  const ServerFunctionEntry& convert = *catalogue.info->categories[0]->functions[0];
  ASSERT_TRUE(convert.convertTargets);
  EXPECT_EQ(convert.convertTargets->listKind, 2u);
  // The count must hold before items[33], the last entry, is read.
  ASSERT_EQ(convert.convertTargets->count, 34u);
  EXPECT_EQ(ToUtf8(convert.convertTargets->items[0]->name), "SQL_BIGINT");
  EXPECT_EQ(ToUtf8(convert.convertTargets->items[33]->name), "SQL_WVARCHAR");
  EXPECT_EQ(convert.convertTargets->items[33]->type, static_cast<uint32_t>(DbValueType_Memo));
  EXPECT_EQ(convert.args[0]->name, nullptr);
  EXPECT_EQ(convert.args[1]->type, 255u);
}

TEST_F(ScriptedCatalogue, AggregatesAloneAndRefusedModes) {
  // The scalar masks are set so that mode 2 has something to leave out: the result is an empty
  // catalogue, not a null one.
  DbServerHandle* server = LogOn(Masks("1", "1", "1", "0"));
  ASSERT_TRUE(server);
  Catalogue aggregates;
  Fetch(server, 2, aggregates);
  EXPECT_EQ(aggregates.result, 0u);
  ASSERT_TRUE(aggregates.info);
  EXPECT_EQ(aggregates.info->count, 0u);

  ServerFunctionInfo marker{};
  for (const uint32_t mode : {0u, 4u}) {
    // Pointing at marker shows that a refused mode leaves the output alone, even that it is not
    // set to null. A Catalogue would not do here, as its destructor would try to free marker.
    ServerFunctionInfo* untouched = &marker;
    EXPECT_EQ(DbGetServerFunctionInfo(server, mode, &untouched, nullptr), 12u);
    EXPECT_EQ(untouched, &marker);
  }
  ServerFunctionInfo* none = nullptr;
  EXPECT_EQ(DbGetServerFunctionInfo(nullptr, 1, &none, nullptr), 12u);
  EXPECT_EQ(DbFreeServerFunctionInfo(nullptr), 0u);
}

TEST(DriverInfo, AnswersTheConstantsWithoutAServer) {
  struct Case {
    uint32_t id;
    DbResult result;
    uint32_t answer;
  };
  // Where the result is not 0, the expected answer 7 is the preset value, so a refused id must
  // write nothing. Id 16 gives 101 here but succeeds once a server is passed, while 14 gives 100
  // either way.
  const Case cases[] = {
      {1, 0, 1},  {9, 0, 1},   {10, 0, 0},   {13, 0, 1},   {17, 0, 0xFFFFFFFFu}, {21, 0, 0x08000000u},
      {26, 0, 1}, {0, 100, 7}, {14, 100, 7}, {38, 100, 7}, {16, 101, 7},         {33, 101, 7},
  };
  for (const Case& c : cases) {
    uint32_t answer = 7;
    EXPECT_EQ(DbGetInfo(nullptr, c.id, &answer, nullptr), c.result) << c.id;
    EXPECT_EQ(answer, c.answer) << c.id;
  }
  EXPECT_EQ(DbGetInfo(nullptr, 1, nullptr, nullptr), 12u);
}

TEST_F(ScriptedCatalogue, DriverInfoFollowsTheDriversFacts) {
  DbServerHandle* server = LogOn({"GetInfo.SQL_OJ_CAPABILITIES=0", "GetInfo.SQL_IDENTIFIER_QUOTE_CHAR=`",
                                  "GetInfo.SQL_DRIVER_ODBC_VER=02.50"});
  ASSERT_TRUE(server);
  const auto answer = [&](uint32_t id) {
    uint32_t value = 7;
    EXPECT_EQ(DbGetInfo(server, id, &value, nullptr), 0u) << id;
    return value;
  };
  EXPECT_EQ(answer(16), 7u);
  // The backtick is 0x60 and fills both 16-bit halves of the answer.
  EXPECT_EQ(answer(18), 0x00600060u);
  // A driver before ODBC 3 has its links sorted by join type.
  EXPECT_EQ(answer(31), 1u);
  EXPECT_EQ(answer(37), 0u);
  uint32_t value = 7;
  EXPECT_EQ(DbGetInfo(server, 14, &value, nullptr), 100u);
  EXPECT_EQ(value, 7u);
}

TEST_F(ScriptedCatalogue, FullOuterJoinsAreReported) {
  // 4 is SQL_OJ_FULL. It adds 8 to the 7 that id 16 gives for a mask of 0, which makes 15.
  DbServerHandle* server = LogOn({"GetInfo.SQL_OJ_CAPABILITIES=4"});
  ASSERT_TRUE(server);
  uint32_t value = 0;
  EXPECT_EQ(DbGetInfo(server, 16, &value, nullptr), 0u);
  EXPECT_EQ(value, 15u);
}

}  // namespace
}  // namespace ovdb::query_testing
