// Text values written into SQL by the driver read back as they were, on every database and on
// MariaDB whether or not its session reads a backslash as an escape: as a literal of their own
// (DbConvertValueToString) and as the value of a condition, which finds exactly the rows that hold
// the text. A condition without a value asks for NULL.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/statement_safety/statement_support.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

struct Profile {
  DatabaseProfile database;
  // The text column: one that compares exactly, trailing blanks and case included.
  const char* textColumn;
  // SQLite's driver is reached through the driver manager's narrow calls, which keep the low byte
  // of each character of a statement's text: only ASCII arrives as written.
  bool allPlanes;
  // The session reads a backslash in a string literal as an ordinary character.
  bool noBackslashEscapes;
};

const Profile kProfiles[] = {
    {{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, SqliteTextOfHex}, "TEXT", false, false},
    {{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, PostgresTextOfHex}, "varchar(400)", true, false},
    {{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, MariadbTextOfHex},
     "varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin",
     true,
     false},
    {{"MariaDBNoBackslashEscapes", "OVDB_TEST_MARIADB", true, "", nullptr, MariadbTextOfHex},
     "varchar(400) CHARACTER SET utf8mb4 COLLATE utf8mb4_nopad_bin",
     true,
     true},
};

class LiteralRoundTrip : public ::testing::TestWithParam<const Profile*> {
 protected:
  LiteralRoundTrip() : session_(GetParam()->database), texts_(SeededTexts(GetParam()->allPlanes)) {}

  void SetUp() override {
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    if (GetParam()->noBackslashEscapes) {
      session_.Run(u"SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@sql_mode, ''), 'NO_BACKSLASH_ESCAPES')");
      const std::optional<std::u16string> mode = FirstText(session_, u"SELECT @@sql_mode");
      ASSERT_TRUE(mode && mode->find(u"NO_BACKSLASH_ESCAPES") != std::u16string::npos);
    }
  }

  // literal_rows: id 0 holds NULL, id i + 1 the text i.
  void MakeRows() {
    session_.Run(u"DROP TABLE IF EXISTS literal_rows");
    session_.Run(
        ToUtf16(std::string("CREATE TABLE literal_rows (id integer, s ") + GetParam()->textColumn + ")"));
    session_.Run(u"INSERT INTO literal_rows VALUES (0, NULL)");
    for (std::size_t i = 0; i < texts_.size(); ++i) {
      session_.Run(ToUtf16("INSERT INTO literal_rows VALUES (" + std::to_string(i + 1) + ", " +
                           GetParam()->database.textLiteral(HexOfUtf8(texts_[i])) + ")"));
    }
  }

  void TearDown() override {
    if (session_.LoggedOn()) session_.Run(u"DROP TABLE IF EXISTS literal_rows");
  }

  QuerySession session_;
  std::vector<std::u16string> texts_;
};

// The literal is stored, compared in the database with the text written in hexadecimal, and read
// back.
TEST_P(LiteralRoundTrip, ALiteralReadsBackAsItsText) {
  const Profile& profile = *GetParam();
  session_.Run(u"DROP TABLE IF EXISTS literal_rows");
  session_.Run(ToUtf16(std::string("CREATE TABLE literal_rows (id integer, s ") + profile.textColumn + ")"));
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    const TextAnswer literal = Literal(session_.server(), texts_[i]);
    ASSERT_EQ(literal.result, 0u) << ToUtf8(literal.text);
    const std::u16string id = ToUtf16(std::to_string(i));
    session_.Run(u"INSERT INTO literal_rows VALUES (" + id + u", " + literal.text + u")");
    std::u16string same = u"SELECT id FROM literal_rows WHERE id = " + id;
    same.append(u" AND s = ").append(ToUtf16(profile.database.textLiteral(HexOfUtf8(texts_[i]))));
    EXPECT_EQ(Ids(session_, same), (std::vector<int64_t>{static_cast<int64_t>(i)})) << ToUtf8(literal.text);
    EXPECT_EQ(FirstText(session_, u"SELECT s FROM literal_rows WHERE id = " + id), texts_[i])
        << ToUtf8(literal.text);
  }
}

TEST_P(LiteralRoundTrip, AConditionFindsExactlyTheRowsThatHoldItsText) {
  ASSERT_NO_FATAL_FAILURE(MakeRows());
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    std::vector<int64_t> expected;
    for (std::size_t j = 0; j < texts_.size(); ++j)
      if (texts_[j] == texts_[i]) expected.push_back(static_cast<int64_t>(j + 1));
    const TextAnswer query =
        ConditionQuery(session_.server(), u"literal_rows", u"s", DbCondition_Equal, &texts_[i]);
    ASSERT_EQ(query.result, 0u) << ToUtf8(query.text);
    std::optional<std::vector<int64_t>> ids = Ids(session_, query.text);
    ASSERT_TRUE(ids) << ToUtf8(query.text);
    std::sort(ids->begin(), ids->end());
    EXPECT_EQ(*ids, expected) << ToUtf8(query.text);
  }
}

// A condition whose value pointer is null compares with NULL: only equality and inequality can.
TEST_P(LiteralRoundTrip, AConditionWithoutAValueAsksForNull) {
  ASSERT_NO_FATAL_FAILURE(MakeRows());
  const TextAnswer equal =
      ConditionQuery(session_.server(), u"literal_rows", u"s", DbCondition_Equal, nullptr);
  ASSERT_EQ(equal.result, 0u) << ToUtf8(equal.text);
  EXPECT_EQ(Ids(session_, equal.text), (std::vector<int64_t>{0})) << ToUtf8(equal.text);

  const TextAnswer unequal =
      ConditionQuery(session_.server(), u"literal_rows", u"s", DbCondition_NotEqual, nullptr);
  ASSERT_EQ(unequal.result, 0u) << ToUtf8(unequal.text);
  std::optional<std::vector<int64_t>> others = Ids(session_, unequal.text);
  ASSERT_TRUE(others);
  EXPECT_EQ(others->size(), texts_.size());
  EXPECT_EQ(std::count(others->begin(), others->end(), 0), 0);

  for (const int32_t kind : {DbCondition_Less, DbCondition_GreaterOrEqual}) {
    const TextAnswer refused = ConditionQuery(session_.server(), u"literal_rows", u"s", kind, nullptr);
    EXPECT_EQ(refused.result, static_cast<DbResult>(DbErr_NotSupported)) << ToUtf8(refused.text);
    EXPECT_FALSE(refused.text.empty());
  }
}

std::string ProfileName(const ::testing::TestParamInfo<const Profile*>& info) {
  return info.param->database.name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, LiteralRoundTrip,
                         ::testing::Values(&kProfiles[0], &kProfiles[1], &kProfiles[2], &kProfiles[3]),
                         ProfileName);

}  // namespace
}  // namespace ovdb::query_testing
