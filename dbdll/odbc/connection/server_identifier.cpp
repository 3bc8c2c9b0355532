/*
 * Turns the file name of an ODBC driver into a server type, and that type into the dialect and
 * call layer that serve it. The identifying methods get the file name from an open connection, a
 * data source or a connection string, and all meet in ClassifyDriverDll, which stores the result
 * in serverType_. Only identification from an open connection also replaces the dialect and call
 * layer. After the others, GetMagicWand and GetOdbcApi make what is missing on demand, and an
 * object already held stays even if the stored type has changed since.
 */
#include "dbdll/odbc/connection/server_identifier.h"

#include <algorithm>
#include <array>
#include <new>

#include "dbdll/odbc/dialects/db2.h"
#include "dbdll/odbc/dialects/desktop.h"
#include "dbdll/odbc/dialects/erp.h"
#include "dbdll/odbc/dialects/informix.h"
#include "dbdll/odbc/dialects/ms_sql.h"
#include "dbdll/odbc/dialects/mysql_teradata.h"
#include "dbdll/odbc/dialects/oracle.h"
#include "dbdll/odbc/dialects/sybase.h"
#include "dbdll/odbc/dialects/xml.h"
#include "src/connection_string_values.h"
#include "src/settings.h"
#include "src/text_utils.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Only the file name is upper-cased before the search, so a pattern with a lower-case letter could
// never match.
struct DriverPattern {
  std::u16string_view pattern;
  ServerType type;
};

// Searched in this order for the first pattern that occurs anywhere in the upper-cased driver file
// name, so a name holding two patterns takes the earlier row. Most patterns lack the extension on
// purpose: they catch every version of a vendor's driver.
constexpr std::array<DriverPattern, 37> kDriverPatterns = {{
    {u"SQLSRV32.DLL", ServerType_MSSQL},
    {u"SQLNCLI.DLL", ServerType_MSSQL},
    {u"OVMSS", ServerType_MSSQL},
    {u"IVMSS", ServerType_MSSQL},
    {u"KRMSSS", ServerType_MSSQL},
    {u"OVOR", ServerType_Oracle},
    {u"IVOR", ServerType_Oracle},
    {u"EMOR", ServerType_Oracle},
    {u"SQORA32.DLL", ServerType_OOracle},
    {u"MSORCL32.DLL", ServerType_MSOracle},
    {u"VSORAC32.DLL", ServerType_VSOracle},
    {u"OVINF", ServerType_MerantInformix},
    {u"IVINF", ServerType_MerantInformix},
    {u"OVIFC", ServerType_MerantInformix},
    {u"ICLIT", ServerType_InformixCli},
    {u"OVSYB", ServerType_Sybase},
    {u"IVSYB", ServerType_Sybase},
    {u"OVASE", ServerType_Sybase},
    {u"IVASE", ServerType_Sybase},
    {u"SYSYBNT.DLL", ServerType_SybaseOwn},
    {u"SYODASE.DLL", ServerType_SybaseOwn},
    {u"OVDB2", ServerType_MerantDB2},
    {u"IVDB2", ServerType_MerantDB2},
    {u"DB2CLI.DLL", ServerType_IBMDB2},
    {u"ODBCJT32.DLL", ServerType_Access},
    {u"VFPODBC.DLL", ServerType_FoxPro},
    {u"W3ODBC", ServerType_Pervasive},
    {u"NSQL", ServerType_LotusNotes},
    {u"PSQODB32.DLL", ServerType_PeopleSoft},
    {u"JDEOWODA.DLL", ServerType_JDEdwards},
    {u"OVXML", ServerType_XML},
    {u"IVXML", ServerType_XML},
    {u"OVTXT", ServerType_Text},
    {u"IVTXT", ServerType_Text},
    {u"MYODBC", ServerType_MySQL},
    {u"PVXOD", ServerType_ProvideX},
    {u"TDATA", ServerType_Teradata},
}};

// Families are tried in row order, so a prefix found in two lists takes the earlier family.
// ServerType_OtherDataDirect has no pattern row and can come only from here.
struct DriverFamily {
  std::u16string_view setting;
  Text defaultList;
  ServerType type;
};

