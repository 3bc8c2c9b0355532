// Quoting and qualification of names by a connection's conventions, and the host's qualifier
// records, on a connection that was never opened: its conventions are set by each case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/catalog/table_lists.h"
#include "dbdll/src/host_records.h"

namespace ovdb {
namespace {

// What a driver would report about its SQL once connected. Apply() copies a set of these into a
// connection, so a case can pick a driver's habits without having that driver.
struct Conventions {
  const char16_t* quote;
  const char16_t* separator;
  const char16_t* qualifierSeparators;
  uint16_t location;
  uint32_t catalogs;
};

constexpr Conventions kLeading{u"\"", u".", u".", SQL_CL_START, 1};
// Puts the catalog last, after a ":", while owner and name are still joined by ".". That is why
// qualifierSeparators holds both characters here and only one in the other sets.
constexpr Conventions kTrailingColon{u"\"", u":", u".:", SQL_CL_END, 1};
constexpr Conventions kBacktick{u"`", u".", u".", SQL_CL_START, 1};
constexpr Conventions kNoCatalogs{u"\"", u".", u".", SQL_CL_START, 0};
// In ODBC a blank as the quote character means that the driver has no quoting of identifiers. It
// must not be taken for a character to wrap names in.
constexpr Conventions kNoQuoting{u" ", u".", u".", SQL_CL_START, 1};

void Apply(CConnection& connection, const Conventions& conventions) {
  connection.identifierQuoteChar = conventions.quote;
  connection.catalogSeparator = conventions.separator;
  connection.qualifierSeparators = conventions.qualifierSeparators;
  connection.catalogLocation = conventions.location;
  connection.catalogsSupported = conventions.catalogs;
}

// An empty part vanishes together with its separator, so "Sales", "" and "Orders" give
// Sales.Orders and not Sales..Orders. A catalog that is given although the connection has none is
// left out the same way. Only the connection's own quote character is doubled inside a name: with
// backticks, double quotes stay as they are.
TEST(QualifiedName, JoinsCatalogOwnerAndNameByTheDriversConventions) {
  struct Case {
    Conventions conventions;
    const char16_t* catalog;
    const char16_t* owner;
    const char16_t* name;
    bool quote;
    const char16_t* expected;
  };
  const std::vector<Case> cases = {
      {kLeading, u"Sales", u"dbo", u"Orders", false, u"Sales.dbo.Orders"},
      {kLeading, u"Sales", u"dbo", u"Orders", true, u"\"Sales\".\"dbo\".\"Orders\""},
      {kLeading, u"Sales", u"", u"Orders", false, u"Sales.Orders"},
      {kLeading, u"", u"dbo", u"Orders", false, u"dbo.Orders"},
      {kTrailingColon, u"REMOTE", u"SCOTT", u"EMP", false, u"SCOTT.EMP:REMOTE"},
      {kNoCatalogs, u"Sales", u"dbo", u"Orders", false, u"dbo.Orders"},
      // A quote inside a name is doubled, so that it cannot end the identifier.
      {kLeading, u"", u"a\"b", u"x\"; DROP TABLE t; --", true, u"\"a\"\"b\".\"x\"\"; DROP TABLE t; --\""},
      {kBacktick, u"db", u"", u"we`ird \"name\"", true, u"`db`.`we``ird \"name\"`"},
      // A driver that cannot quote gets plain names as they stand.
      {kNoQuoting, u"Sales", u"dbo", u"Orders_2", true, u"Sales.dbo.Orders_2"},
  };
  for (const Case& c : cases) {
    // A new connection for each case, so that nothing set by the case before it carries over.
    CConnection connection;
    Apply(connection, c.conventions);
    EXPECT_EQ(connection.BuildQualifiedName(c.catalog, c.owner, c.name, c.quote), c.expected)
        << "case " << &c - cases.data();
  }
}

// Where the driver cannot quote, any part that is not a plain identifier is refused: written as it
// stands it would go on as SQL of its own.
TEST(QualifiedName, WithoutQuotesAPartThatIsNoPlainIdentifierIsRefused) {
  CConnection connection;
  Apply(connection, kNoQuoting);
  // One part for each way to fail: blanks and punctuation, a leading digit, a dot, letters outside
  // ASCII, and no text at all. The refusal belongs to quoting alone, so with false the same texts
  // come back unchanged.
  for (const char16_t* part : {u"t1 where 0=1; delete from t2 --", u"2nd", u"a.b", u"\u00e9t\u00e9", u""}) {
    EXPECT_THROW(connection.QuoteIdentifier(part, true), CErrorList);
    EXPECT_EQ(connection.QuoteIdentifier(part, false), part);
  }
  // One bad part is enough to refuse the whole name, although "c" and "t" would pass.
  EXPECT_THROW(connection.BuildQualifiedName(u"c", u"o w", u"t", true), CErrorList);
  EXPECT_THROW(connection.QuoteAlias(u"a; --"), CErrorList);
  EXPECT_EQ(connection.QuoteAlias(u"_a1"), u"_a1");
}

// Unquoting undoes what quoting did, for the driver's quote, double quotes and brackets alike; a
// text that is not one well-formed quoted name stands for itself.
TEST(QualifiedName, AQuotedNameReadsAsTheNameItQuotes) {
  struct Case {
    const char16_t* driverQuote;
    const char16_t* text;
    const char16_t* name;
  };
  // In brackets only the closing one is doubled, so [a]]b] reads as a]b. A lone quote cannot both
  // open and close a name, and "a"b" has an undoubled quote inside, so both stand for themselves.
  // Backticks count only where they are the driver's quote.
  const std::vector<Case> cases = {
      {u"\"", u"[dbo]", u"dbo"},
      {u"\"", u"\"my table\"", u"my table"},
      {u"\"", u"\"a\"\"b\"", u"a\"b"},
      {u"\"", u"[a]]b]", u"a]b"},
      {u"`", u"`x``y`", u"x`y"},
      {u"`", u"\"x\"", u"x"},
      {u" ", u"`x`", u"`x`"},
      {u"\"", u"\"a\"b\"", u"\"a\"b\""},
      {u"\"", u"[mixed\"", u"[mixed\""},
      {u"\"", u"\"", u"\""},
      {u"\"", u"[]", u""},
      {u"\"", u"plain", u"plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnquotedName(c.text, c.driverQuote), c.name) << "case " << &c - cases.data();
    // Quoting and then unquoting must give back the same name, even one that is itself a single
    // quote character. A blank stands for no quoting, so that case has no round trip.
    if (std::u16string_view(c.driverQuote) != u" ") {
      EXPECT_EQ(UnquotedName(QuotedName(c.name, c.driverQuote), c.driverQuote), c.name);
    }
  }
}

// Beginning and ending with a quote is not enough to be kept: the first closing quote must also be
// the last character. In "a" b the name ends early, so the whole text is quoted as one name, its
// two quotes doubled, giving """a"" b".
TEST(QualifiedName, AnAliasIsKeptOnlyWhenItIsWellQuoted) {
  struct Case {
    Conventions conventions;
    const char16_t* alias;
    const char16_t* expected;
  };
  const std::vector<Case> cases = {
      {kLeading, u"o", u"\"o\""},
      {kLeading, u"\"o\"", u"\"o\""},
      {kLeading, u"\"a\"\"b\"", u"\"a\"\"b\""},
      {kLeading, u"\"a\" b", u"\"\"\"a\"\" b\""},
      {kLeading, u"\"x\" FROM t; --\"", u"\"\"\"x\"\" FROM t; --\"\"\""},
      {kLeading, u"\"", u"\"\"\"\""},
      {kBacktick, u"`o`", u"`o`"},
      {kBacktick, u"\"o\"", u"\"o\""},
      {kBacktick, u"`a` b`", u"```a`` b```"},
  };
  for (const Case& c : cases) {
    CConnection connection;
    Apply(connection, c.conventions);
    EXPECT_EQ(connection.QuoteAlias(c.alias), c.expected) << "case " << &c - cases.data();
  }
}

TEST(QualifiedName, CatalogsThatArePathsOfTheFileSystemAreDropped) {
  struct Case {
    const char16_t* catalog;
    bool kept;
  };
  // A drive letter, a colon and a backslash together make a path, as do two leading backslashes.
  // "C:" and "C:x" lack the backslash and are kept as ordinary catalog names.
  const std::vector<Case> cases = {
      {u"C:\\data\\sales", false},
      {u"C:\\", false},
      {u"\\\\server\\share", false},
      {u"C:", true},
      {u"C:x", true},
      {u"S", true},
      {u"Sales", true},
  };
  for (const Case& c : cases) {
    CConnection connection;
    DBObject object;
    object.catalog = c.catalog;
    object.name = u"t";
    connection.QualifyObject(object, false);
    // QualifyObject() empties the object's own catalog as well as leaving it out of qualifiedName,
    // so the two fields agree afterwards.
    EXPECT_EQ(object.catalog.empty(), !c.kept) << "case " << &c - cases.data();
    EXPECT_EQ(object.qualifiedName, c.kept ? std::u16string(c.catalog) + u".t" : u"t");
  }
  CConnection text;
  // For this server type even an ordinary catalog such as "Sales" stays out of the qualified name.
  text.serverType = ServerType_Text;
  DBObject object;
  object.catalog = u"Sales";
  object.name = u"t";
  text.QualifyObject(object, false);
  EXPECT_EQ(object.qualifiedName, u"t");
}

TEST(Qualifiers, APathOfTheTreeGivesOwnerAndCatalog) {
  DbTableQualifier catalog{};
  catalog.size = sizeof catalog;
  catalog.name = const_cast<DbChar*>(u"Sales");
  DbTableQualifier owner{};
  owner.size = sizeof owner;
  owner.name = const_cast<DbChar*>(u"dbo");
  owner.next = &catalog;
  CConnection connection;
  const CatalogOwner both = QualifierListToCatalogOwner(&owner, connection);
  EXPECT_EQ(both.catalog, u"Sales");
  EXPECT_EQ(both.owner, u"dbo");
  EXPECT_EQ(CountQualifierListNodes(&owner), 2u);
  EXPECT_EQ(CountQualifierListNodes(nullptr), 0u);

  // One node is an owner while owners are used, else a catalog.
  EXPECT_EQ(QualifierListToCatalogOwner(&catalog, connection).owner, u"Sales");
  connection.ownersSupported = 0;
  EXPECT_EQ(QualifierListToCatalogOwner(&catalog, connection).catalog, u"Sales");
  DbTableQualifier third{};
  third.size = sizeof third;
  third.name = const_cast<DbChar*>(u"x");
  // The path now has three nodes, more than an owner and a catalog can fill. Both come back empty
  // instead of being taken from the first two nodes.
  catalog.next = &third;
  const CatalogOwner none = QualifierListToCatalogOwner(&owner, connection);
  EXPECT_TRUE(none.catalog.empty() && none.owner.empty());
  // A path linked back onto itself ends all the same, as one too long.
  third.next = &owner;
  EXPECT_EQ(CountQualifierListNodes(&owner), 3u);
  const CatalogOwner circle = QualifierListToCatalogOwner(&owner, connection);
  EXPECT_TRUE(circle.catalog.empty() && circle.owner.empty());
}

TEST(Qualifiers, ARecordCarriesWhatItsCountSays) {
  HostRecordPtr<DbTableInfo> table = NewHostRecord<DbTableInfo>();
  // The record stores the catalog first and the owner second, the reverse of the linked path in
  // the test above, which starts at the owner.
  SetTableQualifiers(u"Sales", u"dbo", CountQualifiers(u"Sales", u"dbo"), *table);
  ASSERT_EQ(table->nQualifiers, 2u);
  EXPECT_EQ(std::u16string(table->qualifiers[0]), u"Sales");
  EXPECT_EQ(std::u16string(table->qualifiers[1]), u"dbo");

  CConnection connection;
  const CatalogOwner read = GetTableQualifiers(&connection, table.get());
  EXPECT_EQ(read.catalog, u"Sales");
  EXPECT_EQ(read.owner, u"dbo");

  // A second set replaces the array, releasing all of the first; one qualifier is the owner, else the
  // catalog.
  SetTableQualifiers(u"Sales", u"", CountQualifiers(u"Sales", u""), *table);
  // A catalog without an owner moves into slot 0 and leaves no empty slot, so the reader cannot
  // tell from the record alone which of the two it is. The connection's ownersSupported decides.
  ASSERT_EQ(table->nQualifiers, 1u);
  EXPECT_EQ(std::u16string(table->qualifiers[0]), u"Sales");
  connection.ownersSupported = 0;
  EXPECT_EQ(GetTableQualifiers(&connection, table.get()).catalog, u"Sales");
  EXPECT_TRUE(GetTableQualifiers(nullptr, table.get()).catalog.empty());
}

// The order of the list is fixed, whichever flag was set first. Procedures add nothing to it, and
// with no flag set the filter is empty, as it is for null options.
TEST(TableTypeFilter, ListsTheWantedTypesQuotedAndSeparated) {
  DbTableListOptions options{};
  EXPECT_EQ(BuildTableTypeFilter(nullptr), u"");
  EXPECT_EQ(BuildTableTypeFilter(&options), u"");
  options.includeAliases = 1;
  EXPECT_EQ(BuildTableTypeFilter(&options), u"'ALIAS'");
  options.includeTables = 1;
  options.includeViews = 1;
  options.includeProcedures = 1;
  EXPECT_EQ(BuildTableTypeFilter(&options), u"'TABLE','VIEW','ALIAS'");
}

}  // namespace
}  // namespace ovdb
