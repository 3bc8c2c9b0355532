#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/resources/string_table.h"
#include "platform/testing/registry_fixture.h"
#include "src/string_table.h"
#include "tests/logon_handlers/property_fixture.h"
#include "tests/support/english_texts.h"

namespace {

using namespace ovdb;
using namespace logon_test;
using Names = std::vector<std::u16string>;

class ExtractLogonProperties : public ::testing::Test {
 protected:
  const ovdb::testing::ScopedEnglishTexts texts_{u"odbc_logon_extract_test"};

  DbPropertyCollectionPtr Extract(const DbPropertyCollection& dialog) {
    DbPropertyCollectionPtr out = NewHostRecord<DbPropertyCollection>();
    ODBCLogonUIHandler(nullptr, u"en").ExtractLogonProperties(dialog, *out);
    return out;
  }

  // The dialog as the host hands it back: every way of naming the data source filled in, the
  // option buttons saying which one counts.
  static DbPropertyCollectionPtr Dialog(bool useDsn, bool useFileDsn, bool useConnectionString) {
    return Collection(
        {TextProperty(PropInfo_DialogCaption, u"ODBC (RDO)"), BooleanProperty(u"UseDSNProperties", false),
         Tab(u"Data Source Tab",
             {BooleanProperty(u"Use DSN", useDsn), TextProperty(u"DSN", u"Sales"),
              BooleanProperty(u"Use File DSN", useFileDsn), TextProperty(u"FILEDSN", u"books.dsn"),
              BooleanProperty(u"Use Connection String", useConnectionString),
              TextProperty(u"Connection String", u"DRIVER=SQLite3;Database=/data/sales.db")}),
         Tab(u"Connection Tab", {TextProperty(u"User ID", u"ann"), TextProperty(u"Password", u"p;w"),
                                 TextProperty(u"Database", u"q1")})});
  }

  // No data source of the machine's is seen.
  const platform::testing::ScopedRegistry registry_;
};

TEST_F(ExtractLogonProperties, TurnsTheChosenWayOfTheDialogIntoPlainProperties) {
  const struct {
    DbPropertyCollectionPtr dialog;
    std::u16string_view source;
    std::u16string_view value;
  } cases[] = {
      {Dialog(true, false, false), u"DSN", u"Sales"},
      {Dialog(false, true, false), u"FILEDSN", u"books.dsn"},
      {Dialog(false, false, true), u"Connection String", u"DRIVER=SQLite3;Database=/data/sales.db"},
  };
  for (const auto& [dialog, source, value] : cases) {
    SCOPED_TRACE(TQLib201::ToUtf8(source));
    const DbPropertyCollectionPtr out = Extract(*dialog);
    ASSERT_GT(out->count, 0u);
    EXPECT_EQ(View(out->items[0]->name), source);
    EXPECT_EQ(TextOf(*out, source), value);
    // No tab, caption or option button reaches the logon, and no other way of naming the source.
    for (const std::u16string_view gone : {u"Data Source Tab", u"Connection Tab", u"PropInfo_DialogCaption",
                                           u"Use DSN", u"Use File DSN", u"Use Connection String"}) {
      EXPECT_EQ(FindPropertyByNameDeep(*out, gone), nullptr) << TQLib201::ToUtf8(gone);
    }
    for (const std::u16string_view other : {u"DSN", u"FILEDSN", u"Connection String"}) {
      if (other != source) {
        EXPECT_EQ(FindPropertyByNameDeep(*out, other), nullptr) << TQLib201::ToUtf8(other);
      }
    }
  }
  // The credentials travel under the keywords of the database behind the source.
  const DbPropertyCollectionPtr out = Extract(*Dialog(true, false, false));
  EXPECT_EQ(TextOf(*out, u"UID"), u"ann");
  EXPECT_EQ(TextOf(*out, u"PWD"), u"p;w");
  EXPECT_EQ(TextOf(*out, u"DATABASE"), u"q1");
}

TEST_F(ExtractLogonProperties, TakesASavedLogonWithoutTabsAsItIs) {
  const DbPropertyCollectionPtr saved =
      Collection({TextProperty(u"DSN", u"Sales"), TextProperty(u"UserId", u"bob")});
  const DbPropertyCollectionPtr out = Extract(*saved);
  EXPECT_EQ(TextOf(*out, u"DSN"), u"Sales");
  EXPECT_EQ(TextOf(*out, u"UID"), u"bob");
  EXPECT_EQ(FindPropertyByNameDeep(*out, u"UserId"), nullptr);
}

}  // namespace
