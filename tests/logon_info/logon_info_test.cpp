// Reading property collections into a logon description and writing it back.
#include <gtest/gtest.h>

#include "dbdll/odbc/logon/logon_info.h"
#include "tests/logon_info/logon_fixture.h"
#include "tests/support/allocation_failure.h"

namespace logon_info_test {
namespace {

using namespace ovdb;

// Feeds property lists to LogonInfoFromPropertySet or LogonInfoFromDialogProperties and compares
// the ODBCLogonInfo they fill, rendered by Summary as "member:name=value" entries joined by "; ".
// The writing tests go the other way, from a description into a host collection, whose Summary has
// no member names. SetUp registers the data sources and the driver first, because both directions
// depend on them: reading tells a registered name from a file DSN, and writing takes its captions
// from the database behind the data source.
class LogonDescription : public LogonTest {
 protected:
  void SetUp() override {
    // The base fixture's set-up runs before the registrations, so that they land in whatever state
    // it prepares.
    LogonTest::SetUp();
    RegisterDsn(u"Sales", u"sqlsrv32.dll");
    // Archive has another library than Sales, so the caption test can expect "Server" for the one
    // and "Database" for the other.
    RegisterDsn(u"Archive", u"unknown.so");
    // Lets a connection string with DRIVER={SQL Server}, which names no DSN, lead to the same
    // library as Sales.
    RegisterDriver(u"SQL Server", u"sqlsrv32.dll");
  }
};

// An initializer_list does not own its elements. Their array lives as long as the table here
// because the rows are brace-initialised as aggregates; a row copied out of the table would be
// left with a dangling list.
struct DescriptionCase {
  const char* what;
  std::initializer_list<Prop> properties;
  // The expected Summary of the filled description. Data sources and connection string come first,
  // then the credentials, the database and the extra properties, whatever the order of the input.
  // An empty text means that no member was filled.
  std::u16string description;
};

TEST_F(LogonDescription, PropertySetsBecomeOneDescription) {
  // The name that won is kept as it was spelled. Among current names the position decides, even
  // for an empty value: DATABASE=sales followed by an empty Database gives "database:Database=".
  // Data sources differ, since an empty DSN yields to a filled FILEDSN. A name counts as a file
  // DSN when the server type says FDSN in capitals, or when it ends in .dsn and is not registered,
  // as with orders.dsn.
  const DescriptionCase cases[] = {
      {"an older name keeps its name", {Prop(u"UserId", u"a")}, u"user:UserId=a"},
      {"the later of two user names wins", {Prop(u"User ID", u"a"), Prop(u"UID", u"b")}, u"user:UID=b"},
      {"an empty data source is never chosen",
       {Prop::Empty(u"DSN"), Prop(u"FILEDSN", u"orders.dsn")},
       u"fileDsn:FILEDSN=orders.dsn"},
      {"the later data source wins",
       {Prop(u"FILEDSN", u"orders.dsn"), Prop(u"DSN", u"Sales")},
       u"dsn:DSN=Sales"},
      {"an unregistered .dsn is a file DSN", {Prop(u"DSN", u"orders.dsn")}, u"fileDsn:DSN=orders.dsn"},
      {"a legacy server alone is a DSN", {Prop(u"PreQEServerName", u"Sales")}, u"dsn:PreQEServerName=Sales"},
      {"FDSN marks a legacy file DSN",
       {Prop(u"PreQEServerType", u"FDSN ODBC"), Prop(u"PreQEServerName", u"Sales")},
       u"fileDsn:PreQEServerName=Sales"},
      {"fdsn in lower case does not",
       {Prop(u"PreQEServerType", u"fdsn odbc"), Prop(u"PreQEServerName", u"Sales")},
       u"dsn:PreQEServerName=Sales"},
      {"but the name itself may",
       {Prop(u"PreQEServerType", u"fdsn odbc"), Prop(u"PreQEServerName", u"orders.dsn")},
       u"fileDsn:PreQEServerName=orders.dsn"},
      // An older name gives way to a current one with text, wherever it stands, and fills in for an
      // empty one.
      {"a current database with text wins over a later legacy one",
       {Prop(u"Database", u"north"), Prop(u"PreQEDatabaseName", u"sales")},
       u"database:Database=north"},
      {"a legacy database fills in for an empty current one",
       {Prop(u"PreQEDatabaseName", u"sales"), Prop::Empty(u"Database")},
       u"database:PreQEDatabaseName=sales"},
      {"of current names the later wins, empty or not",
       {Prop(u"DATABASE", u"sales"), Prop::Empty(u"Database")},
       u"database:Database="},
      {"everything at once",
       {Prop(u"DSN", u"Sales"), Prop(u"PWD", u"S3cret"), Prop(u"DATABASE", u"north"), Prop(u"Timeout", u"30"),
        Prop(u"connection string", u"DSN=Other"), Prop(u"Connection String", u"DSN=Sales")},
       u"dsn:DSN=Sales; connectionString:Connection String=DSN=Sales; password:PWD=S3cret; "
       u"database:DATABASE=north; extra:Timeout=30"},
      {"a server property is dropped beside a data source",
       {Prop(u"srvr", u"host"), Prop(u"DSN", u"Sales")},
       u"dsn:DSN=Sales"},
      {"and kept without one", {Prop(u"SRVR", u"host")}, u"extra:SRVR=host"},
      {"a legacy server type is never passed on", {Prop(u"PreQEServerType", u"Sybase Server")}, u""},
  };
  for (const DescriptionCase& c : cases) {
    // Names the row in a failure message, since the checks below are the same lines for the whole
    // table.
    SCOPED_TRACE(c.what);
    const DbPropertyCollectionPtr list = ListOf(c.properties);
    // Resolving a group of names takes its properties out of the collection it works on. The text
    // is recorded first to show that this does not reach the caller's collection.
    const std::u16string before = Summary(*list);
    ODBCLogonInfo info;
    LogonInfoFromPropertySet(list.get(), info);
    EXPECT_EQ(Summary(info), c.description);
    EXPECT_EQ(Summary(*list), before) << "the caller's collection stays as it was";
  }
}

TEST_F(LogonDescription, TheDialogsOptionButtonsChooseTheDataSource) {
  // The three booleans decide which data source survives, even if several have text. With "Use
  // File DSN" set, DSN=Sales goes and so does Server=host, while UID stays. With "Use Connection
  // String" set, the server goes just when it is empty. With none set, FILEDSN and Server both
  // reach the description. The options may sit inside a node; that node then remains as an extra
  // property without text.
  const DescriptionCase cases[] = {
      {"file DSN chosen",
       {Prop::Bool(u"Use DSN", false), Prop::Bool(u"Use File DSN", true),
        Prop::Bool(u"Use Connection String", false), Prop(u"DSN", u"Sales"), Prop(u"FILEDSN", u"orders.dsn"),
        Prop(u"Server", u"host"), Prop(u"UID", u"a")},
       u"fileDsn:FILEDSN=orders.dsn; user:UID=a"},
      {"DSN chosen, the options nested in the tree",
       {Prop::Node(u"Data Source", {Prop::Bool(u"Use DSN", true), Prop::Bool(u"Use File DSN", false),
                                    Prop::Bool(u"Use Connection String", false)}),
        Prop(u"DSN", u"Sales"), Prop(u"FILEDSN", u"orders.dsn"), Prop(u"Connection String", u"DSN=x"),
        Prop(u"Server", u"host")},
       u"dsn:DSN=Sales; extra:Data Source="},
      {"connection string chosen: an empty server goes",
       {Prop::Bool(u"Use DSN", false), Prop::Bool(u"Use File DSN", false),
        Prop::Bool(u"Use Connection String", true), Prop(u"DSN", u"Sales"),
        Prop(u"Connection String", u"DRIVER={SQL Server}"), Prop::Empty(u"Server")},
       u"connectionString:Connection String=DRIVER={SQL Server}"},
      {"connection string chosen: a server stays",
       {Prop::Bool(u"Use DSN", false), Prop::Bool(u"Use File DSN", false),
        Prop::Bool(u"Use Connection String", true), Prop(u"Connection String", u"DRIVER={SQL Server}"),
        Prop(u"Server", u"host")},
       u"connectionString:Connection String=DRIVER={SQL Server}; extra:Server=host"},
      // The base dialog labels its database "Server"; the server's removal must leave it alone.
      {"a database labelled as the server stays",
       {Prop::Bool(u"Use DSN", false), Prop::Bool(u"Use File DSN", false),
        Prop::Bool(u"Use Connection String", true), Prop(u"Connection String", u"DRIVER={SQL Server}"),
        Prop::Empty(u"Database", u"Server")},
       u"connectionString:Connection String=DRIVER={SQL Server}; database:Database="},
      {"and so it does beside a DSN",
       {Prop::Bool(u"Use DSN", true), Prop::Bool(u"Use File DSN", false),
        Prop::Bool(u"Use Connection String", false), Prop(u"DSN", u"Archive"),
        Prop(u"Database", u"north", u"Server")},
       u"dsn:DSN=Archive; database:Database=north"},
      {"no option set removes nothing",
       {Prop::Bool(u"Use DSN", false), Prop::Bool(u"Use File DSN", false),
        Prop::Bool(u"Use Connection String", false), Prop(u"FILEDSN", u"orders.dsn"),
        Prop(u"Server", u"host")},
       u"fileDsn:FILEDSN=orders.dsn; extra:Server=host"},
  };
  for (const DescriptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    ODBCLogonInfo info;
    // The temporary collection is released at the end of this statement, so the summary below
    // reads what the description holds itself.
    LogonInfoFromDialogProperties(ListOf(c.properties).get(), info);
    EXPECT_EQ(Summary(info), c.description);
  }
}

TEST_F(LogonDescription, ADialogWithoutAllThreeOptionsLeavesTheDescriptionAlone) {
  ODBCLogonInfo info;
  // A value set beforehand makes the difference visible between a description left alone and one
  // that was cleared or refilled. The arguments are name, label and value.
  info.dsn.Set(u"DSN", u"", u"Earlier");
  // "Use Connection String" is missing, so the set "Use DSN" and DSN=Sales have no effect.
  LogonInfoFromDialogProperties(
      ListOf({Prop::Bool(u"Use DSN", true), Prop::Bool(u"Use File DSN", false), Prop(u"DSN", u"Sales")})
          .get(),
      info);
  EXPECT_EQ(Summary(info), u"dsn:DSN=Earlier");
  // A null collection is accepted and treated like one without the options.
  LogonInfoFromDialogProperties(nullptr, info);
  EXPECT_EQ(Summary(info), u"dsn:DSN=Earlier");
}

// Written properties read back into the same description.
TEST_F(LogonDescription, WrittenPropertiesReadBackUnchanged) {
  // The properties bear the names that writing gives them. Summary includes names, so a UID would
  // come back as "User ID" and compare as different. Each logon has a data source or a connection
  // string, because a database is not written without one. The password S3;cr}et contains
  // characters that delimit connection strings and must pass through as plain text, and the empty
  // Role must survive as well.
  const std::initializer_list<Prop> logons[] = {
      {Prop(u"DSN", u"Sales"), Prop(u"User ID", u"ann"), Prop(u"Password", u"S3;cr}et"),
       Prop(u"Database", u"north"), Prop(u"Timeout", u"30"), Prop::Empty(u"Role")},
      {Prop(u"FILEDSN", u"orders.dsn"), Prop(u"User ID", u"ann")},
      {Prop(u"Connection String", u"DRIVER={SQL Server};Server=host"), Prop(u"Password", u"x"),
       Prop(u"Database", u"north")},
  };
  for (const std::initializer_list<Prop>& logon : logons) {
    ODBCLogonInfo info;
    LogonInfoFromPropertySet(ListOf(logon).get(), info);
    const std::u16string summary = Summary(info);
    // Converts unit by unit, which keeps the text readable because these logons are plain ASCII.
    SCOPED_TRACE(std::string(summary.begin(), summary.end()));
    // Writing adds to what a collection already holds, so each logon needs a new one.
    const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
    WriteLogonProperties(info, written.get(), u"en");
    ODBCLogonInfo readBack;
    LogonInfoFromPropertySet(written.get(), readBack);
    EXPECT_EQ(Summary(readBack), Summary(info));
  }
}

// Does no range check: index must be below list.count. The reference is good as long as the
// collection keeps the item.
const DbProperty& At(const DbPropertyCollection& list, uint32_t index) {
  return *list.items[index];
}

TEST_F(LogonDescription, WritingLabelsWithTheCaptionsOfTheDatabaseBehindTheDataSource) {
  ODBCLogonInfo info;
  // The driver named here is what leads to the captions checked below, as no DSN is set.
  info.connectionString.Set(u"Connection String", u"Connection String", u"DRIVER={SQL Server}");
  info.userId.Set(u"UID", u"", u"ann");
  info.password.Set(u"PWD", u"", u"S3cret");
  info.database.Set(u"DATABASE", u"My database", u"north");
  // An extra property with a name but no text is still written, as "Timeout=".
  info.extraProperties.emplace_back(u"Timeout", u"Seconds", u"");
  const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
  WriteLogonProperties(info, written.get(), u"en");

  // Stops the test on a wrong count, because At would otherwise read past the items.
  ASSERT_EQ(written->count, 5u);
  EXPECT_EQ(Summary(*written),
            u"Connection String=DRIVER={SQL Server}; User ID=ann; Password=S3cret; Database=north; Timeout=");
  // The user was set as UID with no label. Writing replaces the name by "User ID" and fills the
  // empty label with the caption.
  EXPECT_EQ(std::u16string(At(*written, 1).label), u"User ID");
  EXPECT_EQ(std::u16string(At(*written, 2).label), u"Password");
  // The flag marks the password for the host; the user name beside it carries none.
  EXPECT_EQ(At(*written, 2).flags, static_cast<uint32_t>(PropFlag_Password));
  EXPECT_EQ(At(*written, 1).flags, 0u);
  EXPECT_EQ(std::u16string(At(*written, 3).label), u"My database") << "a label of its own stands";
  EXPECT_EQ(std::u16string(At(*written, 4).label), u"Seconds");
  for (uint32_t i = 0; i < written->count; ++i) EXPECT_EQ(At(*written, i).valueType, DbValueType_String);
}

TEST_F(LogonDescription, WritingAnUnlabelledDatabaseTakesTheCaptionOfItsDatabaseKind) {
  // Both rows write a property named Database with the same value. What differs is the caption,
  // which follows from the driver registered for the DSN.
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {{u"Sales", u"Database"},
                                                                       {u"Archive", u"Server"}};
  for (const auto& [dsn, caption] : cases) {
    ODBCLogonInfo info;
    info.dsn.Set(u"DSN", u"", dsn);
    info.database.Set(u"Database", u"", u"north");
    const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
    WriteLogonProperties(info, written.get(), u"en");
    ASSERT_EQ(written->count, 2u);
    // The data source is written first, so the database is at index 1.
    EXPECT_EQ(std::u16string(At(*written, 1).label), caption);
  }
}

TEST_F(LogonDescription, WritingWithoutADataSourceLeavesTheDatabaseOut) {
  ODBCLogonInfo info;
  info.userId.Set(u"User ID", u"", u"ann");
  info.database.Set(u"Database", u"", u"north");
  const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
  WriteLogonProperties(info, written.get(), u"en");
  // The user is written without a data source, but the database north is left out.
  EXPECT_EQ(Summary(*written), u"User ID=ann");
  EXPECT_EQ(std::u16string(At(*written, 0).label), u"") << "no database kind, no caption";
  // A null collection is accepted; there is no result to check beyond the return.
  WriteLogonProperties(info, nullptr, u"en");
}

TEST_F(LogonDescription, WritingWithTheDatabasesOwnKeywords) {
  ODBCLogonInfo info;
  info.dsn.Set(u"DSN", u"", u"Sales");
  info.userId.Set(u"User ID", u"", u"ann");
  info.password.Set(u"Password", u"", u"S3cret");
  info.database.Set(u"Database", u"", u"north");
  const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
  // WriteLogonProperties would name these User ID, Password and Database. This variant uses the
  // keywords of the database behind Sales, UID, PWD and DATABASE, while DSN keeps its name.
  WriteLogonPropertiesWithDbmsKeywords(info, written.get(), u"en");
  EXPECT_EQ(Summary(*written), u"DSN=Sales; UID=ann; PWD=S3cret; DATABASE=north");
}

// The host's collection gets the whole description or, when memory runs out, nothing of it; what it
// held before stays.
TEST_F(LogonDescription, RunningOutOfMemoryLeavesNothingHalfWritten) {
  // Built outside the callback, so that its own allocations are not among those made to fail.
  const DbPropertyCollectionPtr source =
      ListOf({Prop(u"DSN", u"Sales"), Prop(u"UID", u"ann"), Prop(u"PWD", u"S3cret"),
              Prop(u"Database", u"north"), Prop(u"Timeout", u"30")});
  // A first run builds what the process keeps once made, such as the table of aliases.
  ODBCLogonInfo first;
  LogonInfoFromPropertySet(source.get(), first);
  WriteLogonProperties(first, NewHostRecord<DbPropertyCollection>().get(), u"en");

  // The item already present shows that a failed write takes back what it added without clearing
  // the collection.
  const DbPropertyCollectionPtr written = ListOf({Prop(u"Earlier", u"x")});
  const int64_t allocations = ovdb::testing::ExpectEachAllocationFailureReleasesAll(
      [&] {
        // Local to the run, so that a failure also has to release a partly filled description.
        ODBCLogonInfo info;
        LogonInfoFromPropertySet(source.get(), info);
        WriteLogonProperties(info, written.get(), u"en");
      },
      [&] { EXPECT_EQ(Summary(*written), u"Earlier=x"); });
  // A count of zero would mean that no failure had been tried and the test had proved nothing.
  EXPECT_GT(allocations, 0);
  // The description appears once although the callback ran repeatedly, so the failed runs left
  // nothing behind.
  EXPECT_EQ(Summary(*written),
            u"Earlier=x; DSN=Sales; User ID=ann; Password=S3cret; Database=north; Timeout=30");
}

}  // namespace
}  // namespace logon_info_test
