// Which database stands behind an ODBC data source. The only evidence is the file name of the ODBC
// driver, found through a registered data source, a file DSN, the DRIVER keyword of a connection
// string or an open connection. The server type it gives chooses the call layer and the dialect of
// a connection; the host's logon properties choose, as a separate logon kind, the logon handler.
//
// Each connection embeds one identifier and borrows the dialect and the call layer it holds. The
// logon exports, the dialog's request handlers and the thread-safety query make short-lived ones.
// Every look-up reads the ODBC configuration anew.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "ovdb/records.h"

namespace ovdb {

class LogonUIHandler;
class HandlerRegistry;

// Codes that are not listed here never come out of identification and are served like
// ServerType_Unknown.
enum ServerType : uint32_t {
  ServerType_Unknown = 0,
  ServerType_MSSQL = 1,
  // Oracle through vendor-branded drivers.
  ServerType_Oracle = 3,
  // Oracle's own driver.
  ServerType_OOracle = 5,
  // The Windows driver for Oracle.
  ServerType_MSOracle = 6,
  ServerType_VSOracle = 7,
  ServerType_MerantInformix = 8,
  ServerType_InformixCli = 10,
  ServerType_Sybase = 11,
  ServerType_SybaseOwn = 13,
  ServerType_MerantDB2 = 14,
  ServerType_IBMDB2 = 16,
  ServerType_Access = 17,
  ServerType_FoxPro = 18,
  ServerType_Pervasive = 19,
  ServerType_LotusNotes = 20,
  ServerType_PeopleSoft = 21,
  ServerType_JDEdwards = 22,
  ServerType_XML = 23,
  ServerType_ProvideX = 24,
  ServerType_Text = 25,
  ServerType_MySQL = 26,
  ServerType_Teradata = 27,
  // A driver of the "other drivers" family list.
  ServerType_OtherDataDirect = 28,
};

enum DsnKind : uint32_t {
  DsnKind_None = 0,
  DsnKind_Dsn = 1,
  DsnKind_FileDsn = 2,
  // Only for classifying a connection string that names its driver; an identifier never holds it.
  DsnKind_Driver = 3,
};

enum LogonKind : uint32_t {
  LogonKind_None = 0,
  // The generic ODBC logon dialog.
  LogonKind_Odbc = 1,
  LogonKind_SqlServer = 2,
  LogonKind_Sybase = 3,
  LogonKind_DB2 = 4,
  LogonKind_Informix = 5,
  // A connection string whose DRIVER names some other driver.
  LogonKind_NativeDriver = 6,
};

// Releases a logon handler through its virtual destructor. Defined in dbdll/odbc/logon/, where the
// handler classes are complete, so that this folder needs no more than their names.
struct LogonUIHandlerDeleter {
  void operator()(LogonUIHandler* handler) const noexcept;
};
using LogonUIHandlerPtr = std::unique_ptr<LogonUIHandler, LogonUIHandlerDeleter>;

// Whether ReadDsnValue keeps a value's folders or only what follows its last backslash.
enum class DsnValuePath { Strip, Keep };

// The dialect and the call layer, handed to a new owner.
struct DialectAndApi {
  std::unique_ptr<CMagicWand> dialect;
  std::unique_ptr<COdbcapi> api;
};

class ServerIdentifier {
 public:
  ServerIdentifier() = default;
  ServerIdentifier(const ServerIdentifier&) = delete;
  ServerIdentifier& operator=(const ServerIdentifier&) = delete;
  virtual ~ServerIdentifier();

  ServerType GetServerType() const { return serverType_; }
  DsnKind GetDsnKind() const { return dsnKind_; }
  LogonKind GetLogonKind() const { return logonKind_; }

  // ---- Identification ----
  // The server type of a driver file name, which is also stored: the pattern table first, the
  // DataDirect family lists only when no pattern matches.
  ServerType ClassifyDriverDll(std::u16string_view driverFile);
  // The type of the first pattern that occurs anywhere in the upper-cased name; Unknown when none.
  static ServerType MatchDriverPattern(std::u16string_view driverFile);
  // The type of the first family list that holds the name's first four characters; nothing when
  // none does.
  static std::optional<ServerType> MatchDataDirectGroup(std::u16string_view driverFile);
  // Identifies the driver of a connected handle and replaces the dialect and the call layer with
  // new ones for its type. False, and nothing changed, when the driver's name cannot be read.
  bool IdentifyFromConnection(SQLHDBC hdbc);
  // The stored server type after identifying the driver of a DSN or file DSN; it keeps its earlier
  // value when no driver file is found. Unknown for an empty name. Throws the CErrorList of a
  // driver manager that cannot list its data sources.
  ServerType IdentifyFromDsn(std::u16string_view name);
  // The type of the driver that the string's DRIVER keyword names; Unknown when it names none or
  // one that is not registered.
  ServerType IdentifyFromConnectionString(std::u16string_view connectionString);

