// ODBC's own keys: the Windows registry there, unixODBC's odbc.ini and odbcinst.ini on Linux. The
// fixture writes either, so the same cases run on both systems.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "platform/testing/registry_fixture.h"

namespace ovdb::platform {
namespace {

using testing::ScopedRegistry;

constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;
constexpr RegistryRoot kMachine = RegistryRoot::LocalMachine;
constexpr std::u16string_view kSales = u"Software\\ODBC\\ODBC.INI\\Sales";
constexpr std::u16string_view kStock = u"Software\\ODBC\\ODBC.INI\\Stock";
constexpr std::u16string_view kSqlServer = u"Software\\ODBC\\ODBCINST.INI\\SQL Server";
// Sits beside the data sources as if it were one, but holds a setting of the ODBC system.
constexpr std::u16string_view kFileDsn = u"Software\\ODBC\\ODBC.INI\\ODBC File DSN";
constexpr const char16_t* kSqlServerFile = u"C:\\Windows\\System32\\SQLSRV32.DLL";

// Wraps the text as the optional that ReadRegistryValue returns, so that a missing value and a
// wrong one both show up in a plain EXPECT_EQ.
std::optional<RegistryValue> Text(std::u16string_view text) {
  return RegistryValue(std::u16string(text));
}

TEST(OdbcConfiguration, ReadsEachRootsDataSourcesApart) {
  ScopedRegistry registry;
  registry.Set(kUser, kSales, u"Driver", kSqlServerFile);
  registry.Set(kUser, kSales, u"Database", u"sales_2026");
  registry.Set(kMachine, kSales, u"Driver", u"C:\\Windows\\System32\\SQORA32.DLL");
  registry.Set(kMachine, kStock, u"UID", u"clerk");

  EXPECT_EQ(ReadRegistryValue(kUser, kSales, u"Driver"), Text(kSqlServerFile));
  // Key and value names match without regard to case, and a backslash at the end of the key is
  // ignored.
  EXPECT_EQ(ReadRegistryValue(kUser, u"SOFTWARE\\odbc\\odbc.ini\\SALES\\", u"database"), Text(u"sales_2026"));
  EXPECT_EQ(ReadRegistryValue(kMachine, kSales, u"Driver"), Text(u"C:\\Windows\\System32\\SQORA32.DLL"));
  // Database was written for the user only. A read of the machine root must not fall back to the
  // user's data source of the same name, nor the other way round for the UID of Stock below.
  EXPECT_EQ(ReadRegistryValue(kMachine, kSales, u"Database"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kMachine, kStock, u"UID"), Text(u"clerk"));
  EXPECT_EQ(ReadRegistryValue(kUser, kStock, u"UID"), std::nullopt);

  // A second write shows at once.
  registry.Set(kUser, kSales, u"Database", u"sales_2027");
  EXPECT_EQ(ReadRegistryValue(kUser, kSales, u"Database"), Text(u"sales_2027"));
}

TEST(OdbcConfiguration, ReadsARegisteredDriversFile) {
  ScopedRegistry registry;
  registry.Set(kMachine, kSqlServer, u"Driver", kSqlServerFile);
  registry.Set(kMachine, kSqlServer, u"Setup", u"C:\\Windows\\System32\\sqlsrv32.dll");

  EXPECT_EQ(ReadRegistryValue(kMachine, kSqlServer, u"Driver"), Text(kSqlServerFile));
  EXPECT_EQ(ReadRegistryValue(kMachine, u"Software\\ODBC\\ODBCINST.INI\\sql server", u"DRIVER"),
            Text(kSqlServerFile));
  // The driver is registered for the machine only, and the user root does not inherit it.
  EXPECT_EQ(ReadRegistryValue(kUser, kSqlServer, u"Driver"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kMachine, u"Software\\ODBC\\ODBCINST.INI\\Oracle", u"Driver"), std::nullopt);
}

TEST(OdbcConfiguration, AnswersNothingForWhatIsNotThere) {
  ScopedRegistry registry;
  registry.Set(kUser, kSales, u"Driver", kSqlServerFile);

  // The misses differ in kind: a value the data source lacks, a data source that does not exist,
  // the parent key with no data source named, a key one level too deep, and the file DSN key,
  // which has no Driver.
  EXPECT_EQ(ReadRegistryValue(kUser, kSales, u"Server"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kUser, kStock, u"Driver"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kUser, u"Software\\ODBC\\ODBC.INI", u"Driver"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kUser, u"Software\\ODBC\\ODBC.INI\\Sales\\Extra", u"Driver"), std::nullopt);
  EXPECT_EQ(ReadRegistryValue(kUser, kFileDsn, u"Driver"), std::nullopt);
}

TEST(OdbcConfiguration, ReadsTheFolderOfFileDsns) {
  ScopedRegistry registry;
#ifdef _WIN32
  EXPECT_EQ(ReadRegistryValue(kUser, kFileDsn, u"DefaultDSNDir"), std::nullopt);
#else
  // unixODBC's own folder beside its system files.
  const auto folder = ReadRegistryValue(kMachine, kFileDsn, u"DefaultDSNDir");
  ASSERT_TRUE(folder && std::holds_alternative<std::u16string>(*folder));
  // Only the end of the path is checked, because the directory in front of it depends on how
  // unixODBC was set up.
  EXPECT_TRUE(std::get<std::u16string>(*folder).ends_with(u"/ODBCDataSources"));
#endif
  // A folder written by the test is returned as it stands, spaces and backslashes included, on
  // both systems.
  registry.Set(kUser, kFileDsn, u"DefaultDSNDir", u"D:\\Shared\\Data Sources");
  EXPECT_EQ(ReadRegistryValue(kUser, kFileDsn, u"defaultdsndir"), Text(u"D:\\Shared\\Data Sources"));
}

#ifndef _WIN32
// unixODBC lets a data source name its driver instead of the driver's file.
TEST(OdbcConfiguration, ResolvesADataSourcesDriverNameToItsFile) {
  ScopedRegistry registry;
  registry.Set(kMachine, u"Software\\ODBC\\ODBCINST.INI\\PostgreSQL Unicode", u"Driver",
               u"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so");
  // The data source holds a driver's name here. Reading Driver looks that name up among the
  // registered drivers and answers with the file found there.
  registry.Set(kUser, kSales, u"Driver", u"PostgreSQL Unicode");
  // The same text under another value name shows that only Driver is resolved; Description comes
  // back unchanged.
  registry.Set(kUser, kSales, u"Description", u"PostgreSQL Unicode");
  // The lookup of the driver's name ignores case as well, and a machine data source is resolved
  // like a user's.
  registry.Set(kMachine, kSales, u"Driver", u"postgresql unicode");
  // No driver is registered under this name, so the read returns the name itself instead of
  // nothing.
  registry.Set(kMachine, kStock, u"Driver", u"Nobody's Driver");

  EXPECT_EQ(ReadRegistryValue(kUser, kSales, u"Driver"),
            Text(u"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"));
  EXPECT_EQ(ReadRegistryValue(kMachine, kSales, u"DRIVER"),
            Text(u"/usr/lib/x86_64-linux-gnu/odbc/psqlodbcw.so"));
  EXPECT_EQ(ReadRegistryValue(kUser, kSales, u"Description"), Text(u"PostgreSQL Unicode"));
  EXPECT_EQ(ReadRegistryValue(kMachine, kStock, u"Driver"), Text(u"Nobody's Driver"));
}
#endif

// The driver manager's configuration mode is one setting for the whole process.
TEST(OdbcConfiguration, ServesBothRootsOnSeveralThreads) {
  ScopedRegistry registry;
  registry.Set(kUser, kSales, u"Database", u"mine");
  registry.Set(kMachine, kSales, u"Database", u"everyones");

  // Each thread counts in its own element, so the counters need no lock. The vector must not be
  // resized while the threads run.
  std::vector<int> wrong(8, 0);
  std::vector<std::thread> readers;
  for (size_t t = 0; t < wrong.size(); ++t) {
    readers.emplace_back([&wrong, t] {
      // Odd threads read the user root and even ones the machine root, four of each. A read that
      // ran under the other thread's mode would return the other text and be counted.
      const RegistryRoot root = t % 2 ? kUser : kMachine;
      const auto expected = Text(t % 2 ? u"mine" : u"everyones");
      for (int i = 0; i < 200; ++i) {
        if (ReadRegistryValue(root, kSales, u"Database") != expected) ++wrong[t];
      }
    });
  }
  // The counters may be read only after all the threads have been joined.
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong, std::vector<int>(wrong.size(), 0));
}

}  // namespace
}  // namespace ovdb::platform