// Drivers of one vendor that other products rebrand under prefixes of their own. The registry can
// add prefixes to each list; the string table's list is consulted in any case.
constexpr std::array<DriverFamily, 8> kDriverFamilies = {{
    {setting::FamilyMicrosoftDrivers, Text::DefaultFamilyMicrosoftDrivers, ServerType_MSSQL},
    {setting::FamilyOracleDrivers, Text::DefaultFamilyOracleDrivers, ServerType_Oracle},
    {setting::FamilyDb2Drivers, Text::DefaultFamilyDb2Drivers, ServerType_MerantDB2},
    {setting::FamilySybaseDrivers, Text::DefaultFamilySybaseDrivers, ServerType_Sybase},
    {setting::FamilyInformixDrivers, Text::DefaultFamilyInformixDrivers, ServerType_MerantInformix},
    {setting::FamilyXmlDrivers, Text::DefaultFamilyXmlDrivers, ServerType_XML},
    {setting::FamilyTextDrivers, Text::DefaultFamilyTextDrivers, ServerType_Text},
    {setting::FamilyOtherDrivers, Text::DefaultFamilyOtherDrivers, ServerType_OtherDataDirect},
}};

// The prefix of a driver file name that the family lists hold.
constexpr std::size_t kFamilyPrefixLength = 4;

// Gives the factories of unrelated classes one signature, returning the base pointer, so that
// their addresses fit the same table column.
template <typename Base, typename Class>
std::unique_ptr<Base> Make() {
  return std::make_unique<Class>();
}

// Holds factories instead of objects: the table stays a compile-time constant, and each call gives
// the caller an object of its own.
struct ServerClasses {
  ServerType type;
  std::unique_ptr<CMagicWand> (*makeDialect)();
  std::unique_ptr<COdbcapi> (*makeApi)();
};

// The dialect and the call layer of each server type; a type without a row gets the base classes.
constexpr ServerClasses kServerClasses[] = {
    {ServerType_Unknown, Make<CMagicWand, CMagicWand>, Make<COdbcapi, COdbcapi>},
    // SQL Server, Oracle, Informix and Sybase
    {ServerType_MSSQL, Make<CMagicWand, CMSMagicWand>, Make<COdbcapi, COdbcMSSQLApi>},
    {ServerType_Oracle, Make<CMagicWand, COracleMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_VSOracle, Make<CMagicWand, COracleMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_OOracle, Make<CMagicWand, COOracleMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_MSOracle, Make<CMagicWand, CMSOracleMagicWand>, Make<COdbcapi, COdbcMSOracleApi>},
    {ServerType_MerantInformix, Make<CMagicWand, CMerantInformixMagicWand>, Make<COdbcapi, COdbcInformixApi>},
    {ServerType_InformixCli, Make<CMagicWand, CInformixInformixMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_Sybase, Make<CMagicWand, CSybaseMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_SybaseOwn, Make<CMagicWand, CSybaseMagicWand>, Make<COdbcapi, COdbcapi>},
    // DB2, the desktop databases, the ERP systems, XML, MySQL and Teradata
    {ServerType_MerantDB2, Make<CMagicWand, CMerantDB2MagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_IBMDB2, Make<CMagicWand, CIBMDB2MagicWand>, Make<COdbcapi, COdbcIBMDB2Api>},
    {ServerType_Access, Make<CMagicWand, CAccessMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_FoxPro, Make<CMagicWand, CPCMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_Pervasive, Make<CMagicWand, CPervasiveMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_LotusNotes, Make<CMagicWand, CLotusMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_PeopleSoft, Make<CMagicWand, CPeopleSoftMagicWand>, Make<COdbcapi, COdbcPeopleSoftApi>},
    {ServerType_JDEdwards, Make<CMagicWand, CJDEdwardsMagicWand>, Make<COdbcapi, COdbcERPApi>},
    {ServerType_XML, Make<CMagicWand, CXMLMagicWand>, Make<COdbcapi, COdbcapi_xml>},
    {ServerType_ProvideX, Make<CMagicWand, CPCMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_MySQL, Make<CMagicWand, CMySQLMagicWand>, Make<COdbcapi, COdbcapi>},
    {ServerType_Teradata, Make<CMagicWand, CTeraMagicWand>, Make<COdbcapi, COdbcapi>},
};

