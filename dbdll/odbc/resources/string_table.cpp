/*
 * Holds the English wording in one constant array and turns it into the entry list that the string
 * manager's library takes. Each row pairs an identifier with a literal, and EnglishStringTable
 * walks the rows once, in order, converting the identifier and passing the text on unchanged. The
 * rows mix messages and labels with default settings, such as comma-separated driver names, so a
 * change of wording can also change behavior. No state is kept between calls: each call builds a
 * fresh vector from the same array.
 */
#include "dbdll/odbc/resources/string_table.h"

#include <iterator>

namespace ovdb {
namespace {

// One row of the table. The rows are brace-initialized by position, so the identifier has to stay
// the first member and the text the second. Both members must also remain usable in constant
// expressions, because the array of rows is constexpr. Nothing checks the array for repeated or
// absent identifiers: two rows with one identifier would both be handed on, and an identifier
// without a row gets no entry, so a new identifier needs exactly one row.
struct EnglishText {
  // The identifier, not the text, tells rows apart. "Server", for example, is the text of the SQL
  // Server, Informix and Sybase rows alike, and each can be reworded alone because each has its
  // own identifier.
  Text id;
  // Points to a literal that lives as long as the module, so the row owns nothing. Numbers are
  // held as text too: the piece sizes are the characters "65536". Literals split over several
  // lines are joined without a separator, so the blank at the end of a piece is part of the
  // sentence. Markers such as %1 to %4 stand for values filled in later; the logon failure, for
  // instance, has user, domain, error code and description in that order, and rewording must keep
  // each number with its meaning.
  const char16_t* text;
};

// The texts stand as users and stored settings know them, misspellings included.
constexpr EnglishText kEnglish[] = {
    {Text::DatabaseTypeName, u"ODBC (RDO)"},
    {Text::SqlServerName, u"Microsoft SQL Server"},

    {Text::FunctionCategoryConversion, u"Conversion"},
    {Text::FunctionCategoryNumeric, u"Numeric"},
    {Text::FunctionCategoryString, u"String"},
    {Text::FunctionCategorySystem, u"System"},
    {Text::FunctionCategoryDateTime, u"Date/Time"},
    {Text::FunctionCategoryAggregate, u"Aggregate"},
    {Text::ExpressionPrefix, u"expression:"},
    {Text::ParameterPrefix, u"parameter:"},

    {Text::SingleBlank, u" "},

    {Text::NullEnvironmentPointer, u"NULL evironment pointer"},
    {Text::NullConnectionPointer, u"NULL Connection pointer"},
    {Text::EmptyTable, u"Empty table"},
    {Text::NotEnoughMemory, u"No enough memory."},
    {Text::NoMessageFromServer, u"Cannot obtain error message from server."},
    {Text::NoDsnInConnectionString, u"Cannot find DSN in connection string"},
    {Text::DataTypeNotSupported, u"The data type is not supported"},
    {Text::QueryBuilderNotLoaded, u"Unable to load Query Builder component."},

    {Text::DataSourceNameLabel, u"Data Source Name"},
    {Text::FileDsnLabel, u"File DSN"},
    {Text::FindFileDsnLabel, u"Find File DSN"},
    {Text::DataSourceSelectionTitle, u"Data Source Selection"},
    {Text::ConnectionInformationTitle, u"Connection Information"},
    {Text::DataSourceSelectionHint,
     u"Choose a data source from the list or open a file dsn from the browse button"},
    {Text::ConnectionInformationHint, u"Provide necessary information to log on to the chosen data source "},
    {Text::LongBinaryPieceSize, u"65536"},
    {Text::LongTextPieceSize, u"65536"},
    {Text::DriverLabel, u"Driver"},
    {Text::ServerTypeLabel, u"Server Type"},
    {Text::FileDsnFilter, u"ODBC File DSN|*.dsn|All Files|*.*|"},
    {Text::InvalidConnectionString, u"Invalid connection string"},
    {Text::SelectDataSourceTitle, u"Select Data Source"},
    {Text::EnterConnectionStringTitle, u"Enter Connection String"},
    {Text::ConnectionStringLabel, u"Connection String"},

    {Text::DefaultApplyInnerJoinsFirst, u"simba"},
    {Text::DefaultSortLinksByJoinType, u"simba,ovxml15,qmdb32,vukavu32"},
    {Text::DefaultFetchProcedureSchemaOnlyAfterExecution, u"No"},
    {Text::DefaultTreatMemoAsString, u"XML"},
    {Text::DefaultNoSqlConnectDrivers, u"kvodbc32.dll"},
    {Text::XmlDataProviders, u"{Oravex XML Data Provider},{Oravex Web Data Provider}"},
    {Text::DefaultSortLinksByLevel, u"pvxodbc,pvxodbc32,pvxod32,pvod32cl,pvxod32cl,pvxodb32"},
    {Text::UseDsnDefaultProperties, u"Use DSN Default Properties"},
    {Text::DefaultAvoidCyclicSmartLinks, u"hab32.dll"},
    {Text::DefaultAvoidManyToOneSmartLinks, u"hab32.dll"},
    {Text::DefaultNoBindingForSqlColumn, u"hab32.dll"},
    {Text::DefaultTableNameMayHaveCatalog, u"adsodbc.dll,cwbodbc.dll"},

    {Text::LogonUserFailed,
     u"LogonUser failed for user: '%1' domain: '%2'. Error code: %3. Error description: %4"},
    {Text::ImpersonationFailed,
     u"ImpersonateLoggedOnUser failed for user: '%1' domain: '%2'. Error code: %3. Error description: %4"},
    {Text::SecurityContextSwitchFailed, u"Failed to switch security context.  %1"},
    {Text::RevertToSelfFailed,
     u"RevertToSelf failed for user: '%1' domain: '%2'. Error code: %3. Error description: %4"},
    {Text::OsAuthenticationImpersonationFailed,
     u"Use OS Authentication was specified with a username and password, however the system was unable to "
     u"impersonate the specified user."},
    {Text::ParameterConversionFailed,
     u"Conversion failed. The provided parameter type could not be converted to the database parameter "
     u"type."},

    {Text::DefaultFamilyMicrosoftDrivers, u"qzmss"},
    {Text::DefaultFamilyOracleDrivers, u"qzor, qzora"},
    {Text::DefaultFamilyDb2Drivers, u"qzdb2"},
    {Text::DefaultFamilySybaseDrivers, u"qzase"},
    {Text::DefaultFamilyInformixDrivers, u"qzifcl"},
    {Text::DefaultFamilyXmlDrivers, u"qzxml"},
    {Text::DefaultFamilyTextDrivers, u"qztxt"},
    {Text::DefaultFamilyOtherDrivers, u"dummy"},
    {Text::DefaultBytesLeftUnavailableForMemo, u"velqam32.dll"},
    {Text::ColumnNotInResult, u"The result has no such column."},
    {Text::NoResultColumns, u"The statement returned no result with columns."},
    {Text::LongValueLengthUnknown, u"The ODBC driver did not report the length of a long value."},
    {Text::ValueNotReadWhole,
     u"The value is longer than the driver declared, and the driver does not read it again whole."},
    {Text::NameCannotBeQuoted,
     u"A name is not a plain identifier (letters, digits and underscores, not starting with a digit), "
     u"and the ODBC driver has no quote character to write it in SQL."},
    {Text::AccountPasswordMissing,
     u"The logon names the account '%1' but gives no password for it under a name that stands for a "
     u"password (such as \"Password\" or \"PWD\"), so the system cannot log on as that account."},
    {Text::NoProcedureName, u"The record of a stored procedure names no procedure."},
    {Text::OtherDatabaseOpened,
     u"The logon names the database '%1', but the ODBC driver opened the database '%2'. Name the "
     u"database in the connection string under the keyword that the driver reads."},
    {Text::UnboundedPropertyTree,
     u"The properties are nested more than 64 levels deep or number more than 100000; a property may "
     u"be among its own children."},
    {Text::RowsetClosed,
     u"The rowset can only be closed: the logon it ran on has ended, and its statement with it."},
    {Text::ReadDirectionUnknown, u"The direction of the read is not one of the directions 1 to 5."},
    {Text::ReadDirectionNotSupported,
     u"Records are read forward only: a read asks for the first or the next record."},
    {Text::FirstRecordNotFetched,
     u"The first record has not been fetched: records are read forward only, so the first record cannot be "
     u"returned to without fetching it, and a value is read from a record once it has been fetched."},
    {Text::ReadOptionsMissing, u"The read gives no read options."},
    {Text::ReadBindingsMissing,
     u"The read names bindings but lacks one of them, or the array of the bindings, of their null flags, "
     u"of their types or of their kinds."},
    {Text::StatementTextMissing, u"The statement to run has no text."},
    {Text::ConnectionHandleUnusable,
     u"The value of \"Connection Handle\" is not a connected ODBC connection handle of this process."},
    {Text::ProcedureParametersMissing,
     u"The call of the stored procedure counts parameters but gives no array of them."},
    {Text::ReadBindingNotIssued,
     u"The read names a binding that was released, or that another rowset made: each binding of the "
     u"array must be one of this rowset's own that has not been released."},

    {Text::SqlServerLogonServer, u"Server"},
    {Text::SqlServerLogonUserId, u"User ID"},
    {Text::SqlServerLogonPassword, u"Password"},
    {Text::SqlServerLogonDatabase, u"Database"},
    {Text::SqlServerLogonTrustedConnection, u"Trusted Connection"},
    {Text::AccessLogonDataSource, u"Data Source"},
    {Text::AccessLogonPassword, u"Password"},
    {Text::AccessLogonUserId, u"User ID"},
    {Text::Db2LogonUserId, u"User ID"},
    {Text::Db2LogonPassword, u"Password"},
    {Text::Db2LogonDatabase, u"Database"},
    {Text::InformixLogonServer, u"Server"},
    {Text::InformixLogonUserId, u"User ID"},
    {Text::InformixLogonPassword, u"Password"},
    {Text::InformixLogonDatabase, u"Database"},
    {Text::OracleLogonService, u"Service"},
    {Text::OracleLogonUserId, u"User ID"},
    {Text::OracleLogonPassword, u"Password"},
    {Text::OracleLogonOsAuthentication, u"OS Authentication"},
    {Text::SybaseLogonServer, u"Server"},
    {Text::SybaseLogonUserId, u"User ID"},
    {Text::SybaseLogonPassword, u"Password"},
    {Text::SybaseLogonDatabase, u"Database"},
    {Text::PeopleSoftLogonServer, u"Server"},
    {Text::PeopleSoftLogonUserId, u"User ID"},
    {Text::PeopleSoftLogonPassword, u"Password"},
    {Text::PeopleSoftLogonDatabase, u"Database"},
    {Text::JdEdwardsLogonServer, u"Server"},
    {Text::JdEdwardsLogonUserId, u"User ID"},
    {Text::JdEdwardsLogonPassword, u"Password"},
    {Text::JdEdwardsLogonEnvironment, u"Environment"},
    {Text::NativeLogonServer, u"Server"},
    {Text::NativeLogonUserId, u"User ID"},
    {Text::NativeLogonPassword, u"Password"},
};

}  // namespace

// Returns the list by value, so the caller owns it and may change it without touching the constant
// rows. The entries follow the order of the array. Running out of memory leaves as an exception,
// since nothing is caught here, and the partly built list is then destroyed.
std::vector<TQLib201::SResEntry> EnglishStringTable() {
  std::vector<TQLib201::SResEntry> table;
  // The number of rows is known at compile time, so one allocation holds the whole list and the
  // loop never has to move entries already added.
  table.reserve(std::size(kEnglish));
  // TextId converts the enumerator to the form of identifier that an entry takes. The text goes in
  // exactly as written: the trailing blank of the connection hint, the closing bar of the file
  // filter and the blank after the comma in "qzor, qzora" all reach the entry, so whoever splits
  // such a list has to reckon with blanks.
  for (const EnglishText& entry : kEnglish) table.push_back({TextId(entry.id), entry.text});
  return table;
}

}  // namespace ovdb
