// One ODBC connection of the driver: its handles, the connection string it was opened with, what
// the driver and the database told about themselves after the connect, the identifier conventions
// and switches that the catalog and rowset code consult, and the diagnostics of a failed connect.
//
// A server handle owns one or more connections; the first is opened by the logon, further ones are
// clones opened with the first one's connection string. A connection is used by one thread at a
// time. The connection owns its handles: its destructor disconnects and frees them, whatever state
// a failed connect left behind. A handle handed in by the host stays the host's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/connection/table_list_request.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CRowset;
struct ForeignKeyInfo;
struct IndexInfo;

// How a connection string names its data source, and the name it gives.
struct ConnectionStringClass {
  DsnKind kind = DsnKind_None;
  // The FILEDSN= or DSN= value; for a DRIVER= string the SERVER= value (empty without one).
  std::u16string dataSource;
  // The DRIVER= value without its braces; empty unless the kind is DsnKind_Driver.
  std::u16string driverName;
};

// FILEDSN=, then DSN=, then DRIVER=: the first of them with a non-empty value decides.
ConnectionStringClass ClassifyConnectionString(std::u16string_view connectionString);

class CConnection {
 public:
  // With allocateNow the handles are allocated at once, and a failure to do so throws their
  // CErrorList; the driver's own callers leave that to Initialize.
  explicit CConnection(bool allocateNow = false);
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;
  // Disconnects; a failure to do so is traced and the handles are freed all the same.
  virtual ~CConnection();

  void InitDefaults();

  // ---- Opening ----
  // Keeps the string, identifies the driver, decides on the shared environment, allocates the
  // handles and sets the access mode. Throws a CErrorList: "Invalid connection string" for an
  // empty one, "Cannot find DSN in connection string" when it names no data source.
  void Initialize(std::u16string_view connectionString);
  // Throws the environment's diagnostics when a handle cannot be had.
  void AllocateHandles();
  // SQLConnect when the DSN's own settings are asked for, then SQLDriverConnect without prompt when
  // that was not tried or failed. Answers the last attempt's result; after a failed
  // SQLDriverConnect GetLastErrors holds its diagnostics. Throws what reading the driver's facts
  // after a successful connect throws.
  SQLRETURN Connect();
  // Any completion but SQL_DRIVER_NOPROMPT throws the connection's diagnostics on failure.
  SQLRETURN DriverConnect(SQLUSMALLINT completion);
  // Adopts the host's open connection handle, which the driver never disconnects or frees, and
  // identifies its driver. False, with the diagnostics dropped, when that fails.
  bool AttachConnectionHandle(SQLHDBC handle);

  // ---- After the connect ----
  // Reads the driver's facts and applies the connection settings; throws the connection's
  // diagnostics when the driver cannot name itself or its database.
  void ReadConnectionInfo();
  // Quote character, catalog separator and location, catalog and owner support.
  void ReadIdentifierInfo();
  // Clears catalogsSupported when the driver says it has no catalogs or cannot say.
  void CheckCatalogSupport();
  // One trace line for the attempt, passwords masked.
  void LogConnectResult(std::u16string_view operation, bool succeeded);

  // ---- Accessors ----
  void SetImpersonated(bool value) { impersonated = value ? 1 : 0; }
  void SetDataSourceName(std::u16string name) { displayName = std::move(name); }
  std::u16string GetServerName() const { return displayName; }
  // The DSN or file DSN that the connection string names; for a DRIVER= string its SERVER= value.
  std::u16string GetDsn() const { return dataSource; }
  CErrorList GetLastErrors() const { return lastErrors; }
  // The string given to Initialize, from which clones are opened.
  std::u16string GetConnectionString() const { return connectionString; }
  // The driver's file name without its folders.
  std::u16string GetDriverFileName() const;
  // The database the connection is in; empty when the driver has no catalogs or does not say.
  std::u16string GetCurrentCatalog();
  // The diagnostics of the handle that the type picks; null handles stand for the connection's own.
  CErrorList GetErrors(SQLSMALLINT handleType, SQLHENV env = SQL_NULL_HENV, SQLHDBC dbc = SQL_NULL_HDBC,
                       SQLHSTMT stmt = SQL_NULL_HSTMT);

