// The function catalogue and the driver information on SQLite, PostgreSQL and MariaDB, against what
// each real driver reports when asked directly.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/catalog/server_function_table.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

struct Profile {
  DatabaseProfile database;
  // SQLite's driver reports no escape functions at all.
  bool offersFunctions;
};
// The suite is instantiated with pointers to these elements, so they must live as long as the
// program. A row added here runs only once its address is also listed in INSTANTIATE_TEST_SUITE_P,
// and its name becomes part of the test's name, so it must be unique and made of letters and
// digits.
const Profile kDatabases[] = {
    {{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr}, false},
    {{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr}, true},
    {{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr}, true},
};

class DriverFactsTest : public ::testing::TestWithParam<const Profile*> {
 protected:
  DriverFactsTest() : session_(GetParam()->database) {}
  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }

  // The driver's own answer, asked on the logon's connection handle; 0 when it gives none.
  SQLUINTEGER Mask(SQLUSMALLINT infoType) const {
    // Starts at 0, the same value a failed call returns, so callers can't tell a refused
    // information type from a driver that sets no bits.
    SQLUINTEGER mask = 0;
    if (!SQL_SUCCEEDED(
            SQLGetInfoW(session_.server()->PrimaryConnection()->hdbc, infoType, &mask, sizeof mask, nullptr)))
      return 0;
    return mask;
  }
  // The length passed to SQLGetInfoW and the one it returns count bytes, not characters: 16 for
  // this array. The zeroed array makes the result 0 if nothing is written.
  char16_t QuoteCharacter() const {
    std::array<char16_t, 8> text{};
    SQLSMALLINT bytes = 0;
    EXPECT_TRUE(
        SQL_SUCCEEDED(SQLGetInfoW(session_.server()->PrimaryConnection()->hdbc, SQL_IDENTIFIER_QUOTE_CHAR,
                                  text.data(), static_cast<SQLSMALLINT>(sizeof text), &bytes)));
    return text[0];
  }

  QuerySession session_;
};

// The names of each category's functions, in order.
using Catalogue = std::vector<std::vector<std::string>>;

TEST_P(DriverFactsTest, TheCatalogueOffersTheFunctionsWhoseBitsTheDriverSets) {
  Catalogue expected;
  std::size_t functions = 0;
  for (const ServerFunctionCategoryFacts& category : ServerFunctionCategories()) {
    const SQLUINTEGER mask = Mask(category.maskInfoType);
    // A category without bits is left out whole, even an aggregate one, so its position isn't kept
    // by an empty entry.
    if (mask == 0) continue;
    std::vector<std::string> names;
    for (const ServerFunctionRow& row : category.rows) {
      // Once the mask is not 0, an aggregate category gives every row and the others only the rows
      // whose bit is set: mask 5 takes the rows with bits 1 and 4 and skips bit 2.
      if (category.aggregate || (mask & row.bit) != 0) names.push_back(ToUtf8(row.name));
    }
    functions += names.size();
    expected.push_back(names);
  }
  // Without this check two empty catalogues would compare equal and the test would pass having
  // compared nothing.
  EXPECT_EQ(functions > 0, GetParam()->offersFunctions) << functions;

  ServerFunctionInfo* info = nullptr;
  ASSERT_EQ(DbGetServerFunctionInfo(session_.server(), 3, &info, nullptr), 0u);
  ASSERT_NE(info, nullptr);
  Catalogue offered;
  for (uint32_t c = 0; c < info->count; ++c) {
    std::vector<std::string> names;
    for (uint32_t f = 0; f < info->categories[c]->count; ++f)
      names.push_back(ToUtf8(info->categories[c]->functions[f]->name));
    offered.push_back(names);
  }
  // The names are already copied into strings of their own, so the record can be freed before the
  // comparison.
  EXPECT_EQ(DbFreeServerFunctionInfo(info), 0u);
  EXPECT_EQ(offered, expected);
}

TEST_P(DriverFactsTest, DriverInformationAnswersFromTheDriversFacts) {
  const auto answer = [&](uint32_t id) {
    // A starting value that no expectation below equals, so a call that reports success without
    // writing an answer still fails.
    uint32_t value = 0xDEAD;
    EXPECT_EQ(DbGetInfo(session_.server(), id, &value, nullptr), 0u) << id;
    return value;
  };
  // The two answers differ only in bit 8, which depends on the driver's full outer join bit.
  EXPECT_EQ(answer(16), (Mask(SQL_OJ_CAPABILITIES) & SQL_OJ_FULL) != 0 ? 15u : 7u);
  const char16_t quote = QuoteCharacter();
  // The multiplication puts the character into both 16-bit halves: a double quote, 0x22, gives
  // 0x00220022, and a backtick, 0x60, gives 0x00600060.
  EXPECT_EQ(answer(18), static_cast<uint32_t>(quote) * 0x10001u);
  // These drivers speak ODBC 3 and are of no server type with rules of its own.
  for (const uint32_t id : {31u, 37u}) EXPECT_EQ(answer(id), 0u) << id;
}

INSTANTIATE_TEST_SUITE_P(Databases, DriverFactsTest,
                         ::testing::Values(&kDatabases[0], &kDatabases[1], &kDatabases[2]),
                         [](const auto& test) { return std::string(test.param->database.name); });

}  // namespace
}  // namespace ovdb::query_testing
