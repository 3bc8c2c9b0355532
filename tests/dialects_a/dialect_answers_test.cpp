// The answers and column fix-ups of the SQL Server, Oracle, Informix and Sybase dialects, each made
// for its server type as a connection makes it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/informix.h"
#include "dbdll/odbc/dialects/ms_sql.h"
#include "dbdll/odbc/dialects/oracle.h"
#include "dbdll/odbc/dialects/sybase.h"
#include "tests/support/english_texts.h"

namespace ovdb {
namespace {

// The dialect and call layer that identification makes for the type.
struct Made {
  // Stored beside the two raw pointers it hands out, so it lives as long as they are in use. Code
  // here never deletes the pointers itself.
  ServerIdentifier identifier;
  // Null until Make fills it in. The same holds for the call layer below.
  CMagicWand* dialect = nullptr;
  COdbcapi* api = nullptr;
};

// Builds the struct on the heap, so the identifier keeps its address after it has handed out the
// pointers. Callers must hold the returned object for as long as they use the dialect or call
// layer, which is why the tests keep it in a local.
std::unique_ptr<Made> Make(ServerType type) {
  auto made = std::make_unique<Made>();
  made->dialect = made->identifier.CreateMagicWand(type);
  made->api = made->identifier.CreateOdbcApi(type);
  return made;
}

// Checks the exact class behind each pointer. Several types may share a class, and an unknown type
// still gets the general dialect and call layer rather than null.
TEST(DialectClasses, EachServerTypeGetsItsOwnDialectAndCallLayer) {
  struct Case {
    ServerType type;
    // A reference, because std::type_info cannot be copied. The objects that typeid returns live
    // until the program ends, so the table can refer to them.
    const std::type_info& dialect;
    const std::type_info& api;
  };
  // SQL Server, Microsoft's Oracle and Merant Informix expect a call layer of their own, and the
  // other rows expect plain COdbcapi. The two Sybase types share one dialect, as do Oracle and
  // VSOracle.
  const Case cases[] = {
      {ServerType_MSSQL, typeid(CMSMagicWand), typeid(COdbcMSSQLApi)},
      {ServerType_Oracle, typeid(COracleMagicWand), typeid(COdbcapi)},
      {ServerType_VSOracle, typeid(COracleMagicWand), typeid(COdbcapi)},
      {ServerType_OOracle, typeid(COOracleMagicWand), typeid(COdbcapi)},
      {ServerType_MSOracle, typeid(CMSOracleMagicWand), typeid(COdbcMSOracleApi)},
      {ServerType_MerantInformix, typeid(CMerantInformixMagicWand), typeid(COdbcInformixApi)},
      {ServerType_InformixCli, typeid(CInformixInformixMagicWand), typeid(COdbcapi)},
      {ServerType_Sybase, typeid(CSybaseMagicWand), typeid(COdbcapi)},
      {ServerType_SybaseOwn, typeid(CSybaseMagicWand), typeid(COdbcapi)},
      {ServerType_Unknown, typeid(CMagicWand), typeid(COdbcapi)},
  };
  for (const Case& c : cases) {
    const auto made = Make(c.type);
    // Fatal on purpose: typeid applied to a dereferenced null pointer throws std::bad_typeid, so
    // the comparisons below need both pointers set. A failure here also ends the remaining cases.
    ASSERT_NE(made->dialect, nullptr);
    ASSERT_NE(made->api, nullptr);
    // On a dereferenced polymorphic pointer typeid gives the most derived class, so a subclass of
    // the expected dialect would fail as well.
    EXPECT_EQ(typeid(*made->dialect), c.dialect) << c.type;
    EXPECT_EQ(typeid(*made->api), c.api) << c.type;
  }
}

// Keywords, data-source attribute names, literals and the constant table, as one line per dialect.
TEST(DialectAnswers, NamesAndLiteralsDifferWhereTheDatabaseDoes) {
  struct Case {
    ServerType type;
    const char16_t* databaseKeyword;
    const char16_t* dsnUser;
    const char16_t* dsnDatabase2;
    const char16_t* dsnServer;
    // The three literals carry a trailing comma as part of the expected text, so a dialect that
    // returned only the bare value would fail.
    const char16_t* stringLiteral;
    const char16_t* booleanLiteral;
    const char16_t* timestampLiteral;
    const char16_t* constantTable;
  };
  // The two Oracle rows with the same constant table still differ in the timestamp: Oracle expects
  // the ODBC escape and OOracle expects SYSDATE. Informix writes false as 'f' where the others
  // write 0. An empty constant table, as for SQL Server and Sybase, is an expected answer and not
  // a skipped check.
  const Case cases[] = {
      {ServerType_MSSQL, u"DATABASE=", u"LastUser", u"Database", u"Server", u"' ',", u"0,",
       u"{ts '1899-12-31 00:00:00'},", u""},
      {ServerType_Oracle, u"DATABASE=", u"LogonID", u"DB", u"SRVR", u"N' ',", u"0,",
       u"{ts '1899-12-31 00:00:00'},", u"dual"},
      {ServerType_OOracle, u"DATABASE=", u"UserID", u"DB", u"Server", u"N' ',", u"0,", u"SYSDATE,", u"dual"},
      {ServerType_MSOracle, u"DATABASE=", u"UID", u"DB", u"SRVR", u"N' ',", u"0,",
       u"{ts '1899-12-31 00:00:00'},", u"dual"},
      {ServerType_MerantInformix, u"DATABASE=", u"LogonID", u"DB", u"SRVR", u"' ',", u"'f',",
       u"{ts '1899-12-31 00:00:00'},", u"sysusers"},
      {ServerType_InformixCli, u"DATABASE=", u"UID", u"DB", u"SRVR", u"' ',", u"'f',",
       u"{ts '1899-12-31 00:00:00'},", u"sysusers"},
      {ServerType_Sybase, u"DB=", u"LogonID", u"DB", u"SRVR", u"' ',", u"0,", u"{ts '1899-12-31 00:00:00'},",
       u""},
  };
  for (const Case& c : cases) {
    const auto made = Make(c.type);
    CMagicWand& d = *made->dialect;
    // Puts the server type on each failure in this pass, since the checks below do not name it
    // themselves.
    SCOPED_TRACE(c.type);
    EXPECT_EQ(d.GetDatabaseKeyword(), c.databaseKeyword);
    EXPECT_EQ(d.GetDsnUserValueName(), c.dsnUser);
    EXPECT_EQ(d.GetDsnDatabaseValueName2(), c.dsnDatabase2);
    EXPECT_EQ(d.GetDsnServerValueName(), c.dsnServer);
    EXPECT_EQ(d.GetDefaultStringLiteral(), c.stringLiteral);
    EXPECT_EQ(d.GetDefaultBooleanLiteral(), c.booleanLiteral);
    EXPECT_EQ(d.GetDefaultTimestampLiteral(), c.timestampLiteral);
    EXPECT_EQ(d.GetConstantTableName(), c.constantTable);
    // The same for each row, so it is checked against a constant instead of taking a column in the
    // table.
    EXPECT_EQ(d.GetUserIdKeyword(), u"UID=");
  }
}

TEST(DialectAnswers, CapabilitiesAndQualifierSupport) {
  struct Case {  // NOLINT(clang-analyzer-optin.performance.Padding): a table of cases, read in field order
    ServerType type;
    bool precision;
    bool multipleStatements;
    ProcedureSchemaMode mode;
    bool bindBesideLong;
    // Outer join capability bits in ODBC's SQL_OJ_ form. Zero means that the dialect adds none;
    // Sybase is the one row that adds a bit, SQL_OJ_RIGHT.
    uint32_t outerJoins;
    // The flags after adjusting "no catalogs, owners".
    bool catalogs;
    bool owners;
  };
  // The last two values are results, not inputs: each row starts from catalogs false and owners
  // true. InformixCli is the one that turns catalogs on from there, and owners stay true
  // throughout.
  const Case cases[] = {
      {ServerType_MSSQL, true, false, ProcedureSchemaMode::DescribeThenExecute, true, 0, false, true},
      {ServerType_Oracle, true, true, ProcedureSchemaMode::ExecuteThenDescribe, false, 0, false, true},
      {ServerType_OOracle, true, true, ProcedureSchemaMode::ExecuteThenDescribe, false, 0, false, true},
      {ServerType_MSOracle, false, true, ProcedureSchemaMode::ExecuteThenDescribe, false, 0, false, true},
      {ServerType_MerantInformix, false, true, ProcedureSchemaMode::DescribeThenExecute, false, 0, false,
       true},
      {ServerType_InformixCli, true, true, ProcedureSchemaMode::DescribeThenExecute, false, 0, true, true},
      {ServerType_Sybase, false, true, ProcedureSchemaMode::ExecuteThenDescribe, false, SQL_OJ_RIGHT, false,
       true},
  };
  for (const Case& c : cases) {
    const auto made = Make(c.type);
    CMagicWand& d = *made->dialect;
    SCOPED_TRACE(c.type);
    EXPECT_EQ(d.WantsColumnPrecision(), c.precision);
    EXPECT_EQ(d.SupportsMultipleActiveStatements(), c.multipleStatements);
    EXPECT_EQ(d.GetProcedureSchemaMode(), c.mode);
    EXPECT_EQ(d.CanBindWithLongColumns(), c.bindBesideLong);
    EXPECT_EQ(d.GetExtraOuterJoinCapabilities(), c.outerJoins);
    // Both flags are passed by reference and changed in place, so they are set afresh for each
    // case.
    bool catalogs = false;
    bool owners = true;
    d.AdjustQualifierSupport(catalogs, owners);
    EXPECT_EQ(catalogs, c.catalogs);
    EXPECT_EQ(owners, c.owners);
    // Oracle's dialects take catalogs away even from a driver that reports them.
    catalogs = true;
    // Second pass from the opposite start. The owners flag carries over from the first call and is
    // not checked again, so this pass is about catalogs alone.
    d.AdjustQualifierSupport(catalogs, owners);
    // False for the three Oracle types and true for the rest. SQL Server, for example, answers
    // false when given false and true when given true, so it passes the driver's own answer
    // through.
    EXPECT_EQ(catalogs,
              c.type != ServerType_Oracle && c.type != ServerType_OOracle && c.type != ServerType_MSOracle);
  }
}

TEST(DialectAnswers, TypeProfileFollowsTheServerVersion) {
  struct Case {
    ServerType type;
    const char16_t* version;
    const char16_t* profile;
  };
  // Versions are given in the padded form "major.minor.build" or shorter. SQL Server 06.50 gets a
  // profile of its own, Oracle 08 and 10 fall on different sides of a split, and so do Sybase 11.9
  // and 12.5. An empty version is resolved differently by two Oracle dialects: MSOracle picks the
  // Oracle9 profile, while Oracle picks the older one.
  const Case cases[] = {
      {ServerType_MSSQL, u"06.50.0201", u"ODBC3SQLServer65"},
      {ServerType_MSSQL, u"09.00.3042", u"ODBC3SQLServer"},
      {ServerType_Oracle, u"08.01.0700", u"ODBC3Oracle"},
      {ServerType_Oracle, u"10.02.0000", u"ODBC3Oracle9"},
      {ServerType_OOracle, u"08.01.0700", u"ODBC3Oracle"},
      {ServerType_MSOracle, u"08.01.0700", u"ODBC3Oracle"},
      {ServerType_MSOracle, u"10.02.0000", u"ODBC3Oracle9"},
      // A version that does not read as a number.
      {ServerType_MSOracle, u"", u"ODBC3Oracle9"},
      {ServerType_Oracle, u"", u"ODBC3Oracle"},
      {ServerType_MerantInformix, u"09.40", u"ODBC3Informix"},
      {ServerType_InformixCli, u"11.50", u"ODBC3Informix"},
      {ServerType_Sybase, u"11.9", u"ODBC3Sybase11"},
      {ServerType_SybaseOwn, u"12.5", u"ODBC3Sybase"},
  };
  for (const Case& c : cases) {
    const auto made = Make(c.type);
    // Set by hand because no connection is opened here. It must come before the profile is asked
    // for, since the answer depends on it.
    made->dialect->dbmsVersion = c.version;
    // A char16_t pointer has no readable stream output of its own, so the version goes through the
    // test library's printer.
    EXPECT_EQ(made->dialect->GetTypeProfileName(), c.profile)
        << c.type << " " << ::testing::PrintToString(c.version);
  }
}

TEST(DialectAnswers, OracleLongDataPiecesAndNarrowText) {
  const auto oracle = Make(ServerType_Oracle);
  const auto own = Make(ServerType_OOracle);
  CColumn column;
  // One column object serves the whole test. Only its type name changes between the checks, so
  // that name alone accounts for the differing answers.
  column.typeName = u"LONG RAW";
  EXPECT_EQ(oracle->dialect->GetLongBinaryChunkSize(column), 1024);
  // "LONG RAW" must not count as "LONG": the whole type name decides, not its beginning.
  EXPECT_FALSE(own->dialect->ReturnsNarrowLongText(column));
  column.typeName = u"BLOB";
  // A chunk size depends on both dialect and type: 4 for a BLOB through OOracle here, 1024 for a
  // LONG RAW through Oracle above.
  EXPECT_EQ(own->dialect->GetLongBinaryChunkSize(column), 4);
  column.typeName = u"LONG";
  EXPECT_TRUE(own->dialect->ReturnsNarrowLongText(column));
  EXPECT_FALSE(oracle->dialect->ReturnsNarrowLongText(column));
  column.typeName = u"long";
  // The comparison is case-sensitive, so lower-case "long" is not recognized even by the dialect
  // that accepts "LONG".
  EXPECT_FALSE(own->dialect->ReturnsNarrowLongText(column));
}

TEST(DialectAnswers, MicrosoftOracleListsSystemViewsAsTablesAndDropsOwnerlessEntries) {
  const auto made = Make(ServerType_MSOracle);
  DBObject view;
  view.owner = u"SYS";
  view.type = u"SYSTEM VIEW";
  // Rewrites the type inside the entry. The match is exact, as the lower-case entry further down
  // shows by keeping its text.
  made->dialect->NormalizeTableType(view);
  EXPECT_EQ(view.type, u"SYSTEM TABLE");
  EXPECT_TRUE(made->dialect->AcceptTableEntry(view));
  // Left without an owner, which is what makes the entry unacceptable to this dialect.
  DBObject lower;
  lower.type = u"system view";
  made->dialect->NormalizeTableType(lower);
  EXPECT_EQ(lower.type, u"system view");
  EXPECT_FALSE(made->dialect->AcceptTableEntry(lower));
  // The other Oracle dialects keep both.
  const auto oracle = Make(ServerType_Oracle);
  DBObject systemView;
  systemView.type = u"SYSTEM VIEW";
  oracle->dialect->NormalizeTableType(systemView);
  EXPECT_EQ(systemView.type, u"SYSTEM VIEW");
  // The very entry that was refused above is accepted here, so the owner requirement belongs to
  // the Microsoft dialect and not to Oracle in general.
  EXPECT_TRUE(oracle->dialect->AcceptTableEntry(lower));
}

TEST(SqlServerCallLayer, ProcedureNamesLoseAShortGroupSuffix) {
  // Made directly, without an identifier or a connection, because the method works on the text
  // alone.
  COdbcMSSQLApi api;
  // The name is cut at a semicolon that is the last or second to last character. In "Sales;1" it
  // is second to last, so "Sales" remains; in "Sales;10" it is third to last, so the name stays
  // whole. "a;b;2" loses only its final part, and ";" becomes empty.
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"Sales;1", u"Sales"}, {u"Sales;", u"Sales"}, {u"Sales;10", u"Sales;10"},
      {u"Sales", u"Sales"},   {u"a;b;2", u"a;b"},    {u";", u""},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(api.NormalizeProcedureName(name), expected) << ::testing::PrintToString(std::u16string(name));
}

// ---- Column fix-ups ----

enum class Fixup { Table, Parameter, Result };

// Input and expected output are complete columns, so a case also states which of the compared
// fields must stay as they were.
struct ColumnCase {
  const char* what;
  ServerType type;
  Fixup fixup;
  CColumn in;
  CColumn out;
};

CColumn Col(SQLSMALLINT sqlType, std::u16string typeName, uint64_t size = 0, uint32_t precision = 0,
            SQLSMALLINT digits = 0) {
  CColumn column;
  column.sqlType = sqlType;
  column.typeName = std::move(typeName);
  column.columnSize = size;
  column.precision = precision;
  column.decimalDigits = digits;
  // Fixed so that names built from the position are predictable: an unnamed column must come out
  // as "expression:3" or "parameter:3".
  column.ordinal = 3;
  column.name = u"c";
  return column;
}

// Takes the column by value, so the shared samples stay unchanged and each case gets its own
// altered copy. Calls can be nested to apply several changes.
template <typename Change>
CColumn With(CColumn column, Change change) {
  change(column);
  return column;
}

void Apply(CMagicWand& dialect, Fixup fixup, CColumn& column) {
  // Has no default branch, so a compiler that checks enum switches can report a new Fixup value
  // that is not handled here.
  switch (fixup) {
    case Fixup::Table:
      dialect.FixTableColumn(column);
      break;
    case Fixup::Parameter:
      dialect.FixProcedureParameter(column);
      break;
    case Fixup::Result:
      dialect.FixResultColumn(column);
      break;
  }
}

std::vector<ColumnCase> ColumnCases() {
  // Needed because Col names every column "c", which would keep the naming of unnamed columns from
  // being exercised.
  const auto unnamed = [](CColumn& c) { c.name.clear(); };
  // For parameters whose nullability the driver does not report. OOracle and both Informix
  // dialects turn it into nullable, but OOracle leaves it unknown for a cursor and a PL/SQL
  // boolean. Sybase's bit parameter goes the other way, from nullable to not null.
  const auto unknownNull = [](CColumn& c) { c.nullable = SQL_NULLABLE_UNKNOWN; };
  const auto isNullable = [](CColumn& c) { c.nullable = SQL_NULLABLE; };
  // An ordinary SQL_DECIMAL by type code, so only the type name can mark it as currency. The
  // "decimal stays" case has the same code and sizes apart from the scale and must not change.
  const CColumn money = Col(SQL_DECIMAL, u"smallmoney", 10, 10, 4);
  // Size 16 with precision 0. SQL Server recognizes this as a small datetime, while Sybase must
  // leave it alone; the Sybase case that does convert has 16 in the precision too.
  const CColumn smallStamp = Col(SQL_TYPE_TIMESTAMP, u"smalldatetime", 16, 0);
  // Size and precision differ on purpose. SQL Server's table fix-up replaces the size 100 with the
  // precision 50, while the result fix-up leaves 100. A varchar with the same two numbers keeps
  // its size.
  const CColumn wide = Col(SQL_WVARCHAR, u"nvarchar", 100, 50);
  const CColumn tiny = Col(SQL_TINYINT, u"tinyint", 3);
  // The numbers show the limits of each rule. Oracle's NUMBER becomes an integer at size 5 and
  // scale 0, but a double at size 10, at scale 2 or with no size. Informix CLI turns a datetime of
  // 16 into text of 18 and an interval of 10 into text of 12, yet keeps a datetime of 23. The
  // Merant dialect fills in missing parameter sizes: 16 with scale 2 for a decimal and 255 for a
  // varchar.
  return {
      // SQL Server
      {"money", ServerType_MSSQL, Fixup::Table, money,
       With(money, [](CColumn& c) { c.sqlType = SqlType_Currency; })},
      {"decimal stays", ServerType_MSSQL, Fixup::Table, Col(SQL_DECIMAL, u"decimal", 10, 10, 2),
       Col(SQL_DECIMAL, u"decimal", 10, 10, 2)},
      {"smalldatetime", ServerType_MSSQL, Fixup::Table, smallStamp,
       With(smallStamp, [](CColumn& c) { c.sqlType = SqlType_SmallDateTime; })},
      {"datetime stays", ServerType_MSSQL, Fixup::Table, Col(SQL_TYPE_TIMESTAMP, u"datetime", 23),
       Col(SQL_TYPE_TIMESTAMP, u"datetime", 23)},
      {"nvarchar size", ServerType_MSSQL, Fixup::Table, wide,
       With(wide, [](CColumn& c) { c.columnSize = 50; })},
      {"varchar size kept", ServerType_MSSQL, Fixup::Table, Col(SQL_VARCHAR, u"varchar", 100, 50),
       Col(SQL_VARCHAR, u"varchar", 100, 50)},
      {"tinyint", ServerType_MSSQL, Fixup::Table, tiny, With(tiny, [](CColumn& c) { c.isUnsigned = true; })},
      {"parameter money", ServerType_MSSQL, Fixup::Parameter, money,
       With(money, [](CColumn& c) { c.sqlType = SqlType_Currency; })},
      {"result nvarchar as described", ServerType_MSSQL, Fixup::Result, wide, wide},
      {"result money", ServerType_MSSQL, Fixup::Result, money,
       With(money, [](CColumn& c) { c.sqlType = SqlType_Currency; })},
      // Sybase
      {"money", ServerType_Sybase, Fixup::Table, money,
       With(money, [](CColumn& c) { c.sqlType = SqlType_Currency; })},
      {"smalldatetime by size only", ServerType_Sybase, Fixup::Table, smallStamp, smallStamp},
      {"smalldatetime by precision", ServerType_Sybase, Fixup::Table,
       Col(SQL_TIMESTAMP, u"smalldatetime", 16, 16), Col(SqlType_SmallDateTime, u"smalldatetime", 16, 16)},
      {"tinyint", ServerType_SybaseOwn, Fixup::Result, tiny,
       With(tiny, [](CColumn& c) { c.isUnsigned = true; })},
      {"bit parameter not null", ServerType_Sybase, Fixup::Parameter,
       With(Col(SQL_BIT, u"bit", 1), isNullable),
       With(Col(SQL_BIT, u"bit", 1), [](CColumn& c) { c.nullable = SQL_NO_NULLS; })},
      {"untyped numeric parameter", ServerType_Sybase, Fixup::Parameter, Col(0, u"NUMERIC", 10, 0, 2),
       Col(SQL_DECIMAL, u"NUMERIC", 10, 0, 2)},
      // Oracle
      {"nchar", ServerType_Oracle, Fixup::Table, Col(SQL_CHAR, u"NCHAR", 10), Col(SQL_WCHAR, u"NCHAR", 10)},
      {"nchar is exact", ServerType_Oracle, Fixup::Table, Col(SQL_CHAR, u"nchar", 10),
       Col(SQL_CHAR, u"nchar", 10)},
      {"nvarchar2", ServerType_MSOracle, Fixup::Result, Col(SQL_VARCHAR, u"NVARCHAR2", 10),
       Col(SQL_WVARCHAR, u"NVARCHAR2", 10)},
      {"small number", ServerType_Oracle, Fixup::Table, Col(SQL_DECIMAL, u"NUMBER", 5, 5, 0),
       Col(SQL_INTEGER, u"NUMBER", 5, 5, 0)},
      {"wide number", ServerType_Oracle, Fixup::Table, Col(SQL_DECIMAL, u"NUMBER", 10, 5, 0),
       Col(SQL_DOUBLE, u"NUMBER", 10, 5, 0)},
      {"number with scale", ServerType_Oracle, Fixup::Result, Col(SQL_DECIMAL, u"NUMBER", 5, 5, 2),
       Col(SQL_DOUBLE, u"NUMBER", 5, 5, 2)},
      {"number of no size", ServerType_OOracle, Fixup::Table, Col(SQL_DECIMAL, u"NUMBER"),
       Col(SQL_DOUBLE, u"NUMBER")},
      {"untyped of no size", ServerType_Oracle, Fixup::Table, Col(0, u"UNKNOWN"), Col(0, u"UNKNOWN", 18)},
      {"short rowid", ServerType_Oracle, Fixup::Table, Col(SQL_CHAR, u"ROWID", 10),
       Col(SQL_CHAR, u"ROWID", 18)},
      {"own driver clears unsigned", ServerType_OOracle, Fixup::Result,
       With(Col(SQL_INTEGER, u"NUMBER", 5), [](CColumn& c) { c.isUnsigned = true; }),
       Col(SQL_INTEGER, u"NUMBER", 5)},
      {"ref cursor", ServerType_OOracle, Fixup::Parameter, With(Col(-404, u"CURSOR"), unknownNull),
       With(With(Col(-404, u"CURSOR"), unknownNull), [](CColumn& c) { c.columnKind = SQL_RESULT_COL; })},
      {"pl/sql boolean", ServerType_OOracle, Fixup::Parameter,
       With(Col(SQL_CHAR, u"PL/SQL BOOLEAN", 1), unknownNull),
       With(Col(SQL_BIT, u"PL/SQL BOOLEAN", 1), unknownNull)},
      {"parameter nullable", ServerType_OOracle, Fixup::Parameter,
       With(Col(SQL_VARCHAR, u"VARCHAR2", 10), unknownNull),
       With(Col(SQL_VARCHAR, u"VARCHAR2", 10), isNullable)},
      {"other Oracle parameters untouched", ServerType_Oracle, Fixup::Parameter,
       Col(SQL_DECIMAL, u"NUMBER", 5, 5), Col(SQL_DECIMAL, u"NUMBER", 5, 5)},
      // Informix through the DataDirect-style driver
      {"money", ServerType_MerantInformix, Fixup::Table, Col(SQL_DECIMAL, u"MONEY", 16, 0, 2),
       Col(SqlType_Currency, u"MONEY", 16, 0, 2)},
      {"unnamed expression", ServerType_MerantInformix, Fixup::Result,
       With(Col(SQL_INTEGER, u"integer"), unnamed),
       With(Col(SQL_INTEGER, u"integer"), [](CColumn& c) { c.name = u"expression:3"; })},
      {"named keeps its name", ServerType_MerantInformix, Fixup::Result, Col(SQL_INTEGER, u"integer"),
       Col(SQL_INTEGER, u"integer")},
      {"boolean parameter", ServerType_MerantInformix, Fixup::Parameter,
       With(Col(0, u"boolean"), unknownNull), With(Col(SQL_BIT, u"boolean"), isNullable)},
      {"decimal parameter of no size", ServerType_MerantInformix, Fixup::Parameter,
       Col(SQL_DECIMAL, u"decimal"), Col(SQL_DECIMAL, u"decimal", 16, 0, 2)},
      {"char parameter of no size", ServerType_MerantInformix, Fixup::Parameter, Col(SQL_VARCHAR, u"varchar"),
       Col(SQL_VARCHAR, u"varchar", 255)},
      // Informix through its CLI driver
      {"datetime year to minute", ServerType_InformixCli, Fixup::Table,
       Col(SQL_TYPE_TIMESTAMP, u"datetime", 16, 16), Col(SQL_WVARCHAR, u"datetime", 18, 16)},
      {"full datetime stays", ServerType_InformixCli, Fixup::Result,
       Col(SQL_TYPE_TIMESTAMP, u"datetime", 23, 23), Col(SQL_TYPE_TIMESTAMP, u"datetime", 23, 23)},
      {"interval", ServerType_InformixCli, Fixup::Table, Col(SQL_INTERVAL_DAY_TO_SECOND, u"interval", 10, 10),
       Col(SQL_WVARCHAR, u"interval", 12, 10)},
      {"blob", ServerType_InformixCli, Fixup::Table, Col(-102, u"blob"), Col(SQL_LONGVARBINARY, u"blob")},
      {"clob", ServerType_InformixCli, Fixup::Result, Col(-103, u"clob"), Col(SQL_LONGVARCHAR, u"clob")},
      {"money through the CLI", ServerType_InformixCli, Fixup::Table, Col(SQL_DECIMAL, u"money", 16, 0, 2),
       Col(SqlType_Currency, u"money", 16, 0, 2)},
      {"unnamed result", ServerType_InformixCli, Fixup::Result, With(Col(SQL_INTEGER, u"integer"), unnamed),
       With(Col(SQL_INTEGER, u"integer"), [](CColumn& c) { c.name = u"expression:3"; })},
      {"unnamed parameter", ServerType_InformixCli, Fixup::Parameter,
       With(With(Col(SQL_DECIMAL, u"decimal"), unnamed), unknownNull),
       With(Col(SQL_DECIMAL, u"decimal"),
            [](CColumn& c) {
              // Parameters get a different word from result columns, followed by the same position
              // number. The size stays 0 here, unlike for the Merant dialect's decimal parameter.
              c.name = u"parameter:3";
              c.nullable = SQL_NULLABLE;
            })},
  };
}

TEST(DialectFixups, ColumnsAreCorrectedAsEachDatabaseNeeds) {
  // The generated names contain English words, so the texts are held to English until the test
  // ends. Without this the name comparison could depend on the language in use.
  testing::ScopedEnglishTexts texts;
  for (const ColumnCase& c : ColumnCases()) {
    const auto made = Make(c.type);
    // The fix-ups change the column in place, so they work on a copy and the case keeps its input.
    CColumn column = c.in;
    Apply(*made->dialect, c.fixup, column);
    // Labels such as "money" and "tinyint" occur for more than one database, so the server type is
    // added to tell the cases apart.
    SCOPED_TRACE(std::string(c.what) + " / server type " + std::to_string(c.type));
    // Type name, precision and ordinal are not compared. A case meant to show a change in one of
    // those needs a further check here.
    EXPECT_EQ(column.sqlType, c.out.sqlType);
    EXPECT_EQ(column.columnSize, c.out.columnSize);
    EXPECT_EQ(column.decimalDigits, c.out.decimalDigits);
    EXPECT_EQ(column.isUnsigned, c.out.isUnsigned);
    EXPECT_EQ(column.nullable, c.out.nullable);
    EXPECT_EQ(column.columnKind, c.out.columnKind);
    EXPECT_EQ(column.name, c.out.name);
  }
}

// ---- Binding ----

TEST(DialectBinding, SqlServerBindsExactNumbersAsTheNumericStructureUntilAReadAsksForDoubles) {
  const auto made = Make(ServerType_MSSQL);
  CMagicWand& dialect = *made->dialect;
  CColumn decimal = Col(SQL_DECIMAL, u"decimal", 10, 10, 2);
  dialect.ChooseBinding(decimal);
  EXPECT_EQ(decimal.cType, SQL_C_NUMERIC);
  // 19 bytes is the size of SQL_NUMERIC_STRUCT: one each for precision, scale and sign, then a
  // 16-byte value.
  EXPECT_EQ(decimal.bindSize, 19u);
  EXPECT_FALSE(dialect.numericsAsDouble);

  CColumn money = Col(SqlType_Currency, u"money", 19, 19, 4);
  // The second argument asks for doubles. Besides choosing the binding for this column, the call
  // leaves numericsAsDouble set on the dialect, so the effect reaches beyond the column.
  dialect.ChooseBindingEx(money, true);
  EXPECT_EQ(money.cType, SQL_C_DOUBLE);
  EXPECT_TRUE(dialect.numericsAsDouble);
  // The flag stays for the reads that follow, until a binding clears it again.
  dialect.ChooseBindingEx(decimal, true);
  EXPECT_EQ(decimal.cType, SQL_C_DOUBLE);
  // Passing false goes back to the numeric structure for the same column, although the previous
  // call had bound it as a double.
  dialect.ChooseBindingEx(decimal, false);
  EXPECT_EQ(decimal.cType, SQL_C_NUMERIC);
  // Sets the flag again so that the plain ChooseBinding below has something to clear. Without this
  // step the last two checks would also pass if that method left the flag alone.
  dialect.ChooseBindingEx(decimal, true);
  dialect.ChooseBinding(decimal);
  EXPECT_EQ(decimal.cType, SQL_C_NUMERIC);
  EXPECT_FALSE(dialect.numericsAsDouble);
}

TEST(DialectBinding, OraclesOwnDriverBindsDefaultsWithIntegersAtTheirColumnSize) {
  const auto made = Make(ServerType_OOracle);
  // Cleared first, so that the double expected below cannot be put down to a flag left on. This
  // dialect picks a double for exact numbers even then.
  made->dialect->numericsAsDouble = false;
  CColumn decimal = Col(SQL_DECIMAL, u"NUMBER", 10, 10, 2);
  made->dialect->ChooseBinding(decimal);
  EXPECT_EQ(decimal.cType, SQL_C_DOUBLE);
  // An integer column whose reported size, 38, must become the buffer size as it stands.
  CColumn wide = Col(SQL_INTEGER, u"NUMBER", 38);
  made->dialect->ChooseBindingEx(wide, false);
  EXPECT_EQ(wide.bindSize, 38u);
  // The opposite end: a size of 2 must not shrink the buffer, which keeps the default size
  // instead.
  CColumn narrow = Col(SQL_INTEGER, u"NUMBER", 2);
  made->dialect->ChooseBinding(narrow);
  CColumn expected = narrow;
  // Recomputes the default binding on a copy, so the test need not spell out which C type and size
  // the default is.
  expected.SetDefaultBindType();
  EXPECT_EQ(narrow.cType, expected.cType);
  EXPECT_EQ(narrow.bindSize, expected.bindSize);
}

}  // namespace
}  // namespace ovdb
