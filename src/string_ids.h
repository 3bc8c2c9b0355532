// The ids of the driver's string table. The English texts are in dbdll/odbc/resources/; other
// languages come from text files beside the driver.
#pragma once

#include <cstdint>

namespace ovdb {

enum class Text : uint32_t {
  DatabaseTypeName = 1,
  SqlServerName = 2,

  // Server-function categories and the prefixes of expression and parameter entries.
  FunctionCategoryConversion = 10,
  FunctionCategoryNumeric = 11,
  FunctionCategoryString = 12,
  FunctionCategorySystem = 13,
  FunctionCategoryDateTime = 14,
  FunctionCategoryAggregate = 15,
  ExpressionPrefix = 16,
  ParameterPrefix = 17,

  SingleBlank = 20,

  // Internal errors; their ids are also the codes of the errors that carry them.
  NullEnvironmentPointer = 21,
  NullConnectionPointer = 22,
  EmptyTable = 23,
  NotEnoughMemory = 24,
  NoMessageFromServer = 25,
  NoDsnInConnectionString = 26,
  DataTypeNotSupported = 27,
  QueryBuilderNotLoaded = 28,

  // The ODBC logon dialog.
  DataSourceNameLabel = 29,
  FileDsnLabel = 30,
  FindFileDsnLabel = 31,
  DataSourceSelectionTitle = 32,
  ConnectionInformationTitle = 33,
  DataSourceSelectionHint = 34,
  ConnectionInformationHint = 35,
  LongBinaryPieceSize = 36,
  LongTextPieceSize = 37,
  DriverLabel = 38,
  ServerTypeLabel = 39,
  FileDsnFilter = 40,
  InvalidConnectionString = 41,
  SelectDataSourceTitle = 42,
  EnterConnectionStringTitle = 43,
  ConnectionStringLabel = 44,

  // Default lists and values of settings.
  DefaultApplyInnerJoinsFirst = 45,
  DefaultSortLinksByJoinType = 46,
  DefaultFetchProcedureSchemaOnlyAfterExecution = 47,
  DefaultTreatMemoAsString = 48,
  DefaultNoSqlConnectDrivers = 51,
  XmlDataProviders = 52,
  DefaultSortLinksByLevel = 53,
  UseDsnDefaultProperties = 54,
  DefaultAvoidCyclicSmartLinks = 55,
  DefaultAvoidManyToOneSmartLinks = 56,
  DefaultNoBindingForSqlColumn = 57,
  DefaultTableNameMayHaveCatalog = 58,

  // Running as another account.
  LogonUserFailed = 59,
  ImpersonationFailed = 60,
  SecurityContextSwitchFailed = 61,
  RevertToSelfFailed = 62,
  OsAuthenticationImpersonationFailed = 63,
  ParameterConversionFailed = 64,

  // Driver-name prefixes of the driver families.
  DefaultFamilyMicrosoftDrivers = 65,
  DefaultFamilyOracleDrivers = 66,
  DefaultFamilyDb2Drivers = 67,
  DefaultFamilySybaseDrivers = 68,
  DefaultFamilyInformixDrivers = 69,
  DefaultFamilyXmlDrivers = 70,
  DefaultFamilyTextDrivers = 71,
  DefaultFamilyOtherDrivers = 72,
  DefaultBytesLeftUnavailableForMemo = 73,
  // Binding a column that the result does not have; answered as DbErr_FieldNotFound.
  ColumnNotInResult = 74,
  // Describing a statement none of whose results has columns; answered as DbErr_FieldNotFound.
  NoResultColumns = 75,
  // A long value whose driver tells neither its length nor where it ends.
  LongValueLengthUnknown = 76,
  // A value longer than its driver declared that the driver will not read again whole.
  ValueNotReadWhole = 77,
  // A name that the statement needs quoted, on a driver without a quote character; answered with
  // the failure code of the export whose statement it is.
  NameCannotBeQuoted = 78,
  // A trusted logon that names another account but gives no password for it.
  AccountPasswordMissing = 79,
  // A stored procedure's record whose name, "Proc()" for one, leaves no procedure to call; answered
  // as DbErr_InvalidArgument.
  NoProcedureName = 80,
  // A logon whose driver opened another database than the one the logon names.
  OtherDatabaseOpened = 81,
  // A property tree nested deeper, or holding more properties, than a copy takes (a property among
  // its own children is one); answered as DbErr_InvalidArgument.
  UnboundedPropertyTree = 82,

  // Refusals of a host's call that says why; each is answered with the code its export lists.
  // A rowset whose logoff has closed its statement.
  RowsetClosed = 83,
  // A read in a direction that does not exist.
  ReadDirectionUnknown = 84,
  // A read in a direction other than forward.
  ReadDirectionNotSupported = 85,
  // A read of the first record that asks not to fetch it, and a value read before any record was.
  FirstRecordNotFetched = 86,
  // A read without its options.
  ReadOptionsMissing = 87,
  // A read of bindings without the arrays for them, or with a null binding among them.
  ReadBindingsMissing = 88,
  // A statement to run directly without its text.
  StatementTextMissing = 89,
  // A "Connection Handle" whose value is no connected connection handle.
  ConnectionHandleUnusable = 90,
  // A procedure's call that counts parameters but gives none.
  ProcedureParametersMissing = 91,
  // A read of bindings with one that is no live binding of the rowset: freed, or made on another.
  ReadBindingNotIssued = 92,

  // Captions of logon properties, one block of 500 per kind of logon dialog;
  // the native block also serves the dialogs that have no captions of their own.
  SqlServerLogonServer = 1000,
  SqlServerLogonUserId = 1001,
  SqlServerLogonPassword = 1002,
  SqlServerLogonDatabase = 1003,
  SqlServerLogonTrustedConnection = 1004,
  AccessLogonDataSource = 1500,
  AccessLogonPassword = 1501,
  AccessLogonUserId = 1502,
  Db2LogonUserId = 2000,
  Db2LogonPassword = 2001,
  Db2LogonDatabase = 2002,
  InformixLogonServer = 2500,
  InformixLogonUserId = 2501,
  InformixLogonPassword = 2502,
  InformixLogonDatabase = 2503,
  OracleLogonService = 3000,
  OracleLogonUserId = 3001,
  OracleLogonPassword = 3002,
  OracleLogonOsAuthentication = 3003,
  SybaseLogonServer = 3500,
  SybaseLogonUserId = 3501,
  SybaseLogonPassword = 3502,
  SybaseLogonDatabase = 3503,
  PeopleSoftLogonServer = 4000,
  PeopleSoftLogonUserId = 4001,
  PeopleSoftLogonPassword = 4002,
  PeopleSoftLogonDatabase = 4003,
  JdEdwardsLogonServer = 4500,
  JdEdwardsLogonUserId = 4501,
  JdEdwardsLogonPassword = 4502,
  JdEdwardsLogonEnvironment = 4503,
  NativeLogonServer = 5000,
  NativeLogonUserId = 5001,
  NativeLogonPassword = 5002,
};

constexpr uint32_t TextId(Text text) {
  return static_cast<uint32_t>(text);
}

}  // namespace ovdb
