/*
 * Checks what a CMagicWand derives from plain text: the type profile from two version numbers, and
 * the database, user and password from a connection string. No registry entry or data source is
 * set up for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {
namespace {

// Keeps only the low part of each unit, so it suits the ASCII texts of these failure messages and
// nothing wider.
std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

TEST(MagicWand, TypeProfileFollowsTheOlderOfBothVersions) {
  struct Case {
    std::u16string_view driver;
    std::u16string_view driverManager;
    std::u16string_view profile;
  };
  // The lower of the two major numbers decides: 2 and 3 give the ODBC 2 profile whichever side the
  // 2 is on, and 12 and 3 give ODBC 3.
  const Case cases[] = {
      {u"03.80", u"03.52", kTypeProfileOdbc3},
      {u"02.50", u"03.52", kTypeProfileOdbc2},
      {u"03.80", u"2.0", kTypeProfileOdbc2},
      // The first two characters are the major number.
      {u"12.5", u"3.0", kTypeProfileOdbc3},
      {u"3", u"03.52", kTypeProfileOdbc3},
  };
  for (const Case& c : cases) {
    CMagicWand dialect;
    dialect.SetDriverOdbcVersion(c.driver);
    dialect.SetDriverManagerOdbcVersion(c.driverManager);
    EXPECT_EQ(dialect.GetTypeProfileName(), c.profile)
        << Narrow(c.driver) << " / " << Narrow(c.driverManager);
  }
  EXPECT_EQ(CMagicWand().GetTypeProfileName(), kTypeProfileOdbc3) << "both versions start at 3.0";
}

TEST(MagicWand, MajorVersionNumbers) {
  // Leading zeros are dropped and reading stops at the dot; a text that does not begin with a
  // digit gives 0.
  EXPECT_EQ(MajorVersionNumber(u"09.00.3042"), 9u);
  EXPECT_EQ(MajorVersionNumber(u"3.0"), 3u);
  EXPECT_EQ(MajorVersionNumber(u"12.5"), 12u);
  EXPECT_EQ(MajorVersionNumber(u""), 0u);
  EXPECT_EQ(MajorVersionNumber(u"v3"), 0u);
}

TEST(MagicWand, DatabaseKeywordDecidesByTheFirstFound) {
  // In the first row DATABASE is found first and is empty, so the answer is false although
  // DB=sales follows it.
  const std::pair<std::u16string_view, bool> cases[] = {
      {u"DSN=x;DATABASE=;DB=sales", false}, {u"DSN=x;db=sales", true},
      {u"DBQ=C:\\data\\orders.mdb", true},  {u"DSN=x;DBALIAS=", false},
      {u"DSN=x;Database=main", true},       {u"DSN=x;UID=a", false},
  };
  CMagicWand dialect;
  for (const auto& [connectionString, expected] : cases) {
    EXPECT_EQ(dialect.HasDatabaseInConnectionString(connectionString), expected) << Narrow(connectionString);
  }
}

TEST(MagicWand, UserAndPasswordReachTheConnectAsTheDriverReadsThem) {
  CMagicWand dialect;
  // Braces keep the ';' inside a value and a doubled '}' stands for one, so {p;w}}d} reads as
  // p;w}d. OLDPWD and XUID end in the keywords that are looked for and stand there to be passed
  // over.
  const std::u16string_view connectionString = u"DSN=x;uid={a;b};OLDPWD=old;Pwd={p;w}}d};XUID=other";
  EXPECT_EQ(dialect.GetUserIdFromConnectionString(connectionString), u"a;b");
  EXPECT_EQ(dialect.GetPasswordFromConnectionString(connectionString), u"p;w}d");
  EXPECT_EQ(dialect.GetUserIdFromConnectionString(u"DSN=x;XUID=other"), u"") << "keys are compared whole";
  EXPECT_EQ(dialect.GetPasswordFromConnectionString(u"DSN=x"), u"");
}

}  // namespace
}  // namespace ovdb
