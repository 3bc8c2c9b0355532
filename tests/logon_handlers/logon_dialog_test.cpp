#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/resources/string_table.h"
#include "platform/testing/registry_fixture.h"
#include "src/string_table.h"
#include "tests/logon_handlers/property_fixture.h"
#include "tests/support/allocation_failure.h"
#include "tests/support/english_texts.h"

namespace {

using namespace ovdb;
using namespace logon_test;
using Names = std::vector<std::u16string>;

class LogonDialog : public ::testing::Test {
 protected:
  const ovdb::testing::ScopedEnglishTexts texts_{u"logon_dialog_test"};

  const platform::testing::ScopedRegistry registry_;
  const DbPropertyCollectionPtr out_ = NewHostRecord<DbPropertyCollection>();
};

const DbPropertyCollection& TabFields(const DbPropertyCollection& dialog) {
  const DbProperty* fields = FindPropertyByNameDeep(dialog, PropInfo_TabProperties);
  EXPECT_NE(fields, nullptr);
  EXPECT_NE(fields->children, nullptr);
  return *fields->children;
}

TEST_F(LogonDialog, DefaultDialogAsksForServerUserAndPassword) {
  const LogonUIHandler handler(nullptr, u"en");
  ASSERT_EQ(handler.BuildLogonProperties(*out_), DbErr_NoError);
  ASSERT_EQ(NamesOf(*out_), (Names{PropInfo_DialogCaption, u"Connection"}));
  EXPECT_EQ(GetPropertyText(*out_->items[0]), u"Default Logon");
  const DbProperty& tab = *out_->items[1];
  EXPECT_EQ(tab.label, nullptr);
  ASSERT_NE(tab.children, nullptr);
  EXPECT_EQ(NamesOf(*tab.children), (Names{PropInfo_Tab, PropInfo_TabProperties}));

  const DbPropertyCollection& fields = TabFields(*out_);
  ASSERT_EQ(NamesOf(fields), (Names{u"Server", u"User ID", u"Password"}));
  const uint32_t flags[] = {0, 0, PropFlag_Password};
  for (uint32_t i = 0; i < fields.count; ++i) {
    const DbProperty& field = *fields.items[i];
    EXPECT_EQ(View(field.label), View(field.name));
    EXPECT_EQ(field.valueType, uint32_t{DbValueType_String});
    EXPECT_EQ(field.flags, flags[i]);
    // The host shows the default dialog's fields as edit fields without being told.
    EXPECT_EQ(field.children, nullptr);
  }
}

TEST_F(LogonDialog, BuildingLeavesTheCollectionAsItWasWhenMemoryRunsOut) {
  const LogonUIHandler handler(nullptr, u"en");
  // An empty collection, and one that holds a property already, which it keeps.
  for (const uint32_t before : {0u, 1u}) {
    ovdb::testing::ExpectEachAllocationFailureReleasesAll([&] {
      const DbPropertyCollectionPtr out =
          before == 0 ? Collection({}) : Collection({TextProperty(u"Kept", u"as it was")});
      try {
        handler.BuildLogonProperties(*out);
      } catch (const std::bad_alloc&) {
        EXPECT_EQ(out->count, before);
        throw;
      }
      EXPECT_EQ(out->count, before + 2);
      EXPECT_EQ(View(out->items[0]->name), before == 0 ? PropInfo_DialogCaption : u"Kept");
    });
  }
}

TEST_F(LogonDialog, CarriesServerAndUserOverAndKeepsTheServer) {
  const LogonUIHandler handler(nullptr, u"en");
  EXPECT_EQ(handler.CarryOverLogonValues(nullptr, *out_), DbErr_InvalidArgument);
  EXPECT_EQ(out_->count, 0u);

  const DbPropertyCollectionPtr saved =
      Collection({TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann"),
                  TextProperty(u"Password", u"secret")});
  ASSERT_EQ(handler.CarryOverLogonValues(saved.get(), *out_), DbErr_NoError);
  const DbPropertyCollection& fields = TabFields(*out_);
  EXPECT_EQ(TextOf(fields, u"Server"), u"db1");
  EXPECT_EQ(FindPropertyByName(fields, u"Server")->flags, uint32_t{PropFlag_ReadOnly});
  EXPECT_EQ(TextOf(fields, u"User ID"), u"ann");
  EXPECT_EQ(FindPropertyByName(fields, u"User ID")->flags, 0u);
  // A password is typed again.
  EXPECT_EQ(TextOf(fields, u"Password"), u"");

  // Nothing saved still gives the dialog.
  const DbPropertyCollectionPtr fresh = NewHostRecord<DbPropertyCollection>();
  const DbPropertyCollectionPtr none = Collection({});
  ASSERT_EQ(handler.CarryOverLogonValues(none.get(), *fresh), DbErr_NoError);
  EXPECT_EQ(TextOf(TabFields(*fresh), u"Server"), u"");
  EXPECT_EQ(FindPropertyByName(TabFields(*fresh), u"Server")->flags, 0u);
}

TEST_F(LogonDialog, NativeDialogsCarryOverOnlyWhatWasSaved) {
  const MSSQLLogonUIHandler handler(nullptr, u"en");
  EXPECT_EQ(handler.CarryOverLogonValues(nullptr, *out_), DbErr_InvalidArgument);
  const DbPropertyCollectionPtr none = Collection({});
  EXPECT_EQ(handler.CarryOverLogonValues(none.get(), *out_), DbErr_NoError);
  EXPECT_EQ(out_->count, 0u);

  // The earlier logon's fields may sit on the tabs of its dialog.
  const DbPropertyCollectionPtr saved =
      Collection({Tab(u"Connection", {TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann")})});
  ASSERT_EQ(handler.CarryOverLogonValues(saved.get(), *out_), DbErr_NoError);
  EXPECT_EQ(TextOf(*out_, u"Server"), u"db1");
  EXPECT_EQ(FindPropertyByNameDeep(*out_, u"Server")->flags, uint32_t{PropFlag_ReadOnly});
  EXPECT_EQ(TextOf(*out_, u"User ID"), u"ann");
}

TEST(ReadOracleLogonValues, TakesCurrentAndOlderNamesTheLaterWinning) {
  const DbPropertyCollectionPtr saved =
      Collection({TextProperty(u"Server", u"orcl"), TextProperty(u"UserId", u"scott"),
                  TextProperty(u"PreQEServerName", u"prod"), TextProperty(u"password", u"tiger"),
                  BooleanProperty(u"Trusted_Connection", true), TextProperty(u"Database", u"x")});
  const OracleLogonValues values = ReadOracleLogonValues(saved.get());
  EXPECT_EQ(values.server, u"prod");
  EXPECT_EQ(values.user, u"scott");
  EXPECT_EQ(values.password, u"tiger");
  EXPECT_TRUE(values.trusted);

  const OracleLogonValues none = ReadOracleLogonValues(nullptr);
  EXPECT_EQ(none.server, u"");
  EXPECT_FALSE(none.trusted);
}

TEST_F(LogonDialog, OracleDialogCarriesValuesWithoutLockingTheServer) {
  const OracleLogonUIHandler handler(nullptr, u"en");
  const DbPropertyCollectionPtr saved =
      Collection({TextProperty(u"PreQEServerName", u"prod"), TextProperty(u"UserId", u"scott")});
  ASSERT_EQ(handler.CarryOverLogonValues(saved.get(), *out_), DbErr_NoError);
  EXPECT_EQ(TextOf(*out_, u"Server"), u"prod");
  EXPECT_EQ(FindPropertyByNameDeep(*out_, u"Server")->flags, 0u);
  EXPECT_EQ(TextOf(*out_, u"User ID"), u"scott");
}

TEST(OracleNormalizeLogonProperties, KeepsTheLastOfEachGroupAndNothingElse) {
  const OracleLogonUIHandler handler(nullptr, u"en");
  const auto logon = [](bool trusted) {
    return Collection({TextProperty(u"Server", u"a"), TextProperty(u"PreQEServerName", u"b"),
                       TextProperty(u"Database", u"x"), TextProperty(u"User ID", u"scott"),
                       TextProperty(u"UserId", u"tiger"), TextProperty(u"Password", u"pw"),
                       BooleanProperty(u"Trusted_Connection", trusted)});
  };
  const struct {
    bool trusted;
    bool dropCredentials;
    Names expected;
  } cases[] = {
      {false, true, {u"PreQEServerName", u"UserId", u"Password", u"Trusted_Connection"}},
      {true, false, {u"PreQEServerName", u"UserId", u"Password", u"Trusted_Connection"}},
      {true, true, {u"PreQEServerName", u"Trusted_Connection"}},
  };
  for (const auto& [trusted, dropCredentials, expected] : cases) {
    const DbPropertyCollectionPtr properties = logon(trusted);
    handler.NormalizeLogonProperties(properties.get(), dropCredentials);
    EXPECT_EQ(NamesOf(*properties), expected) << trusted << dropCredentials;
  }
  handler.NormalizeLogonProperties(nullptr, true);
}

}  // namespace
