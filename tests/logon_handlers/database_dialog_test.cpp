/*
 * Compares the dialog that each logon handler builds with a table of expected fields.
 * BuildLogonProperties fills a collection with a caption and one "Connection" tab; the fields are
 * the children of that tab and carry their control type and request handler number as children of
 * their own. The number leads through the fixture's registry to the handler object, whose class is
 * compared with the table. Further tests cover two dialogs sharing one registry and a dialog
 * without a registry.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon_handlers/property_fixture.h"
#include "tests/support/english_texts.h"

namespace {

using namespace ovdb;
using namespace logon_test;

// The defaults describe a plain text field: string value, no flags, edit control and no handler. A
// table row thus spells out what differs, up to the last member it needs.
struct ExpectedField {
  std::u16string name;
  std::u16string label;
  uint32_t valueType = DbValueType_String;
  uint32_t flags = 0;
  uint32_t control = UiControlType_Edit;
  // The class of the field's request handler; none when the field has no handler.
  std::optional<std::type_index> handler = std::nullopt;
};

struct ExpectedDialog {
  uint32_t serverType;
  std::u16string caption;
  std::vector<ExpectedField> fields;
};

constexpr uint32_t Text11 = DbValueType_String;
constexpr uint32_t Bool8 = DbValueType_Boolean;
// The class expected for a handler; the test compares it with the dynamic type of the object found
// in the registry.
const std::type_index SqlServerList = typeid(MSSQLDatabaseListRequestHandler);
const std::type_index Trusted = typeid(DbTrustedConnection);

const std::vector<ExpectedDialog> kDialogs = {
    {ServerType_MSSQL,
     u"Microsoft SQL Server",
     {{u"Server", u"Server"},
      {u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Database", Text11, 0, UiControlType_DropDown, SqlServerList},
      {u"Trusted_Connection", u"Trusted Connection", Bool8, 0, UiControlType_CheckBox, Trusted}}},
    {ServerType_IBMDB2,
     u"DB2 Server",
     {{u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Database", Text11, 0, UiControlType_DropDown, typeid(DB2DatabaseListRequestHandler)}}},
    {ServerType_InformixCli,
     u"Informix Server",
     {{u"Server", u"Server"},
      {u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Database", Text11, 0, UiControlType_DropDown,
       typeid(InformixDatabaseListRequestHandler)}}},
    {ServerType_SybaseOwn,
     u"Sybase Server",
     {{u"Server", u"Server"},
      {u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Database", Text11, 0, UiControlType_DropDown,
       typeid(SybaseDatabaseListRequestHandler)}}},
    {ServerType_MSOracle,
     u"Oracle 8 Server",
     {{u"Server", u"Service"},
      {u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Trusted_Connection", u"OS Authentication", Bool8, 0, UiControlType_CheckBox, Trusted}}},
    {ServerType_PeopleSoft,
     u"PeopleSoft Server",
     {{u"Server", u"Server"},
      {u"User ID", u"User ID", Text11, PropFlag_Marked},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Database", Text11, PropFlag_Marked}}},
    {ServerType_JDEdwards,
     u"J.D.Edwards OneWorld",
     {{u"Server", u"Server"},
      {u"User ID", u"User ID", Text11, PropFlag_Marked},
      {u"Password", u"Password", Text11, PropFlag_Password},
      {u"Database", u"Environment", Text11, PropFlag_Marked}}},
    {ServerType_Access,
     u"Microsoft Access Database",
     {{u"Server", u"Data Source"},
      {u"User ID", u"User ID"},
      {u"Password", u"Password", Text11, PropFlag_Password}}},
};

// Reads a numeric child of a field. The result is empty if the field has no children, the child is
// not found, it has no value or its type is not a 32-bit number. The type is tested before the
// cast, because the data is read as uint32_t without further checks.
std::optional<uint32_t> NumberChild(const DbProperty& field, std::u16string_view name) {
  if (!field.children) return std::nullopt;
  const DbProperty* child = FindPropertyByNameDeep(*field.children, name);
  if (!child || !child->value || child->valueType != DbValueType_UInt32) return std::nullopt;
  return *static_cast<const uint32_t*>(child->value->data);
}

// The test framework creates a new fixture for each test, so each starts with an empty registry
// and no number carries over. The registry is declared last and therefore destroyed first, while
// the texts and the settings are still in place.
class DatabaseDialog : public ::testing::Test {
 protected:
  const ovdb::testing::ScopedEnglishTexts texts_{u"database_dialog_test"};
  const platform::testing::ScopedRegistry registry_;
  HandlerRegistry handlers_;
};

TEST_F(DatabaseDialog, EachDatabaseHasItsFieldsInOrderWithTheirControlsAndHandlers) {
  for (const ExpectedDialog& expected : kDialogs) {
    SCOPED_TRACE(::testing::Message() << "server type " << expected.serverType);
    const auto handler = CreateLogonUIHandlerForServerType(expected.serverType, &handlers_, u"en");
    const DbPropertyCollectionPtr dialog = NewHostRecord<DbPropertyCollection>();
    ASSERT_EQ(handler->BuildLogonProperties(*dialog), DbErr_NoError);
    // Exactly two entries stand at the top level, so a stray field outside the tab fails here.
    ASSERT_EQ(NamesOf(*dialog), (std::vector<std::u16string>{PropInfo_DialogCaption, u"Connection"}));
    EXPECT_EQ(GetPropertyText(*dialog->items[0]), expected.caption);
    const DbProperty* tab = FindPropertyByNameDeep(*dialog, PropInfo_TabProperties);
    ASSERT_TRUE(tab && tab->children);
    const DbPropertyCollection& fields = *tab->children;
    // Has to be fatal: the loop uses the same index for the expected fields.
    ASSERT_EQ(fields.count, expected.fields.size());
    for (uint32_t i = 0; i < fields.count; ++i) {
      const DbProperty& field = *fields.items[i];
      const ExpectedField& want = expected.fields[i];
      SCOPED_TRACE(::testing::Message() << "field " << i);
      EXPECT_EQ(View(field.name), want.name);
      EXPECT_EQ(View(field.label), want.label);
      EXPECT_EQ(field.valueType, want.valueType);
      EXPECT_EQ(field.flags, want.flags);
      // The control type comes first among the field's children.
      ASSERT_NE(field.children, nullptr);
      // Checked by position as well as by name, since the lookup on the next line would find the
      // control type anywhere among the children.
      EXPECT_EQ(View(field.children->items[0]->name), PropInfo_UiControlType);
      EXPECT_EQ(NumberChild(field, PropInfo_UiControlType), want.control);
      // A check box starts cleared; text fields start empty.
      if (want.valueType == Bool8) {
        // The argument is the opposite of the expected value, so a check box without a readable
        // value would not pass by returning it.
        EXPECT_FALSE(GetPropertyBoolean(field, true));
      } else {
        EXPECT_EQ(GetPropertyText(field), u"");
      }
      const std::optional<uint32_t> number = NumberChild(field, PropInfo_RequestHandler);
      // Checked in both directions: a missing handler number fails, and so does a number on a
      // field that should have none.
      ASSERT_EQ(number.has_value(), want.handler.has_value());
      if (!number) continue;
      const DbUIRequestHandler* registered = handlers_.FindHandler(*number);
      ASSERT_NE(registered, nullptr);
      // The dereferenced object is polymorphic, so typeid gives its actual class and not the base
      // class of the pointer.
      EXPECT_EQ(std::type_index(typeid(*registered)), *want.handler);
    }
  }
}

// The SQL Server and Oracle dialogs both have a trusted switch with the same handler class, so in
// one registry both must receive the same number.
TEST_F(DatabaseDialog, BuildingAgainGivesTheSameHandlerNumbers) {
  const MSSQLLogonUIHandler first(&handlers_, u"en");
  const OracleLogonUIHandler second(&handlers_, u"de");
  const DbPropertyCollectionPtr one = NewHostRecord<DbPropertyCollection>();
  const DbPropertyCollectionPtr two = NewHostRecord<DbPropertyCollection>();
  // The order matters for the last check: the English dialog is built first, so its locale is the
  // one kept.
  first.BuildLogonProperties(*one);
  second.BuildLogonProperties(*two);
  const auto trustedNumber = [](const DbPropertyCollection& dialog) {
    return NumberChild(*FindPropertyByNameDeep(dialog, u"Trusted_Connection"), PropInfo_RequestHandler);
  };
  ASSERT_TRUE(trustedNumber(*one).has_value());
  EXPECT_EQ(trustedNumber(*one), trustedNumber(*two));
  // The handler keeps the locale of the dialog that registered it first.
  EXPECT_EQ(handlers_.FindHandler(*trustedNumber(*two))->locale(), u"en");
}

// The list field keeps its drop-down control but has no request handler child, and building still
// succeeds.
TEST_F(DatabaseDialog, WithoutARegistryTheFieldsHaveNoHandlers) {
  const SybaseLogonUIHandler handler(nullptr, u"en");
  const DbPropertyCollectionPtr dialog = NewHostRecord<DbPropertyCollection>();
  ASSERT_EQ(handler.BuildLogonProperties(*dialog), DbErr_NoError);
  const DbProperty* database = FindPropertyByNameDeep(*dialog, u"Database");
  ASSERT_NE(database, nullptr);
  EXPECT_EQ(NumberChild(*database, PropInfo_UiControlType), uint32_t{UiControlType_DropDown});
  EXPECT_FALSE(NumberChild(*database, PropInfo_RequestHandler).has_value());
}

}  // namespace
