// The dialect of a connection: every question whose answer depends on the database behind an ODBC
// driver is asked here. This base class answers for a driver we do not know; a subclass per database
// family overrides the answers in which that database differs and adds no data of its own.
//
// The driver identification owns the dialect; the connection and its rowsets borrow it. A dialect is
// used by one thread at a time, since binding may change numericsAsDouble.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/api/type_mapping.h"
#include "ovdb/records.h"
#include "platform/global_memory.h"

namespace ovdb {

class COdbcapi;
class CConnection;
struct DBObject;
class ODBCLogonInfo;

// How the columns of a stored procedure's result are found.
enum class ProcedureSchemaMode : uint32_t {
  // From the catalog, as for a table.
  Catalog = 0,
  // Prepare and describe the call; execute and describe again only when that gives no columns.
  DescribeThenExecute = 1,
  // Execute the call, then describe it.
  ExecuteThenDescribe = 2,
};

// The query builder's type profiles.
inline constexpr std::u16string_view kTypeProfileOdbc2 = u"ODBC2Default";
inline constexpr std::u16string_view kTypeProfileOdbc3 = u"ODBC3Default";

// The major number of a version text: its first two characters read as a decimal number, so
// "09.00.3042" gives 9, "3.0" gives 3 and "12.5" gives 12. Zero when they hold no digit.
uint32_t MajorVersionNumber(std::u16string_view version);

class CMagicWand {
 public:
  CMagicWand() = default;
  CMagicWand(const CMagicWand&) = delete;
  CMagicWand& operator=(const CMagicWand&) = delete;
  virtual ~CMagicWand() = default;

  // ---- Connection-string and DSN keywords ----
  // The user and the password that SQLConnect is given: the value of UID and of PWD, with the
  // braces and doubled "}" that protect it in the string removed. Empty when absent.
  virtual std::u16string GetUserIdFromConnectionString(std::u16string_view connectionString);
  virtual std::u16string GetPasswordFromConnectionString(std::u16string_view connectionString);
  // Keywords, with their "=", under which the logon writes user, password and database.
  virtual std::u16string GetUserIdKeyword();
  virtual std::u16string GetPasswordKeyword();
  virtual std::u16string GetDatabaseKeyword();
  // Where a registered DSN, and a file DSN (the "2" forms), keep the default user, the default
  // database and (file DSN only) the server.
  virtual std::u16string GetDsnUserValueName();
  virtual std::u16string GetDsnUserValueName2();
  virtual std::u16string GetDsnDatabaseValueName();
  virtual std::u16string GetDsnDatabaseValueName2();
  virtual std::u16string GetDsnServerValueName();
  // Literals for an empty value of each kind, each followed by a comma.
  virtual std::u16string GetDefaultStringLiteral();
  virtual std::u16string GetDefaultBooleanLiteral();
  virtual std::u16string GetDefaultDateLiteral();
  virtual std::u16string GetDefaultTimeLiteral();
  virtual std::u16string GetDefaultTimestampLiteral();
  // The table to name after FROM when a constant expression is evaluated on the server; empty when
  // the database needs none of its own.
  virtual std::u16string GetConstantTableName();

  // ---- Type fix-ups and catalog adjustments ----
  // Corrections of a column read from SQLColumns, of a parameter read from SQLProcedureColumns, and
  // of a described result column once its description is complete.
  virtual void FixTableColumn(CColumn& column);
  virtual void FixProcedureParameter(CColumn& column);
  virtual void FixResultColumn(CColumn& column);
  // May overwrite whether the connection supports catalogs and owners in names.
  virtual void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported);
  // Rewrites a catalog entry's table type; the general dialect keeps the driver's.
  virtual void NormalizeTableType(DBObject& object);

  // ---- Capabilities ----
  // Whether describing a result column also reads its SQL_DESC_PRECISION.
  virtual bool WantsColumnPrecision();
  // Whether a connection may run a new statement while another is still open on it.
  virtual bool SupportsMultipleActiveStatements();
  // kTypeProfileOdbc2 when the driver or the driver manager speaks ODBC below 3, else
  // kTypeProfileOdbc3.
  virtual std::u16string GetTypeProfileName();
  virtual void SetDriverOdbcVersion(std::u16string_view version);
  virtual std::u16string GetDriverOdbcVersion();
  virtual void SetDriverManagerOdbcVersion(std::u16string_view version);
  virtual std::u16string GetDriverManagerOdbcVersion();
  virtual ProcedureSchemaMode GetProcedureSchemaMode();