  // ---- Data sources ----
  // Whether the name is a file DSN: it ends in ".dsn" and no registered data source bears it. The
  // DSN kind is set to the answer. Throws the CErrorList of a driver manager that cannot list its
  // data sources.
  bool IsFileDsn(std::u16string_view name);
  // The driver file of a registered DSN, without its folders.
  static std::optional<std::u16string> GetDsnDriver(std::u16string_view dsn);
  // The file of a file DSN: a bare name lies in the default folder, anything else is its path.
  // Nothing for a bare name when no default folder is configured.
  static std::optional<std::u16string> GetFileDsnPath(std::u16string_view fileDsn);
  // The driver file of a file DSN, given by its name in the default folder or by its path.
  static std::optional<std::u16string> GetFileDsnDriver(std::u16string_view fileDsn);
  // The file, without its folders, of a driver registered with the driver manager under that name.
  static std::optional<std::u16string> GetDriverDllFromOdbcInst(std::u16string_view driverName);
  // A non-empty attribute of a registered DSN, the current user's before the machine's.
  static std::optional<std::u16string> ReadDsnValue(std::u16string_view dsn, std::u16string_view attribute,
                                                    DsnValuePath path);
  // A non-empty key of a file DSN's "ODBC" section. A name without a backslash lies in the default
  // file-DSN folder; without such a folder nothing is read.
  static std::optional<std::u16string> ReadFileDsnValue(std::u16string_view fileDsn, std::u16string_view key);

  // What a data source holds for the logon dialog's connection tab, under the names that the
  // dialect gives. The user and the database make a dialect when none is held yet; the server of
  // a registered DSN is the DSN's own name, that of a file DSN is read only when a dialect is held.
  std::optional<std::u16string> GetDsnDefaultUser(std::u16string_view name);
  std::optional<std::u16string> GetDsnDefaultDatabase(std::u16string_view name);
  std::optional<std::u16string> GetDsnDefaultServer(std::u16string_view name);

  // ---- Dialect and call layer ----
  // The held objects, made on first demand for the server type of that moment. Null when memory
  // ran out.
  CMagicWand* GetMagicWand();
  COdbcapi* GetOdbcApi();
  // Replace the held object with a new one for the type; null, and nothing held, when memory runs
  // out.
  CMagicWand* CreateMagicWand(ServerType type);
  COdbcapi* CreateOdbcApi(ServerType type);
  // Gives up both held objects, so that a rowset attached to a host result set can keep them.
  DialectAndApi ReleaseDialectAndApi();

  // ---- Logon ----
  // The logon kind named by an unbraced DRIVER value ("SQL Server", "OV Sybase System 10", "OV DB2",
  // "OV Informix9", in any case); None for every other name.
  static LogonKind LogonKindFromDriverName(std::u16string_view driverName);
  // Whether a connection string says itself what to connect to: a DRIVER, DSN or FILEDSN pair with a
  // value. One that does not takes the driver of a legacy server type beside it.
  static bool NamesDriverOrDataSource(std::u16string_view connectionString);
  // The logon kind of the host's logon properties, which is also stored.
  LogonKind DetermineLogonKind(const DbPropertyCollection& properties);
  // Replaces the held logon handler with a new one for the stored logon kind and answers it; null
  // when memory ran out. The registry may be null. Defined in dbdll/odbc/logon/ with the handlers.
  LogonUIHandler* CreateLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  LogonUIHandler* GetLogonUIHandler() const { return logonHandler_.get(); }

  // ---- Threads ----
  // Whether connections to the DSN or file DSN may serve several threads: the drivers listed in
  // "ThreadSafeDrivers" when that setting holds any, else the thread-safe server types.
  bool IsThreadSafeDriver(std::u16string_view name);
  static bool IsThreadSafeServerType(ServerType type);

 private:
  // Decides the DSN kind of the name the first time it is needed.
  bool DenotesFileDsn(std::u16string_view name);
  std::optional<std::u16string> FindDriverFile(std::u16string_view name);
  std::optional<std::u16string> ReadDsnDefault(std::u16string_view name, std::u16string_view dsnAttribute,
                                               std::u16string_view fileDsnKey);

  ServerType serverType_ = ServerType_Unknown;
  DsnKind dsnKind_ = DsnKind_None;
  LogonKind logonKind_ = LogonKind_None;
  // Released in this order: dialect, call layer, logon handler.
  LogonUIHandlerPtr logonHandler_;
  std::unique_ptr<COdbcapi> api_;
  std::unique_ptr<CMagicWand> dialect_;
};

}  // namespace ovdb
