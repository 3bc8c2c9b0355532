// The answers and type fix-ups of the DB2, desktop, ERP, XML, MySQL and Teradata dialects, each
// reached through the server type that its driver's file gives.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <typeinfo>

#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/db2.h"
#include "dbdll/odbc/dialects/desktop.h"
#include "dbdll/odbc/dialects/erp.h"
#include "dbdll/odbc/dialects/mysql_teradata.h"
#include "dbdll/odbc/dialects/xml.h"

namespace ovdb {
namespace {

// A std::type_info cannot be copied, so the rows hold references; the objects that typeid names
// live until the program ends.
struct Classes {
  const char16_t* driverFile;
  const std::type_info& dialect;
  const std::type_info& api;
};

// Takes the path from a file name to a server type and from there to the two classes. Two files,
// VFPODBC.DLL and PVXODBC.DLL, share one dialect class, and four rows expect an API class of their
// own while the others get the general COdbcapi.
TEST(DialectsOfServerTypes, EachDriverFileGetsItsOwnClasses) {
  const Classes cases[] = {
      {u"IVDB2.so", typeid(CMerantDB2MagicWand), typeid(COdbcapi)},
      {u"DB2CLI.DLL", typeid(CIBMDB2MagicWand), typeid(COdbcIBMDB2Api)},
      {u"ODBCJT32.DLL", typeid(CAccessMagicWand), typeid(COdbcapi)},
      {u"VFPODBC.DLL", typeid(CPCMagicWand), typeid(COdbcapi)},
      {u"PVXODBC.DLL", typeid(CPCMagicWand), typeid(COdbcapi)},
      {u"W3ODBCCI.DLL", typeid(CPervasiveMagicWand), typeid(COdbcapi)},
      {u"NSQL32.DLL", typeid(CLotusMagicWand), typeid(COdbcapi)},
      {u"PSQODB32.DLL", typeid(CPeopleSoftMagicWand), typeid(COdbcPeopleSoftApi)},
      {u"JDEOWODA.DLL", typeid(CJDEdwardsMagicWand), typeid(COdbcERPApi)},
      {u"OVXML.so", typeid(CXMLMagicWand), typeid(COdbcapi_xml)},
      {u"MYODBC8W.so", typeid(CMySQLMagicWand), typeid(COdbcapi)},
      {u"TDATA32.DLL", typeid(CTeraMagicWand), typeid(COdbcapi)},
  };
  for (const Classes& c : cases) {
    ServerIdentifier identifier;
    const ServerType type = identifier.ClassifyDriverDll(c.driverFile);
    SCOPED_TRACE(static_cast<int>(type));
    CMagicWand* dialect = identifier.CreateMagicWand(type);
    COdbcapi* api = identifier.CreateOdbcApi(type);
    // Both pointers must be checked before typeid is applied to what they point at, because typeid
    // of a dereferenced null pointer throws std::bad_typeid.
    ASSERT_NE(dialect, nullptr);
    ASSERT_NE(api, nullptr);
    // On a polymorphic object typeid gives the class it was created as, so a base or derived class
    // in its place fails, where a dynamic_cast would let a derived one through.
    EXPECT_EQ(typeid(*dialect), c.dialect);
    EXPECT_EQ(typeid(*api), c.api);
  }
}

// Rows are filled by position, and the eight strings stand side by side with the same type, so two
// of them swapped in a row still compile.
struct Answers {
  ServerType type;
  std::u16string databaseKeyword;
  std::u16string dsnUser;
  // Where a dialect has no such value name the expected answer is the text NIL, not an empty
  // string; the constant table, by contrast, is empty for the dialects outside DB2.
  std::u16string dsnUser2;
  std::u16string dsnDatabase;
  std::u16string dsnDatabase2;
  std::u16string dsnServer;
  std::u16string constantTable;
  std::u16string typeProfile;
  ProcedureSchemaMode schemaMode;
  bool procedureLookup;
  bool databaseInString;  // for "DSN=x", which names no database
  bool catalogs;          // the flags after adjusting true and false
  bool owners;
};

TEST(DialectAnswers, KeywordsProfilesAndCapabilities) {
  using enum ProcedureSchemaMode;
  const Answers cases[] = {
      {ServerType_MerantDB2, u"DBALIAS=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR",
       u"SYSIBM.SYSDBAUTH", u"ODBC3DB2", ExecuteThenDescribe, true, false, true, false},
      {ServerType_IBMDB2, u"DBALIAS=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"SYSIBM.SYSDBAUTH",
       u"ODBC3DB2", ExecuteThenDescribe, true, false, true, false},
      {ServerType_FoxPro, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"", u"ODBC3Default",
       Catalog, false, false, false, false},
      {ServerType_Access, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"", u"ODBC3Access",
       Catalog, false, false, false, false},
      {ServerType_LotusNotes, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"",
       u"ODBC3LotusNotes", Catalog, false, false, false, false},
      {ServerType_Pervasive, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"",
       u"ODBC3Default", DescribeThenExecute, false, false, false, false},
      {ServerType_PeopleSoft, u"DBQ=", u"OprId", u"NIL", u"DBName", u"NIL", u"NIL", u"", u"ODBC3Default",
       DescribeThenExecute, false, true, true, true},
      {ServerType_JDEdwards, u"DBQ=", u"NIL", u"NIL", u"NIL", u"NIL", u"NIL", u"", u"ODBC3Default",
       DescribeThenExecute, false, true, false, false},
      {ServerType_XML, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"", u"ODBC3Default",
       DescribeThenExecute, false, true, true, false},
      {ServerType_MySQL, u"DATABASE=", u"LogonID", u"UID", u"Database", u"DB", u"SRVR", u"", u"ODBC3Default",
       DescribeThenExecute, false, false, true, false},
  };
  for (const Answers& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    ServerIdentifier identifier;
    CMagicWand& dialect = *identifier.CreateMagicWand(c.type);
    // The version has to be set before the questions, because the DB2 answer on looking up
    // procedure parameters depends on it: true for version 7 here, false for version 8 in the next
    // test.
    dialect.dbmsVersion = u"07.02.0000";
    EXPECT_EQ(dialect.GetDatabaseKeyword(), c.databaseKeyword);
    EXPECT_EQ(dialect.GetDsnUserValueName(), c.dsnUser);
    EXPECT_EQ(dialect.GetDsnUserValueName2(), c.dsnUser2);
    EXPECT_EQ(dialect.GetDsnDatabaseValueName(), c.dsnDatabase);
    EXPECT_EQ(dialect.GetDsnDatabaseValueName2(), c.dsnDatabase2);
    EXPECT_EQ(dialect.GetDsnServerValueName(), c.dsnServer);
    EXPECT_EQ(dialect.GetConstantTableName(), c.constantTable);
    EXPECT_EQ(dialect.GetTypeProfileName(), c.typeProfile);
    EXPECT_EQ(dialect.GetProcedureSchemaMode(), c.schemaMode);
    EXPECT_EQ(dialect.NeedsProcedureParameterLookup(), c.procedureLookup);
    EXPECT_EQ(dialect.HasDatabaseInConnectionString(u"DSN=x"), c.databaseInString);
    // The flags go in by reference with opposite values, so a change in either direction shows:
    // Access turns the catalogs off and gives false, false; PeopleSoft turns the owners on and
    // gives true, true; MySQL leaves both as they were.
    bool catalogs = true;
    bool owners = false;
    dialect.AdjustQualifierSupport(catalogs, owners);
    EXPECT_EQ(catalogs, c.catalogs);
    EXPECT_EQ(owners, c.owners);
  }
}

TEST(DialectAnswers, SmallerDifferences) {
  CIBMDB2MagicWand ibm;
  // Version 7 gives the opposite answer in the table above, so the two tests together hold the
  // change between the versions.
  ibm.dbmsVersion = u"08.01.0000";
  EXPECT_FALSE(ibm.NeedsProcedureParameterLookup()) << "DB2 8 finds the parameters itself";
  DBObject alias;
  alias.type = u"ALIAS";
  ibm.NormalizeTableType(alias);
  EXPECT_EQ(alias.type, u"SYNONYM");
  // The type is rewritten in place and the comparison minds case: ALIAS became SYNONYM above,
  // while the same word in lower case stays as it is.
  alias.type = u"alias";
  ibm.NormalizeTableType(alias);
  EXPECT_EQ(alias.type, u"alias");
  EXPECT_FALSE(ibm.IsMoneyBoundAsDouble(1));

  CAccessMagicWand access;
  // The comma belongs to the literal, so text built from it must not add another.
  EXPECT_EQ(access.GetDefaultBooleanLiteral(), u"FALSE,");
  EXPECT_TRUE(access.WantsColumnPrecision());
  EXPECT_TRUE(access.TablesIncludeProcedures());

  // A column with nothing set is enough here, as the expected answers come from the dialect. Lotus
  // answers differently for text and binary, -1 and 1, and JD Edwards gives -1 for both.
  const CColumn text;
  CLotusMagicWand lotus;
  EXPECT_EQ(lotus.GetLongTextChunkSize(text), -1);
  EXPECT_EQ(lotus.GetLongBinaryChunkSize(text), 1);
  EXPECT_TRUE(lotus.ReturnsNarrowLongText(text));
  CJDEdwardsMagicWand edwards;
  EXPECT_EQ(edwards.GetLongTextChunkSize(text), -1);
  EXPECT_EQ(edwards.GetLongBinaryChunkSize(text), -1);
  EXPECT_FALSE(edwards.ReturnsNarrowLongText(text));
}

// Size and precision left out are zero, so an expected size of 0 in the tables below means that
// the fix-up did not touch it.
CColumn Column(SQLSMALLINT sqlType, std::u16string typeName = {}, uint64_t size = 0, uint32_t precision = 0) {
  CColumn column;
  column.sqlType = sqlType;
  column.typeName = std::move(typeName);
  column.columnSize = size;
  column.precision = precision;
  return column;
}

struct FixUp {  // NOLINT(clang-analyzer-optin.performance.Padding): a table of cases, read in field order
  // Printed as the trace of a failing row, since several rows differ from a neighbour just in the
  // method called or in one field.
  const char* what;
  // Binds one dialect to one of its three fix-up methods, so a single loop can run table columns,
  // result columns and procedure parameters alike.
  std::function<void(CColumn&)> fix;
  CColumn column;
  SQLSMALLINT sqlType;
  uint64_t columnSize;
  bool isUnsigned;
};

// The same column can come out differently by the route it takes. Access cuts a text column of a
// table from 510 to its precision of 255, but leaves the result column at 510, and IBM's LONG
// VARCHAR grows from 100 to 200 while its CLOB keeps 100.
TEST(DialectFixUps, ColumnsAreCorrectedAsTheirDriversNeed) {
  CIBMDB2MagicWand ibm;
  CMerantDB2MagicWand merant;
  CAccessMagicWand access;
  CPervasiveMagicWand pervasive;
  CXMLMagicWand xml;
  // A second XML dialect carries the switch for long text, so the rows without the switch are not
  // affected by it.
  CXMLMagicWand xmlWide;
  xmlWide.longTextAsWide = true;
  // With this flag set the currency column must stay SQL_NUMERIC, where the row before it, without
  // the flag, becomes SqlType_Currency.
  CColumn keptCurrency = Column(SQL_NUMERIC, u"currency");
  keptCurrency.keepBigIntAsDouble = true;
  // The inner lambda refers to the dialect itself, not to the outer lambda's parameter, so it
  // stays valid after the outer call returns, for as long as the dialects declared above live.
  // They outlast the table.
  auto table = [](CMagicWand& d) { return [&d](CColumn& c) { d.FixTableColumn(c); }; };
  auto result = [](CMagicWand& d) { return [&d](CColumn& c) { d.FixResultColumn(c); }; };
  auto parameter = [](CMagicWand& d) { return [&d](CColumn& c) { d.FixProcedureParameter(c); }; };
  // Type name and SQL type can both count: a Pervasive UINTEGER of type SQL_INTEGER becomes
  // unsigned, but UTINYINT with SQL_SMALLINT does not. With the XML switch on, a memo of 1000000
  // is cut to 65534, while one of 80 keeps its size. The numbers -99 and -98 must be turned into
  // the standard long text and long binary types.
  const FixUp cases[] = {
      {"IBM LONG VARCHAR doubles", table(ibm), Column(SQL_LONGVARCHAR, u"", 100), SQL_LONGVARCHAR, 200,
       false},
      {"IBM CLOB keeps its size", result(ibm), Column(-99, u"CLOB", 100), SQL_LONGVARCHAR, 100, false},
      {"IBM BLOB", result(ibm), Column(-98, u"BLOB", 7), SQL_LONGVARBINARY, 7, false},
      {"vendor DB2 changes nothing", table(merant), Column(SQL_LONGVARCHAR, u"", 100), SQL_LONGVARCHAR, 100,
       false},
      {"Access text takes precision", table(access), Column(SQL_VARCHAR, u"TEXT", 510, 255), SQL_VARCHAR, 255,
       false},
      {"Access byte", parameter(access), Column(SQL_TINYINT, u"BYTE", 3), SQL_TINYINT, 3, true},
      {"Access currency", table(access), Column(SQL_NUMERIC, u"currency", 19), SqlType_Currency, 19, false},
      {"Access kept currency", table(access), keptCurrency, SQL_NUMERIC, 0, false},
      {"Access result text as described", result(access), Column(SQL_VARCHAR, u"TEXT", 510, 255), SQL_VARCHAR,
       510, false},
      {"Access result currency", result(access), Column(SQL_NUMERIC, u"Currency"), SqlType_Currency, 0,
       false},
      {"Pervasive UINTEGER", table(pervasive), Column(SQL_INTEGER, u"uinteger"), SQL_INTEGER, 0, true},
      {"Pervasive UTINYINT needs its type", table(pervasive), Column(SQL_SMALLINT, u"UTINYINT"), SQL_SMALLINT,
       0, false},
      {"Pervasive results as described", result(pervasive), Column(SQL_INTEGER, u"UINTEGER"), SQL_INTEGER, 0,
       false},
      {"XML memo as wide text", result(xmlWide), Column(SQL_LONGVARCHAR, u"", 1000000), SQL_WCHAR, 65534,
       false},
      {"XML short memo", table(xmlWide), Column(SQL_WLONGVARCHAR, u"", 80), SQL_WCHAR, 80, false},
      {"XML memo without the switch", table(xml), Column(SQL_LONGVARCHAR, u"", 9), SQL_LONGVARCHAR, 9, false},
      {"XML unsigned", table(xml), Column(SQL_BIGINT, u"Unsigned Long"), SQL_BIGINT, 0, true},
  };
  for (const FixUp& c : cases) {
    SCOPED_TRACE(c.what);
    // The fix-up writes into the column it is given, and the table is constant, so each row works
    // on a copy.
    CColumn column = c.column;
    c.fix(column);
    EXPECT_EQ(column.sqlType, c.sqlType);
    EXPECT_EQ(column.columnSize, c.columnSize);
    EXPECT_EQ(column.isUnsigned, c.isUnsigned);
  }
}

struct BindingCase {
  ServerType type;
  SQLSMALLINT sqlType;
  // Selects between two C types for one SQL type, as with Teradata's SQL_INTEGER: SQL_C_ULONG when
  // set, SQL_C_SLONG when not.
  bool isUnsigned;
  SQLSMALLINT cType;
  // In bytes. The 19 is the size of SQL_NUMERIC_STRUCT, three single bytes and a value of 16; the
  // 6 is a date or time structure of three 16-bit fields.
  uint32_t bindSize;
  // The host type that DB2 gives BIGINT; the other dialects give the general one.
  std::optional<uint32_t> hostType;
};

TEST(DialectBindings, TypesAreBoundAsTheirDriversNeed) {
  // The last row expects Teradata to leave a decimal at the general binding. That binding is asked
  // for here, ahead of the table that copies it, so the row follows the default if it changes.
  CColumn defaults = Column(SQL_DECIMAL);
  defaults.SetDefaultBindType();
  const BindingCase cases[] = {
      {ServerType_MerantDB2, SQL_BIGINT, false, SQL_C_SBIGINT, 8, DbValueType_Int64},
      {ServerType_IBMDB2, SQL_BIGINT, true, SQL_C_UBIGINT, 8, DbValueType_UInt64},
      {ServerType_Access, SQL_DECIMAL, false, SQL_C_NUMERIC, 19, std::nullopt},
      {ServerType_Access, SqlType_Currency, false, SQL_C_NUMERIC, 19, std::nullopt},
      {ServerType_PeopleSoft, SQL_TYPE_TIME, false, SQL_C_TYPE_TIME, 6, std::nullopt},
      // MySQL's TIME has a sign and hours beyond a day, which a time structure loses.
      {ServerType_MySQL, SQL_TIME, false, SQL_C_WCHAR, 50, std::nullopt},
      {ServerType_MySQL, SQL_TYPE_DATE, false, SQL_C_TYPE_DATE, 6, std::nullopt},
      {ServerType_Teradata, SQL_INTEGER, true, SQL_C_ULONG, 4, std::nullopt},
      {ServerType_Teradata, SQL_INTEGER, false, SQL_C_SLONG, 4, std::nullopt},
      {ServerType_Teradata, SQL_SMALLINT, false, SQL_C_SHORT, 2, std::nullopt},
      {ServerType_Teradata, SQL_SMALLINT, true, SQL_C_USHORT, 2, std::nullopt},
      {ServerType_Teradata, SQL_DECIMAL, false, defaults.cType, defaults.bindSize, std::nullopt},
  };
  for (const BindingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.sqlType);
    ServerIdentifier identifier;
    CMagicWand& dialect = *identifier.CreateMagicWand(c.type);
    CColumn column = Column(c.sqlType);
    // The sign has to be set before the binding is chosen, because the choice depends on it.
    column.isUnsigned = c.isUnsigned;
    dialect.ChooseBindingEx(column, true);
    EXPECT_EQ(column.cType, c.cType);
    EXPECT_EQ(column.bindSize, c.bindSize);
    // The base class serves as the yardstick: a row without a host type expects the dialect to
    // answer just as the base does. Both are asked about the same column after its binding has
    // been chosen, so a difference can come from the dialect alone.
    CMagicWand general;
    EXPECT_EQ(dialect.GetHostFieldType(column), c.hostType.value_or(general.GetHostFieldType(column)));
    EXPECT_EQ(dialect.GetHostValueType(column), c.hostType.value_or(general.GetHostValueType(column)));
  }
}

}  // namespace
}  // namespace ovdb