  // ---- Catalog: single objects, keys and indexes (defined in the catalog folder) ----
  // The stored procedure or else the table of that name, in whatever form the host gives it. Nothing
  // when neither is found; throws the lookups' diagnostics, the table's first, only when neither
  // was found and a lookup failed. A set lookupFlag on an unqualified name stops the connection
  // from qualifying names.
  std::optional<DBObject> DescribeObject(std::u16string_view name, bool lookupFlag);
  enum class ObjectKind { StoredProcedure, Table };
  std::optional<DBObject> LookupObject(std::u16string_view name, ObjectKind kind, bool lookupFlag);
  // The foreign keys from the one table to the other; an empty part does not restrict.
  std::vector<ForeignKeyInfo> FetchForeignKeys(const std::u16string& primaryCatalog,
                                               const std::u16string& primaryOwner,
                                               const std::u16string& primaryTable,
                                               const std::u16string& foreignCatalog,
                                               const std::u16string& foreignOwner,
                                               const std::u16string& foreignTable);
  // The table's indexes, each with its columns in order; its statistics row is left out.
  std::vector<IndexInfo> FetchIndexes(const std::u16string& catalog, const std::u16string& owner,
                                      const std::u16string& table);

  // ---- Catalog: identifiers, qualification, table and procedure lists (defined in the catalog
  // folder) ----
  // With quote, the name between the driver's quote characters, each of them inside it doubled, so
  // that no name can end the identifier early.
  std::u16string QuoteIdentifier(std::u16string_view name, bool quote) const;
  // An alias that the host wrote already quoted is kept when it is well formed; any other is quoted.
  std::u16string QuoteAlias(std::u16string_view alias) const;
  // Catalog, owner and name joined by the driver's separators, where its catalog location says; the
  // catalog only while catalogs are used.
  std::u16string BuildQualifiedName(std::u16string_view catalog, std::u16string_view owner,
                                    std::u16string_view name, bool quote) const;
  // Empties a catalog that is a folder of the file system, then sets the qualified name.
  void QualifyObject(DBObject& object, bool quote) const;
  // The qualified name that QualifyObject would set, the object left as it is.
  std::u16string QualifiedNameOf(const DBObject& object, bool quote) const;
  // Refills both lists for the request. Throws the diagnostics when the tables were wanted and
  // could not be had; a failed procedure fetch alone leaves the procedure list empty.
  void FetchTableList(std::u16string_view catalogPattern, std::u16string_view ownerPattern,
                      std::u16string_view namePattern, const DbTableListOptions& options);
  // Refills one list, or empties it when the request does not want its kind.
  void FetchObjects(std::u16string_view catalogPattern, std::u16string_view ownerPattern,
                    std::u16string_view namePattern, const DbTableListOptions& options, CatalogKind kind);
  // The distinct catalogs, or owners (of that catalog unless it is empty), of both lists, sorted.
  // Lists with entries but none with a catalog (an owner) stop the connection from using them.
  std::vector<std::u16string> GetCatalogNames();
  std::vector<std::u16string> GetOwnerNames(std::u16string_view catalog);
  // The entries under that catalog and owner; they stay in the lists until these are fetched again.
  std::vector<const DBObject*> GetTables(std::u16string_view catalog, std::u16string_view owner) const;
  std::vector<const DBObject*> GetProcedures(std::u16string_view catalog, std::u16string_view owner) const;
  std::vector<DBObject> tableList;
  std::vector<DBObject> procedureList;
  // The request that filled the lists; none while they answer no request, as after a failed fetch.
  std::optional<TableListRequest> listedRequest;