  // ---- Binding and long data ----
  // Sets the column's C type and buffer size before it is bound, a parameter is bound or an
  // unbound column is read: SQL_C_NUMERIC for exact numbers while numericsAsDouble is false, else
  // the column's default.
  virtual void ChooseBinding(CColumn& column);
  // The same for an unbound column's read; the base ignores the flag.
  virtual void ChooseBindingEx(CColumn& column, bool numericsAsDoubleWanted);
  // Bytes of the first SQLGetData of a long value, which tells its total length; -1 hands the whole
  // value to ReadLongText or ReadLongBinary.
  virtual int32_t GetLongTextChunkSize(const CColumn& column);
  virtual int32_t GetLongBinaryChunkSize(const CColumn& column);
  // Whether the driver delivers the column's long text as narrow characters, to be widened.
  virtual bool ReturnsNarrowLongText(const CColumn& column);

  // Whether the first of DATABASE, DBALIAS, DB and DBQ that the string holds (tried in that order)
  // has a non-empty value; false when it holds none of them.
  virtual bool HasDatabaseInConnectionString(std::u16string_view connectionString);
  // Whether a catalog entry belongs in the table and procedure lists; the general dialect keeps all.
  virtual bool AcceptTableEntry(const DBObject& object);
  // Whether SQLTables also lists the procedures, which the table list then leaves out.
  virtual bool TablesIncludeProcedures();
  // Whether columns may be bound although the result set has a long column.
  virtual bool CanBindWithLongColumns();
  // Bits OR-ed into the SQL_OJ_CAPABILITIES that the driver reports.
  virtual uint32_t GetExtraOuterJoinCapabilities();
  // Whether a stored procedure is called through a call escape with parameter markers built from
  // its described input parameters.
  virtual bool NeedsProcedureParameterLookup();

  // ---- Logon ----
  // Appends the database's own list of databases for the logon dialog; false when it has none.
  virtual bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection);
  // Completes the logon properties from the data source's configuration; the answer is not
  // examined by any caller.
  virtual bool CompleteLogonProperties(std::u16string_view dsnName, DbPropertyCollection& properties);

  // ---- Whole-value long data, for drivers whose SQLGetData cannot be driven in chunks ----
  // The 0-based column's long binary value as a new global-memory block; null when nothing was read.
  virtual platform::GlobalHandle ReadLongBinary(COdbcapi& api, SQLHSTMT hstmt, uint16_t column);
  // The 0-based column's long text value; null when nothing was read.
  virtual HostText ReadLongText(COdbcapi& api, SQLHSTMT hstmt, uint16_t column);

  // Whether the logon description drops the property: "SRVR" in any case while the description
  // names a DSN or a file DSN, since the data source then decides the server. Defined in
  // dbdll/odbc/logon/ with the logon description, where the class ODBCLogonInfo is complete.
  virtual bool IsServerProperty(std::u16string_view name, const ODBCLogonInfo& info);
  // Whether a BIGINT column arrived bound as a double: the column's own flag.
  virtual bool IsMoneyBoundAsDouble(uint16_t keepBigIntAsDouble);
  // The host value type of the column's SQL type (field descriptions, reading) and of its C type
  // (binding into the host's buffers, parameter conversion).
  virtual uint32_t GetHostFieldType(const CColumn& column);
  virtual uint32_t GetHostValueType(const CColumn& column);

  // The connection's locale, for the string table's texts.
  std::u16string locale = u"en";
  // SQL_DBMS_VER, as the driver reports it.
  std::u16string dbmsVersion;
  // SQL_DRIVER_ODBC_VER and SQL_ODBC_VER; they stay "3.0" when a driver reports one character or
  // none.
  std::u16string driverOdbcVersion = u"3.0";
  std::u16string driverManagerOdbcVersion = u"3.0";
  // When false, NUMERIC, DECIMAL and currency columns are bound as SQL_C_NUMERIC.
  bool numericsAsDouble = true;
  // The driver is listed in "TreatMemoAsString": its long texts are read as wide characters.
  bool longTextAsWide = false;
};

}  // namespace ovdb
