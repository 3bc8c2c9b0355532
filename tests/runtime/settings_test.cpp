/*
 * Checks how settings are read from the registry and combined with the driver's default texts. The
 * fixture puts the default texts and a scoped registry in place; the tests then write values for
 * the user or the machine and read them through the functions of src/settings.h. Functions that
 * take a Text id fall back on or add to a default, while those whose names begin with Registry
 * look at the stored value alone. The user's value is preferred, and the machine's serves when the
 * user's is unusable.
 */
#include <gtest/gtest.h>

#include "dbdll/odbc/resources/string_table.h"
#include "platform/testing/registry_fixture.h"
#include "src/settings.h"
#include "src/string_table.h"
#include "tests/support/english_texts.h"
#include "tqlib/tqlib.h"

namespace {

using namespace ovdb;
using platform::RegistryRoot;

// Settings with the driver's English default lists in place, as after DbInitialize.
class Settings : public ::testing::Test {
 protected:
  // SettingListContains and SettingIsYes take their defaults by Text id, so these texts have to be
  // loaded while a test runs.
  const ovdb::testing::ScopedEnglishTexts texts_;

  void SetUser(std::u16string_view name, const platform::RegistryValue& value) {
    registry_.Set(RegistryRoot::CurrentUser, kOdbcSettingsKey, name, value);
  }
  void SetMachine(std::u16string_view name, const platform::RegistryValue& value) {
    registry_.Set(RegistryRoot::LocalMachine, kOdbcSettingsKey, name, value);
  }