  // ---- Data, set to their defaults by InitDefaults; the catalog and rowset code read and write
  // these directly ----
  uint32_t catalogListsFetched{};
  SQLHDBC hdbc = SQL_NULL_HDBC;
  // Set when hdbc is the host's: it is then never disconnected or freed, and henv stays null.
  uint16_t isCallerHandle{};
  SQLHENV henv = SQL_NULL_HENV;
  // Set when henv is the process's shared environment, which the connection never frees.
  uint32_t usesSharedEnvironment{};
  std::u16string connectionString;
  // The completed string of a successful SQLDriverConnect; until then a copy of connectionString.
  std::u16string completedConnectionString;
  uint32_t isConnected{};
  // The ServerType of the driver; ServerType_Unknown until identified.
  uint32_t serverType{};
  // How the connection string named its data source.
  DsnKind dsnKind{};
  std::u16string dataSource;
  // SQL_DRIVER_NAME.
  std::u16string driverName;
  // The data source as shown to the host.
  std::u16string displayName;
  // SQL_DBMS_NAME.
  std::u16string dbmsName;
  // Borrowed from serverIdentifier; both set once the driver is identified.
  COdbcapi* odbcApi = nullptr;
  CMagicWand* magicWand = nullptr;
  std::u16string identifierQuoteChar;
  std::u16string catalogSeparator;
  // The separator after the catalog and the one after the owner, in the order in which they stand
  // in a qualified name.
  std::u16string qualifierSeparators;
  // SQL_CL_START or SQL_CL_END.
  uint16_t catalogLocation{};
  uint32_t catalogsSupported{};
  uint32_t ownersSupported{};
  ServerIdentifier serverIdentifier;
  std::u16string locale;
  uint32_t tablesIncludeProcedures{};
  uint32_t objectCount{};
  // Set for a trusted connection, whether or not it runs under another account.
  uint32_t impersonated{};
  // Set while a rowset uses the connection.
  uint32_t busy{};
  uint32_t proceduresSupported{};
  // SQL_ASYNC_MODE: 0 none, 1 connection, 2 statement.
  uint32_t asyncMode{};
  uint32_t outerJoinCapabilities{};
  uint16_t fileUsage{};
  // Try SQLConnect with the DSN's own settings first.
  uint32_t useDsnProperties{};
  // Set when the connect went through SQLConnect rather than SQLDriverConnect. A clone connects the
  // same way: a driver that takes only one of them refuses the other.
  uint32_t connectedWithSqlConnect{};
  uint32_t noBindingForSqlColumn{};
  uint32_t tableNameMayHaveCatalog{};
  uint32_t bytesLeftUnavailableForMemo{};
  uint32_t driverManagerOdbcMajor{};
  uint32_t driverOdbcMajor{};
  // The AutoCommit setting as read after the connect; 0 makes the disconnect commit first.
  uint32_t autoCommit{};
  // The diagnostics of the last failed SQLDriverConnect without prompt.
  CErrorList lastErrors;
  // The newest of the rowsets whose statements run on this connection, which link the others. The
  // connection closes them before it disconnects: a host may close a rowset after its logoff, and
  // the rowset must then find nothing left to free through a call layer that has gone.
  CRowset* newestRowset = nullptr;
  // Lets each of them go (CRowset::LetGoOfConnection); defined with the rowset.
  void CloseRowsets() noexcept;

 private:
  // Shares the process's environment when the setting lists the driver's file.
  void ChooseEnvironment(std::optional<std::u16string> driverFile);
  void TakeDialectAndApi();
  void SetAccessMode();
  bool ShouldTrySqlConnect();
  // What SQLDriverConnect is given: the connection string, with a file DSN's pairs written out where
  // the driver manager does not read the file itself.
  std::u16string ConnectionStringForDriverManager() const;
  void ReadDriverFacts();
  void ReadCapabilities();
  void ApplyTransactionSettings();
  void ReadDriverSwitches();
  // Commits when auto-commit is off, disconnects and frees the handles the connection owns. Every
  // handle that can be freed is freed; then the first failure's diagnostics are thrown.
  void Disconnect();
};

}  // namespace ovdb
