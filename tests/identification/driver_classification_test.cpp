/*
 * Turns driver file names, and connection strings that name a driver, into server types, and
 * checks what ServerIdentifier holds between calls. A file name is tried against patterns first
 * and then against family lists by its first four characters; a connection string first goes
 * through the driver's registry entry to reach such a file name. The table tests take a new
 * identifier for each row, while the tests of overwriting and of the factories reuse one on
 * purpose, because they check what an earlier call left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dbdll/odbc/connection/server_identifier.h"
#include "platform/testing/registry_fixture.h"
#include "src/settings.h"
#include "tests/support/allocation_failure.h"

namespace ovdb {
namespace {

using platform::RegistryRoot;
using platform::testing::ScopedRegistry;

// Ends in a backslash because a driver's name is appended to it to form that driver's own key,
// whose Driver value holds the library's path.
constexpr std::u16string_view kDriversKey = u"Software\\ODBC\\ODBCINST.INI\\";

struct DriverCase {
  std::u16string_view driverFile;
  ServerType expected;
};

// With no family lists in the registry, only the string table's defaults apply.
constexpr DriverCase kDriverCases[] = {
    {u"sqlsrv32.dll", ServerType_MSSQL},
    {u"SQLSRV32.DLL", ServerType_MSSQL},
    // The pattern demands the extension right after the name.
    {u"SQLNCLI10.DLL", ServerType_Unknown},
    {u"NSQL32.DLL", ServerType_LotusNotes},
    // Two patterns: the earlier row wins.
    {u"MYODBC_OVMSS.DLL", ServerType_MSSQL},
    {u"ODBCJT32.DLL", ServerType_Access},
    {u"ivora27.dll", ServerType_Oracle},
    {u"SQORA32.DLL", ServerType_OOracle},
    {u"DB2CLI.DLL", ServerType_IBMDB2},
    {u"pvxodbc.dll", ServerType_ProvideX},
    {u"libmyodbc8w.so", ServerType_MySQL},
    {u"TDATA32.DLL", ServerType_Teradata},
    // No pattern; the family lists by the first four characters.
    {u"QZORA9.DLL", ServerType_Oracle},
    {u"QZMSS25.DLL", ServerType_MSSQL},
    {u"qztxt.dll", ServerType_Text},
    {u"dummy.dll", ServerType_OtherDataDirect},
    // A name shorter than the prefix is looked for whole.
    {u"QZ", ServerType_MSSQL},
    {u"psqlodbcw.so", ServerType_Unknown},
    {u"", ServerType_Unknown},
};

TEST(DriverClassification, DriverFileNamesGiveTheirServerTypes) {
  const ScopedRegistry registry;
  for (const DriverCase& c : kDriverCases) {
    // A new identifier for each row keeps the type stored by one row from satisfying the check of
    // the next.
    ServerIdentifier identifier;
    EXPECT_EQ(identifier.ClassifyDriverDll(c.driverFile), c.expected)
        << std::string(c.driverFile.begin(), c.driverFile.end());
    EXPECT_EQ(identifier.GetServerType(), c.expected) << "the result is stored";
  }
}

TEST(DriverClassification, AnUnknownDriverOverwritesTheStoredType) {
  const ScopedRegistry registry;
  ServerIdentifier identifier;
  // Leaves MSSQL stored, so that the next call has something to replace.
  identifier.ClassifyDriverDll(u"SQLSRV32.DLL");
  EXPECT_EQ(identifier.ClassifyDriverDll(u"unknown.dll"), ServerType_Unknown);
  EXPECT_EQ(identifier.GetServerType(), ServerType_Unknown);
}

TEST(DriverClassification, RegistryListsExtendTheFamilies) {
  ScopedRegistry registry;
  // The entry after the comma and the blank has to match EFGH7.DLL below, so the blank is no part
  // of it and case does not count.
  registry.Set(RegistryRoot::CurrentUser, kOdbcSettingsKey, setting::FamilySybaseDrivers, u"abcd, efgh");
  registry.Set(RegistryRoot::LocalMachine, kOdbcSettingsKey, setting::FamilyXmlDrivers, u"xmlq");
  // A list that does not hold the prefix still leaves the default one to be consulted.
  registry.Set(RegistryRoot::CurrentUser, kOdbcSettingsKey, setting::FamilyMicrosoftDrivers, u"zzzz");
  // Families are tried in order, so a prefix in two lists takes the earlier family.
  registry.Set(RegistryRoot::CurrentUser, kOdbcSettingsKey, setting::FamilyDb2Drivers, u"QZMS");

  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u"EFGH7.DLL"), ServerType_Sybase);
  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u"xmlq.dll"), ServerType_XML);
  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u"ZZZZ.DLL"), ServerType_MSSQL);
  // QZMS stands in the DB2 list set above and among the Microsoft defaults; Microsoft is tried
  // earlier, hence MSSQL.
  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u"QZMSS25.DLL"), ServerType_MSSQL);
  // Shares only "abc" with the entry "abcd", and a match needs all four characters.
  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u"abcx.dll"), std::nullopt);
  EXPECT_EQ(ServerIdentifier::MatchDataDirectGroup(u""), std::nullopt);
}

TEST(DriverClassification, ConnectionStringsNameTheirDriverThroughTheDriverManager) {
  ScopedRegistry registry;
  // The value is a full path, while classification works on a bare file name, so the lookup has to
  // drop the folder.
  registry.Set(RegistryRoot::LocalMachine, std::u16string(kDriversKey) + u"SQL Server", u"Driver",
               u"C:\\Windows\\System32\\SQLSRV32.DLL");
  registry.Set(RegistryRoot::LocalMachine, std::u16string(kDriversKey) + u"Oracle Own", u"Driver",
               u"C:\\Oracle\\bin\\SQORA32.DLL");

  const std::pair<std::u16string_view, ServerType> cases[] = {
      {u"DRIVER={SQL Server};SERVER=x", ServerType_MSSQL},
      {u"server=x;driver=Oracle Own", ServerType_OOracle},
      {u"DSN=x;UID=a", ServerType_Unknown},
      {u"DRIVER=;SERVER=x", ServerType_Unknown},
      {u"DRIVER={Not Registered}", ServerType_Unknown},
  };
  for (const auto& [connectionString, expected] : cases) {
    ServerIdentifier identifier;
    EXPECT_EQ(identifier.IdentifyFromConnectionString(connectionString), expected)
        << std::string(connectionString.begin(), connectionString.end());
  }
  EXPECT_EQ(ServerIdentifier::GetDriverDllFromOdbcInst(u"SQL Server"), u"SQLSRV32.DLL");
  EXPECT_EQ(ServerIdentifier::GetDriverDllFromOdbcInst(u"Not Registered"), std::nullopt);
}

TEST(DriverClassification, FactoriesReplaceWhatIsHeld) {
  ServerIdentifier identifier;
  // A borrowed pointer: the identifier owns the dialect until it replaces or releases it, so the
  // pointer is not followed after CreateMagicWand below.
  CMagicWand* dialect = identifier.GetMagicWand();
  ASSERT_NE(dialect, nullptr);
  // Marks this object. A new dialect starts with "en", so the locale tells old from new even if
  // both got the same address.
  dialect->locale = u"de";
  EXPECT_EQ(identifier.GetMagicWand(), dialect) << "made once, then kept";
  ASSERT_NE(identifier.GetOdbcApi(), nullptr);

  ASSERT_NE(identifier.CreateMagicWand(ServerType_Access), nullptr);
  EXPECT_EQ(identifier.GetMagicWand()->locale, u"en") << "a new dialect";

  // Stays alive to the end of the test, so the dialect made next cannot reuse the released one's
  // address.
  DialectAndApi released = identifier.ReleaseDialectAndApi();
  EXPECT_NE(released.dialect, nullptr);
  EXPECT_NE(released.api, nullptr);
  EXPECT_NE(identifier.GetMagicWand(), released.dialect.get()) << "the identifier makes new ones";
}

TEST(DriverClassification, OutOfMemoryTheFactoriesHoldNothing) {
  ServerIdentifier identifier;
  ASSERT_NE(identifier.GetMagicWand(), nullptr);
  ASSERT_NE(identifier.GetOdbcApi(), nullptr);
  {
    // In force only inside this block; the calls after it need memory again.
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(identifier.CreateMagicWand(ServerType_MSSQL), nullptr);
    EXPECT_EQ(identifier.CreateOdbcApi(ServerType_MSSQL), nullptr);
  }
  // A failed factory does not fall back on the dialect made before it, so there is nothing to hand
  // over.
  EXPECT_EQ(identifier.ReleaseDialectAndApi().dialect, nullptr) << "the old dialect is gone";
  EXPECT_NE(identifier.GetMagicWand(), nullptr) << "made again on the next demand";
}

}  // namespace
}  // namespace ovdb