// The fallback is the first row by position, so the ServerType_Unknown row must stay at the top of
// the table. ServerType_Text and ServerType_OtherDataDirect have no row and are served this way.
const ServerClasses& ClassesFor(ServerType type) {
  const auto* found = std::find_if(std::begin(kServerClasses), std::end(kServerClasses),
                                   [type](const ServerClasses& row) { return row.type == type; });
  return found != std::end(kServerClasses) ? *found : kServerClasses[0];
}

// Out of memory, a factory leaves nothing rather than fail the caller, who reports it.
template <typename Base>
std::unique_ptr<Base> MakeOrNull(std::unique_ptr<Base> (*make)()) noexcept {
  // Only std::bad_alloc becomes null. The function is noexcept, so any other exception from a
  // constructor would end the process.
  try {
    return make();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Drivers known to serve one connection from several threads.
constexpr std::array<ServerType, 9> kThreadSafeServerTypes = {
    ServerType_MSSQL,  ServerType_Oracle,    ServerType_OOracle, ServerType_MSOracle, ServerType_VSOracle,
    ServerType_Sybase, ServerType_MerantDB2, ServerType_IBMDB2,  ServerType_Teradata,
};

// SQL_DRIVER_NAME is read into a buffer of this many bytes.
constexpr SQLSMALLINT kDriverNameBufferBytes = 256;

}  // namespace

ServerIdentifier::~ServerIdentifier() = default;

// For example, "myodbc5a.dll" becomes "MYODBC5A.DLL", which contains "MYODBC" and gives
// ServerType_MySQL. Nothing is stored here; ClassifyDriverDll does that.
ServerType ServerIdentifier::MatchDriverPattern(std::u16string_view driverFile) {
  if (driverFile.empty()) return ServerType_Unknown;
  const std::u16string upper = TQLib201::ToUpper(driverFile);
  for (const DriverPattern& row : kDriverPatterns) {
    if (upper.find(row.pattern) != std::u16string::npos) return row.type;
  }
  return ServerType_Unknown;
}

std::optional<ServerType> ServerIdentifier::MatchDataDirectGroup(std::u16string_view driverFile) {
  if (driverFile.empty()) return std::nullopt;
  // A name shorter than four characters is looked up whole, since substr stops at its end.
  const std::u16string_view prefix = driverFile.substr(0, kFamilyPrefixLength);
  for (const DriverFamily& family : kDriverFamilies) {
    if (SettingListContains(prefix, family.setting, family.defaultList)) return family.type;
  }
  return std::nullopt;
}

// Overwrites the stored type in every case: a name that neither table knows, or an empty one,
// resets it to ServerType_Unknown. The dialect and call layer already held are left alone.
ServerType ServerIdentifier::ClassifyDriverDll(std::u16string_view driverFile) {
  serverType_ = MatchDriverPattern(driverFile);
  if (serverType_ == ServerType_Unknown)
    serverType_ = MatchDataDirectGroup(driverFile).value_or(ServerType_Unknown);
  return serverType_;
}

// Still answers true when memory runs out for the dialect or the call layer. That object is then
// null, and the next GetMagicWand or GetOdbcApi tries again for the stored type.
bool ServerIdentifier::IdentifyFromConnection(SQLHDBC hdbc) {
  // 256 bytes make 128 UTF-16 units. GetInfo takes the size in bytes, so passing the element count
  // would halve the usable space.
  std::array<char16_t, kDriverNameBufferBytes / sizeof(char16_t)> buffer{};
  SQLSMALLINT bytes = 0;
  // The plain call layer asks for the name, because the one suited to this driver is known only
  // after the answer.
  COdbcapi api;
  if (!Succeeded(api.GetInfo(hdbc, SQL_DRIVER_NAME, buffer.data(), kDriverNameBufferBytes, &bytes)))
    return false;
  // A name cut to the buffer still ends in its terminator; the reported length may be longer.
  const std::u16string_view written(buffer.data(), buffer.size() - 1);
  // The view leaves out the last unit, so a name has at most 127 characters. Without a terminator,
  // find gives npos and the whole view is taken.
  const std::u16string_view name = written.substr(0, written.find(u'\0'));
  ClassifyDriverDll(name);
  // The level is tested first so that the text is not built when nobody traces it.
  if (IsTraceLevelEnabled(TraceLevel::Detail)) {
    Trace(TraceLevel::Detail, u"Driver " + std::u16string(name) + u" is of server type " +
                                  TQLib201::SWCharStringConv::ToString(uint64_t{serverType_}));
  }
  // Both are replaced even if the type is unchanged, which makes pointers obtained earlier from
  // GetMagicWand or GetOdbcApi invalid.
  CreateMagicWand(serverType_);
  CreateOdbcApi(serverType_);
  return true;
}

// An empty name answers ServerType_Unknown but leaves the stored type as it was, so the answer and
// GetServerType can differ.
ServerType ServerIdentifier::IdentifyFromDsn(std::u16string_view name) {
  if (name.empty()) return ServerType_Unknown;
  if (const std::optional<std::u16string> driverFile = FindDriverFile(name)) ClassifyDriverDll(*driverFile);
  return serverType_;
}

// Without a DRIVER value the stored type stays untouched. With a driver that is not registered, an
// empty file name is classified, and the stored type becomes ServerType_Unknown.
ServerType ServerIdentifier::IdentifyFromConnectionString(std::u16string_view connectionString) {
  std::optional<std::u16string> driver = GetConnectionStringValue(connectionString, u"DRIVER");
  if (!driver) return ServerType_Unknown;
  // "{SQL Server}" loses its first and last characters and is looked up as "SQL Server". A lone
  // "{" is empty after the first step, and pop_back must not be called on an empty string.
  if (driver->front() == u'{') {
    driver->erase(0, 1);
    if (!driver->empty()) driver->pop_back();
  }
  return ClassifyDriverDll(GetDriverDllFromOdbcInst(*driver).value_or(std::u16string()));
}

// The caller borrows the pointer. It lasts until the dialect is replaced, or until this identifier
// is destroyed while still holding it.
CMagicWand* ServerIdentifier::GetMagicWand() {
  return dialect_ ? dialect_.get() : CreateMagicWand(serverType_);
}

COdbcapi* ServerIdentifier::GetOdbcApi() {
  return api_ ? api_.get() : CreateOdbcApi(serverType_);
}

CMagicWand* ServerIdentifier::CreateMagicWand(ServerType type) {
  // The old object is destroyed before its successor is made, so the two never exist together and
  // a failed allocation leaves null, not the old dialect.
  dialect_.reset();
  dialect_ = MakeOrNull(ClassesFor(type).makeDialect);
  return dialect_.get();
}

COdbcapi* ServerIdentifier::CreateOdbcApi(ServerType type) {
  api_.reset();
  api_ = MakeOrNull(ClassesFor(type).makeApi);
  return api_.get();
}

// Moving leaves both members null but keeps the server type, so a later GetMagicWand or GetOdbcApi
// makes a fresh object of the same type. Pointers borrowed earlier stay valid for as long as the
// new owner keeps the objects.
DialectAndApi ServerIdentifier::ReleaseDialectAndApi() {
  return DialectAndApi{std::move(dialect_), std::move(api_)};
}

// Once the setting is read, it alone decides: a SQL Server driver that it does not list is
// answered false, although its server type is in kThreadSafeServerTypes. Only the path without the
// setting can change the stored server type.
bool ServerIdentifier::IsThreadSafeDriver(std::u16string_view name) {
  const std::optional<std::u16string> listed =
      ReadRegistryString(kOdbcSettingsKey, {}, setting::ThreadSafeDrivers);
  if (!listed) return IsThreadSafeServerType(IdentifyFromDsn(name));
  const std::optional<std::u16string> driverFile = FindDriverFile(name);
  // The setting is searched as one text, not split into entries, and a position below its length
  // means found. A data source without a driver file gives false.
  return driverFile && FindNoCase(*listed, *driverFile) < listed->size();
}

// The answer goes by driver, not by database: ServerType_Sybase is in the list,
// ServerType_SybaseOwn is not.
bool ServerIdentifier::IsThreadSafeServerType(ServerType type) {
  return std::find(kThreadSafeServerTypes.begin(), kThreadSafeServerTypes.end(), type) !=
         kThreadSafeServerTypes.end();
}

}  // namespace ovdb