  platform::testing::ScopedRegistry registry_;
};

TEST_F(Settings, TheUsersValueComesFirstAndAnEmptyOneLetsTheMachinesCount) {
  SetMachine(setting::DummyTableForConstExpression, std::u16string(u"DUAL"));
  EXPECT_EQ(ReadStringSetting(setting::DummyTableForConstExpression), u"DUAL");
  SetUser(setting::DummyTableForConstExpression, std::u16string(u"SYSIBM.SYSDUMMY1"));
  EXPECT_EQ(ReadStringSetting(setting::DummyTableForConstExpression), u"SYSIBM.SYSDUMMY1");
  // The empty value is stored, not deleted, and still the machine's "DUAL" shows through again.
  SetUser(setting::DummyTableForConstExpression, std::u16string());
  EXPECT_EQ(ReadStringSetting(setting::DummyTableForConstExpression), u"DUAL");
  EXPECT_EQ(ReadStringSetting(u"NoSuchValue"), u"");
}

TEST_F(Settings, AValueLongerThanTheBufferCountsAsAbsent) {
  // The default limit counts the terminating null: 511 characters and the null fill 512 places,
  // while 512 characters would need 513.
  SetUser(u"Long", std::u16string(511, u'x'));
  EXPECT_EQ(ReadRegistryString(kOdbcSettingsKey, {}, u"Long").value_or(u"").size(), 511u);
  SetUser(u"Long", std::u16string(512, u'x'));
  EXPECT_FALSE(ReadRegistryString(kOdbcSettingsKey, {}, u"Long").has_value());
  // A user's value that is too long does not end the search either; the machine's value is tried
  // next.
  SetUser(u"Long", std::u16string(600, u'x'));
  SetMachine(u"Long", std::u16string(u"short"));
  EXPECT_EQ(ReadRegistryString(kOdbcSettingsKey, {}, u"Long"), u"short");
  // The caller's own limit, as for the at most three characters of "useIntegratedSecurity".
  registry_.Set(RegistryRoot::CurrentUser, kDatabaseSettingsKey, setting::UseIntegratedSecurity,
                std::u16string(u"Yes"));
  // "Yes" takes four places with its terminating null, so a limit of 4 accepts it and a limit of 3
  // does not.
  EXPECT_EQ(ReadRegistryString(kDatabaseSettingsKey, {}, setting::UseIntegratedSecurity, 4), u"Yes");
  EXPECT_FALSE(ReadRegistryString(kDatabaseSettingsKey, {}, setting::UseIntegratedSecurity, 3).has_value());
}

TEST_F(Settings, ASubKeyIsJoinedWithOneBackslash) {
  SetUser(u"Probe", std::u16string(u"found"));
  // All three spellings have to lead to the key that SetUser wrote to, whether the backslash is
  // missing, ends the key or begins the sub-key.
  for (const auto& [key, sub] :
       {std::pair{u"Software\\Telvaro\\10.5\\Oravex Reports\\Database", u"ODBC"},
        std::pair{u"Software\\Telvaro\\10.5\\Oravex Reports\\Database\\", u"ODBC"},
        std::pair{u"Software\\Telvaro\\10.5\\Oravex Reports\\Database", u"\\ODBC"}}) {
    EXPECT_EQ(ReadRegistryString(key, sub, u"Probe"), u"found") << TQLib201::ToUtf8(key);
  }
  // Without a main key the sub-key is not looked up by itself, and a limit of 0 leaves no room
  // even for the terminating null.
  EXPECT_FALSE(ReadRegistryString(u"", u"ODBC", u"Probe").has_value());
  EXPECT_FALSE(ReadRegistryString(kOdbcSettingsKey, {}, u"Probe", 0).has_value());
}

TEST_F(Settings, ARegistryListExtendsTheDefaultListButNeverShortensIt) {
  EXPECT_TRUE(
      SettingListContains(u"HAB32.DLL", setting::AvoidCyclicSmartLinks, Text::DefaultAvoidCyclicSmartLinks));
  EXPECT_FALSE(
      SettingListContains(u"OTHER.DLL", setting::AvoidCyclicSmartLinks, Text::DefaultAvoidCyclicSmartLinks));
  // The stored list names only other.dll, yet hab32.dll must still be found below, because the
  // default list is searched as well.
  SetUser(setting::AvoidCyclicSmartLinks, std::u16string(u"other.dll"));
  EXPECT_TRUE(
      SettingListContains(u"OTHER.DLL", setting::AvoidCyclicSmartLinks, Text::DefaultAvoidCyclicSmartLinks));
  EXPECT_TRUE(
      SettingListContains(u"hab32.dll", setting::AvoidCyclicSmartLinks, Text::DefaultAvoidCyclicSmartLinks));
  EXPECT_TRUE(RegistryListContains(u"OTHER.dll", setting::AvoidCyclicSmartLinks));
  // Here the default list plays no part, so hab32.dll is not found.
  EXPECT_FALSE(RegistryListContains(u"hab32.dll", setting::AvoidCyclicSmartLinks));
}

// Holding a name is finding it anywhere in the list's text, so a part of a listed name counts too.
TEST_F(Settings, AListHoldsEveryNameThatOccursInItsText) {
  const Text list = Text::DefaultSortLinksByJoinType;  // "simba,ovxml15,qmdb32,vukavu32"
  EXPECT_TRUE(SettingListContains(u"SIMBA", setting::SortLinksByJoinType, list));
  EXPECT_TRUE(SettingListContains(u"QmDb32", setting::SortLinksByJoinType, list));
  // "xml1" lies inside "ovxml15", and "a,ovx" runs across the comma between "simba" and "ovxml15".
  EXPECT_TRUE(SettingListContains(u"xml1", setting::SortLinksByJoinType, list));
  EXPECT_TRUE(SettingListContains(u"a,ovx", setting::SortLinksByJoinType, list));
  // The search goes one way only: the list holds "simba", but the longer name asked for does not
  // occur in it.
  EXPECT_FALSE(SettingListContains(u"simba.dll", setting::SortLinksByJoinType, list));
  EXPECT_FALSE(SettingListContains(u"vukavu32x", setting::SortLinksByJoinType, list));
}

TEST_F(Settings, OnlyYesTurnsAYesSettingOn) {
  // The setting is read afresh at each call, so the lambda sees what the loop below has just
  // stored.
  const auto on = [] {
    return SettingIsYes(setting::FetchProcedureSchemaOnlyAfterExecution,
                        Text::DefaultFetchProcedureSchemaOnlyAfterExecution);
  };
  // With nothing stored the default text decides, and it is not "yes".
  EXPECT_FALSE(on());
  // Case is ignored, but "true", "1" and "Y", which ParseBooleanText accepts, do not count here.
  for (const auto& [text, expected] :
       {std::pair{u"yes", true}, std::pair{u"YES", true}, std::pair{u"true", false}, std::pair{u"1", false},
        std::pair{u"Y", false}}) {
    SetUser(setting::FetchProcedureSchemaOnlyAfterExecution, std::u16string(text));
    EXPECT_EQ(on(), expected) << TQLib201::ToUtf8(text);
    EXPECT_EQ(RegistrySettingIsYes(setting::FetchProcedureSchemaOnlyAfterExecution), expected);
  }
}

TEST_F(Settings, NumbersAreDecimalTextsThatFitThirtyTwoBits) {
  EXPECT_FALSE(ReadNumberSetting(setting::AccessMode).has_value());
  EXPECT_FALSE(ReadOdbcBehavior().has_value());
  // Blanks around the number are dropped, but any other stray character voids the whole text, as
  // in "3x". 2147483647 is the largest value that fits; one more gives no number instead of
  // wrapping round to a negative one.
  const std::pair<std::u16string_view, std::optional<int32_t>> cases[] = {
      {u"2", 2},
      {u" -1 ", -1},
      {u"2147483647", 2147483647},
      {u"2147483648", std::nullopt},
      {u"x", std::nullopt},
      {u"3x", std::nullopt},
  };
  for (const auto& [text, expected] : cases) {
    SetUser(setting::OdbcBehavior, std::u16string(text));
    EXPECT_EQ(ReadNumberSetting(setting::OdbcBehavior), expected) << TQLib201::ToUtf8(text);
    EXPECT_EQ(ReadOdbcBehavior(), expected);
  }
  // A number stored as a REG_DWORD is not text and does not count.
  SetUser(setting::AccessMode, uint32_t{0});
  EXPECT_FALSE(ReadNumberSetting(setting::AccessMode).has_value());
}

TEST_F(Settings, ReuseEnvDriverNamesAreUpperCasedTrimmedAndNonEmpty) {
  // A missing setting gives no list at all, which callers can tell from the empty list that a
  // setting without names gives.
  EXPECT_FALSE(ReadReuseEnvDriverNames().has_value());
  SetUser(setting::ReuseEnvDriverNames, std::u16string(u"  psqlodbcw.so , ,\tsqlite3odbc.dll "));
  // The commas make three pieces; the middle one is blank and drops out, and the tab before the
  // last name is trimmed like a blank.
  EXPECT_EQ(ReadReuseEnvDriverNames(), (std::vector<std::u16string>{u"PSQLODBCW.SO", u"SQLITE3ODBC.DLL"}));
  // Present without a name: the setting exists all the same.
  SetUser(setting::ReuseEnvDriverNames, std::u16string(u" , "));
  EXPECT_EQ(ReadReuseEnvDriverNames(), std::vector<std::u16string>{});
}

TEST(ParseBooleanText, AcceptsTheUsualWordsForYes) {
  for (const std::u16string_view yes : {u"TRUE", u"true", u"T", u"t", u"YES", u"yes", u"Y", u"y", u"1"}) {
    EXPECT_TRUE(ParseBooleanText(yes)) << TQLib201::ToUtf8(yes);
  }
  // The whole text has to match: "yes " with its trailing blank fails because nothing is trimmed,
  // and "11" is not taken for "1".
  for (const std::u16string_view no : {u"", u"0", u"no", u"F", u"false", u"on", u"yes ", u"11"}) {
    EXPECT_FALSE(ParseBooleanText(no)) << TQLib201::ToUtf8(no);
  }
}

}  // namespace
