/*
 * Checks the way from logon properties to a connection string and back. A handler chosen by server
 * type turns a property collection into a fragment of key and value pairs, escaping the values so
 * that a parser finds the same pairs again. Pruning works on the same collections and removes, in
 * place, the properties a database does not use. Both accept a flat list, a dialog tree with the
 * fields below a tab, or null.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/connection/connection_string_parser.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "src/connection_string_escape.h"
#include "tests/logon_handlers/property_fixture.h"
#include "tests/support/allocation_failure.h"

namespace {

using namespace ovdb;
using namespace logon_test;

// The handler lives for this one statement; the fragment is a string of its own and outlasts it.
std::u16string FragmentOf(uint32_t serverType, const DbPropertyCollection* properties) {
  return CreateLogonUIHandlerForServerType(serverType, nullptr, u"en")->BuildConnectionFragment(properties);
}

// The order here is server, user, password, database, while the fragments put the database second.
// The order of the pairs thus comes from the handler and not from the collection.
DbPropertyCollectionPtr FullLogon() {
  return Collection({TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann"),
                     TextProperty(u"Password", u"secret"), TextProperty(u"Database", u"sales")});
}

// The server type decides the keywords: the same database "sales" becomes DATABASE=sales, DB=sales
// or DBQ=sales. A true "Trusted_Connection" drops UID and PWD even though both have text, and a
// false one changes nothing.
TEST(BuildConnectionFragment, EachDatabaseWritesItsOwnKeywords) {
  const struct {
    uint32_t serverType;
    DbPropertyCollectionPtr properties;
    std::u16string_view expected;
  } cases[] = {
      {ServerType_MSSQL, FullLogon(), u"Server=db1;DATABASE=sales;UID=ann;PWD=secret"},
      {ServerType_MerantInformix, FullLogon(), u"SRVR=db1;DB=sales;UID=ann;PWD=secret"},
      {ServerType_JDEdwards, FullLogon(), u"DSN=db1;DBQ=sales;UID=ann;PWD=secret"},
      // A trusted connection logs on as the running account.
      {ServerType_MSSQL,
       Collection({TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann"),
                   TextProperty(u"Password", u"secret"), TextProperty(u"Database", u"sales"),
                   BooleanProperty(u"Trusted_Connection", true)}),
       u"Server=db1;DATABASE=sales"},
      {ServerType_MSSQL,
       Collection({TextProperty(u"User ID", u"ann"), BooleanProperty(u"Trusted_Connection", false)}),
       u"UID=ann"},
      // What is empty adds nothing, and no ";" stands before the first pair.
      {ServerType_IBMDB2,
       Collection({TextProperty(u"Server", u""), TextProperty(u"Database", u"SAMPLE"),
                   TextProperty(u"User ID", u"")}),
       u"DB=SAMPLE"},
      {ServerType_Sybase, Collection({}), u""},
      // Databases without keywords of their own write nothing.
      {ServerType_Oracle, FullLogon(), u""},
      {ServerType_Unknown, FullLogon(), u""},
  };
  for (const auto& [serverType, properties, expected] : cases) {
    EXPECT_EQ(FragmentOf(serverType, properties.get()), expected) << serverType;
  }
  // Null properties count as an empty logon.
  EXPECT_EQ(FragmentOf(ServerType_MSSQL, nullptr), u"");
}

// The fields lie one level down, below the tab, and are still found. The dialog's caption adds
// nothing, and without a password no PWD pair is written.
TEST(BuildConnectionFragment, ReadsTheFieldsOfADialogTree) {
  const DbPropertyCollectionPtr dialog =
      Collection({TextProperty(PropInfo_DialogCaption, u"Microsoft SQL Server"),
                  Tab(u"Connection", {TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann"),
                                      TextProperty(u"Database", u"sales")})});
  EXPECT_EQ(FragmentOf(ServerType_MSSQL, dialog.get()), u"Server=db1;DATABASE=sales;UID=ann");
}

// The password contains ";Database=master}". Written bare, it would read as a further pair naming
// another database. In braces, with its own "}" doubled, it becomes {x;Database=master}}} and
// stays one value.
TEST(BuildConnectionFragment, KeepsEachValueOneValue) {
  const DbPropertyCollectionPtr properties =
      Collection({TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"{ann}"),
                  TextProperty(u"Password", u"x;Database=master}"), TextProperty(u"Database", u"{sales")});
  const std::u16string fragment = FragmentOf(ServerType_MSSQL, properties.get());
  // An opening brace inside is not doubled, a closing one is: "{sales" becomes {{sales} and
  // "{ann}" becomes {{ann}}}.
  EXPECT_EQ(fragment, u"Server=db1;DATABASE={{sales};UID={{ann}}};PWD={x;Database=master}}}");

  // A driver reads back exactly the four values given; SQLConnect gets user and password unescaped.
  const auto pairs = SplitConnectionString(fragment);
  ASSERT_TRUE(pairs.has_value());
  // The size is asserted before the indexing below, where pair 1 is the database, pair 2 the user
  // and pair 3 the password.
  ASSERT_EQ(pairs->size(), 4u);
  EXPECT_EQ(UnescapeConnectionStringValue((*pairs)[1].value), u"{sales");
  EXPECT_EQ(UnescapeConnectionStringValue((*pairs)[2].value), u"{ann}");
  EXPECT_EQ(UnescapeConnectionStringValue((*pairs)[3].value), u"x;Database=master}");
}

// Braced is every value that a reader could take apart: one that splits at ";" or at a quote, trims
// blanks, or opens braces at a leading "{". The rest goes as it is, and each reads back whole.
TEST(EscapeConnectionStringValue, BracesWhatAnyReaderCouldTakeApart) {
  // A "=" or "}" in the middle needs no braces, so "a=b}c" stays bare. In "a}};b" the ";" calls
  // for braces, and the two "}" then become four before the closing one.
  const struct {
    std::u16string_view value;
    std::u16string_view written;
  } cases[] = {
      {u"plain", u"plain"},     {u"", u""},
      {u"a=b}c", u"a=b}c"},     {u"a;b", u"{a;b}"},
      {u"'bob", u"{'bob}"},     {u"pa\"ss", u"{pa\"ss}"},
      {u"it's", u"{it's}"},     {u"{open", u"{{open}"},
      {u" lead", u"{ lead}"},   {u"trail ", u"{trail }"},
      {u"a}};b", u"{a}}}};b}"}, {u"{pw}", u"{{pw}}}"},
  };
  for (const auto& [value, written] : cases) {
    const std::u16string escaped = EscapeConnectionStringValue(value);
    // UTF-8 text can be streamed into the failure message, which a UTF-16 string cannot.
    EXPECT_EQ(TQLib201::ToUtf8(escaped), TQLib201::ToUtf8(written)) << TQLib201::ToUtf8(value);
    // The second pair shows whether the value ended where it should. "a;b" gives K={a;b};L=1,
    // which is two pairs; without braces the text would break at the inner ";" as well.
    const std::u16string text = u"K=" + escaped + u";L=1";
    const auto pairs = ParseConnectionStringPairs(text);
    ASSERT_TRUE(pairs.has_value()) << TQLib201::ToUtf8(text);
    ASSERT_EQ(pairs->size(), 2u) << TQLib201::ToUtf8(text);
    EXPECT_EQ(TQLib201::ToUtf8(UnescapedValue((*pairs)[0])), TQLib201::ToUtf8(value));
  }
}

// A driver's name is written in braces in settings and file DSNs; that form reaches the driver
// manager as it stands, while the same text under any other key is a value of its own.
TEST(EscapeConnectionStringValue, KeepsADriversBracedName) {
  // This overload takes the key too, and the key decides: the braces stay as they are under
  // "Driver", but are escaped like other text under "PWD".
  EXPECT_EQ(EscapeConnectionStringValue(u"Driver", u"{SQL Server}"), u"{SQL Server}");
  EXPECT_EQ(EscapeConnectionStringValue(u"DRIVER", u"SQLite3"), u"SQLite3");
  EXPECT_EQ(EscapeConnectionStringValue(u"PWD", u"{SQL Server}"), u"{{SQL Server}}}");
}

// Escaping and then unescaping must return the same value, also for text that needs no braces and
// for text that looks braced already, such as "{pw}".
TEST(UnescapeConnectionStringValue, UndoesTheEscaping) {
  for (const std::u16string_view value :
       {u"plain", u"", u"a;b", u"}{", u"{open", u"a}}b;", u"\"quoted;\"", u"{pw}"}) {
    EXPECT_EQ(UnescapeConnectionStringValue(EscapeConnectionStringValue(value)), value)
        << TQLib201::ToUtf8(value);
  }
  // Only one whole braced value loses its braces.
  EXPECT_EQ(UnescapeConnectionStringValue(u"{a}}b}"), u"a}b");
  // The "}" before the "b" is single and so closes the value early. The text is not one braced
  // value and stays untouched.
  EXPECT_EQ(UnescapeConnectionStringValue(u"{a}b"), u"{a}b");
  EXPECT_EQ(UnescapeConnectionStringValue(u"a}"), u"a}");
}

// The default dialog captions its database "Server", so a written logon can carry a "Database"
// labelled "Server"; neither the fragment nor the pruning may take it for the server.
DbPropertyCollectionPtr DatabaseLabelledServer() {
  // The third argument is the label, so the first property is named "Database" and labelled
  // "Server".
  return Collection(
      {TextProperty(u"Database", u"sales", u"Server"), TextProperty(u"User ID", u"ann", u"User ID")});
}

TEST(BuildConnectionFragment, FindsTheServerByNameOnly) {
  // A match by label would write SRVR=sales in front.
  EXPECT_EQ(FragmentOf(ServerType_MerantInformix, DatabaseLabelledServer().get()), u"DB=sales;UID=ann");
}

TEST(BuildConnectionFragment, ReleasesEverythingWhenMemoryRunsOut) {
  // Dialog and handler are created outside the lambda, so the allocations under test are those of
  // BuildConnectionFragment.
  const DbPropertyCollectionPtr dialog = Collection({Tab(u"Connection", {TextProperty(u"Server", u"db1")})});
  const std::unique_ptr<LogonUIHandler> handler =
      CreateLogonUIHandlerForServerType(ServerType_MSSQL, nullptr, u"");
  ovdb::testing::ExpectEachAllocationFailureReleasesAll(
      [&] { handler->BuildConnectionFragment(dialog.get()); });
}

// Takes the collection over, prunes it in place and returns the names left, in their order. The
// collection is released on return.
std::vector<std::u16string> Pruned(uint32_t serverType, DbPropertyCollectionPtr properties) {
  CreateLogonUIHandlerForServerType(serverType, nullptr, u"en")->PruneLogonProperties(properties.get());
  return NamesOf(*properties);
}

TEST(PruneLogonProperties, RemovesWhatTheDatabaseDoesNotUse) {
  using Names = std::vector<std::u16string>;
  // Covers three states: no "Trusted_Connection" at all, one that is true and one that is false.
  const auto logon = [](std::optional<bool> trusted = std::nullopt) {
    DbPropertyCollectionPtr properties =
        Collection({TextProperty(u"Server", u"db1"), TextProperty(u"User ID", u"ann"),
                    TextProperty(u"Password", u"pw")});
    if (trusted) AppendPropertyCopy(*properties, BooleanProperty(u"Trusted_Connection", *trusted).get());
    return properties;
  };
  // A trusted SQL Server logon loses user and password but keeps the switch. With the switch false
  // it is the other way round, and without one nothing is removed.
  EXPECT_EQ(Pruned(ServerType_MSSQL, logon(true)), (Names{u"Server", u"Trusted_Connection"}));
  EXPECT_EQ(Pruned(ServerType_MSSQL, logon(false)), (Names{u"Server", u"User ID", u"Password"}));
  EXPECT_EQ(Pruned(ServerType_MSSQL, logon()), (Names{u"Server", u"User ID", u"Password"}));
  // DB2 and Access lose the server; Sybase and Oracle keep the three fields.
  EXPECT_EQ(Pruned(ServerType_IBMDB2, logon()), (Names{u"User ID", u"Password"}));
  EXPECT_EQ(Pruned(ServerType_Access, logon()), (Names{u"User ID", u"Password"}));
  EXPECT_EQ(Pruned(ServerType_Sybase, logon()), (Names{u"Server", u"User ID", u"Password"}));
  EXPECT_EQ(Pruned(ServerType_Oracle, logon()), (Names{u"Server", u"User ID", u"Password"}));
  // Null must be accepted here as well.
  CreateLogonUIHandlerForServerType(ServerType_IBMDB2, nullptr, u"")->PruneLogonProperties(nullptr);
}

TEST(PruneLogonProperties, FindsTheServerByNameOnlyAndAtAnyDepth) {
  // DB2 drops the server, so a match by label would remove the database here.
  EXPECT_EQ(Pruned(ServerType_IBMDB2, DatabaseLabelledServer()),
            (std::vector<std::u16string>{u"Database", u"User ID"}));

  const DbPropertyCollectionPtr dialog = Collection(
      {Tab(u"Connection", {TextProperty(u"Server", u"db1"), TextProperty(u"Database", u"SAMPLE")})});
  // The server is removed from inside the tab, while its neighbour "Database" stays.
  CreateLogonUIHandlerForServerType(ServerType_Access, nullptr, u"")->PruneLogonProperties(dialog.get());
  EXPECT_EQ(TextOf(*dialog, u"Server"), u"<absent>");
  EXPECT_EQ(TextOf(*dialog, u"Database"), u"SAMPLE");
}

}  // namespace
