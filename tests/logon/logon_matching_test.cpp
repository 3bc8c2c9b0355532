// Whether two saved logons are one, and whether a data source serves several threads.
#include <gtest/gtest.h>

#include <functional>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// One row of the table below. Each side is a function that fills a record rather than a record
// itself, because HostLogon cannot be copied into an array.
struct MatchCase {
  const char* what;
  std::function<void(HostLogon&)> a;
  std::function<void(HostLogon&)> b;
  // Covers the User ID and Password properties only. A PWD inside a connection string counts even
  // when this is false, as the row with secret and SECRET expects 0.
  bool compareCredentials;
  DbBool same;
};

// Takes the password as given, so two calls that differ in one argument make logons that differ in
// that one property.
void Dsn(HostLogon& logon, std::u16string_view dsn, std::u16string_view user, std::u16string_view password) {
  logon.Text(u"DSN", dsn).Text(u"User ID", user).Text(u"Password", password);
}

TEST(MatchLogonInfo, ComparesWhatMakesTheConnection) {
  const StartedDriver driver;
  // Data source names match without regard to case, so sales and SALES give 1, while passwords
  // keep theirs, so pw and PW give 0 once credentials are compared.
  const MatchCase cases[] = {
      {"the same DSN logon", [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); },
       [](HostLogon& l) { Dsn(l, u"SALES", u"ann", u"pw"); }, true, 1},
      {"another DSN", [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); },
       [](HostLogon& l) { Dsn(l, u"stock", u"ann", u"pw"); }, false, 0},
      {"another password, credentials compared", [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); },
       [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"PW"); }, true, 0},
      {"another password, credentials not compared", [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); },
       [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"PW"); }, false, 1},
      {"UseDSNProperties differs",
       [](HostLogon& l) {
         Dsn(l, u"sales", u"ann", u"pw");
         // The other side leaves the property out, and a missing one does not equal true.
         // Credentials are not compared here, so this alone must separate the two.
         l.Boolean(u"UseDSNProperties", true);
       },
       [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); }, false, 0},
      {"UseDSNProperties as text and as a boolean",
       [](HostLogon& l) {
         Dsn(l, u"sales", u"ann", u"pw");
         // The value's type must not matter: the text true equals the boolean true.
         l.Text(u"UseDSNProperties", u"true");
       },
       [](HostLogon& l) {
         Dsn(l, u"sales", u"ann", u"pw");
         l.Boolean(u"UseDSNProperties", true);
       },
       false, 1},
      {"a DSN against a connection string", [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); },
       [](HostLogon& l) { l.Text(u"Connection String", u"DSN=sales;UID=ann;PWD=pw"); }, false, 0},
      {"connection strings whose passwords differ in case",
       [](HostLogon& l) { l.Text(u"Connection String", u"DRIVER={X};SERVER=a;PWD=secret"); },
       [](HostLogon& l) { l.Text(u"Connection String", u"DRIVER={X};SERVER=a;PWD=SECRET"); }, false, 0},
      // A driver takes the PWD pair between the quotes, so its case counts.
      {"passwords between quotes that differ in case",
       [](HostLogon& l) {
         // Read by its quotes, the description runs from z to the last quote and swallows the PWD
         // pair. Both sides keep UID=plain, so the case of PWD is the sole difference.
         l.Text(u"Connection String",
                u"DRIVER={X};SERVER=a;UID=plain;DESCRIPTION='z;PWD=plain;DESCRIPTION='");
       },
       [](HostLogon& l) {
         l.Text(u"Connection String",
                u"DRIVER={X};SERVER=a;UID=plain;DESCRIPTION='z;PWD=PLAIN;DESCRIPTION='");
       },
       true, 0},
      {"passwords inside another value that differ in case",
       [](HostLogon& l) { l.Text(u"Connection String", u"DRIVER={X};SERVER=a;Opts={UID=u;PWD=pw}"); },
       [](HostLogon& l) { l.Text(u"Connection String", u"DRIVER={X};SERVER=a;Opts={UID=u;PWD=PW}"); }, true,
       0},
      {"the same string with a quoted description",
       [](HostLogon& l) { l.Text(u"Connection String", u"DRIVER={X};SERVER=a;DESCRIPTION='z;PWD=pw"); },
       [](HostLogon& l) { l.Text(u"Connection String", u"driver={X};server=A;DESCRIPTION='z;PWD=pw"); }, true,
       1},
      {"legacy logons to different servers",
       [](HostLogon& l) {
         l.Text(u"PreQEServerType", u"Microsoft SQL Server").Text(u"PreQEServerName", u"one");
       },
       [](HostLogon& l) {
         // The server type is the same on both sides, so the name has to tell them apart.
         l.Text(u"PreQEServerType", u"Microsoft SQL Server").Text(u"PreQEServerName", u"two");
       },
       false, 0},
      {"legacy logons to one server",
       [](HostLogon& l) {
         l.Text(u"PreQEServerType", u"Microsoft SQL Server").Text(u"PreQEServerName", u"one");
       },
       [](HostLogon& l) {
         // Server names match without regard to case, as data source names do.
         l.Text(u"PreQEServerType", u"Microsoft SQL Server").Text(u"PreQEServerName", u"ONE");
       },
       false, 1},
      {"the host's connection handle matches anything",
       [](HostLogon& l) { l.Int64(u"Connection Handle", 1234); },
       [](HostLogon& l) { Dsn(l, u"sales", u"ann", u"pw"); }, true, 1},
  };
  for (const MatchCase& match : cases) {
    SCOPED_TRACE(match.what);
    // New records for each row, so no property carries over from the row before.
    HostLogon a;
    HostLogon b;
    match.a(a);
    match.b(b);
    const DbLogonOptions options{sizeof(DbLogonOptions),
                                 static_cast<DbBool>(match.compareCredentials ? 1 : 0)};
    // Neither 0 nor 1, so a call that reports success without writing its answer fails the check
    // below.
    DbBool same = 7;
    EXPECT_EQ(DbMatchLogonInfo(a.get(), b.get(), nullptr, nullptr, u"en", &options, &same),
              static_cast<DbResult>(DbErr_NoError));
    EXPECT_EQ(same, match.same);
  }
}

TEST(MatchLogonInfo, RefusesMissingArguments) {
  HostLogon logon;
  Dsn(logon, u"sales", u"ann", u"pw");
  const DbLogonOptions options{sizeof(DbLogonOptions), 0};
  DbBool same = 7;
  // The same valid logon stands on both sides, which leaves the null result pointer as the one
  // thing wrong.
  EXPECT_EQ(DbMatchLogonInfo(logon.get(), logon.get(), nullptr, nullptr, u"en", &options, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbMatchLogonInfo(logon.get(), nullptr, nullptr, nullptr, u"en", &options, &same),
            static_cast<DbResult>(DbErr_InvalidArgument));
  // The refused call must overwrite the 7 with 0, so a host that ignores the error code reads no
  // match.
  EXPECT_EQ(same, 0);
  EXPECT_EQ(DbMatchLogonInfo(logon.get(), logon.get(), nullptr, nullptr, u"en", nullptr, &same),
            static_cast<DbResult>(DbErr_InvalidArgument));
}

TEST(CanMakeThreadSafeConnection, AsksTheDriverOfTheNamedDataSource) {
  const StartedDriver driver;
  platform::testing::ScopedRegistry registry;
  RegisterTestDataSources(registry);
  // The list holds a single driver file, SQLite's, so the PostgreSQL data source must answer 0 and
  // the SQLite one 1, under either property name.
  registry.Set(platform::RegistryRoot::CurrentUser,
               u"Software\\Telvaro\\10.5\\Oravex Reports\\Database\\ODBC", u"ThreadSafeDrivers",
               std::u16string(u"libsqlite3odbc.so"));
  struct Case {
    const char16_t* name;
    std::u16string dataSource;
    DbBool threadSafe;
  };
  const Case cases[] = {
      {u"DSN", Setting16("OVDB_TEST_POSTGRES_DSN"), 0},
      {u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"), 1},
      {u"Data Source", Setting16("OVDB_TEST_SQLITE_DSN"), 1},
  };
  for (const Case& named : cases) {
    SCOPED_TRACE(ToUtf8(named.dataSource));
    HostLogon logon;
    logon.Text(named.name, named.dataSource);
    DbBool threadSafe = 7;
    EXPECT_EQ(DbCanMakeThreadSafeConnection(logon.get(), nullptr, nullptr, &threadSafe),
              static_cast<DbResult>(DbErr_NoError));
    EXPECT_EQ(threadSafe, named.threadSafe);
  }

  // A user but no data source: the arguments are valid, so the logon fails instead of being
  // refused as an invalid argument.
  HostLogon unnamed;
  unnamed.Text(u"User ID", u"ann");
  DbBool untouched = 7;
  EXPECT_EQ(DbCanMakeThreadSafeConnection(unnamed.get(), nullptr, nullptr, &untouched),
            static_cast<DbResult>(DbErr_LogonFailed));
  // Unlike DbMatchLogonInfo, which writes 0 when it refuses a logon, this failure leaves the
  // caller's variable as it was.
  EXPECT_EQ(untouched, 7);
  EXPECT_EQ(DbCanMakeThreadSafeConnection(nullptr, nullptr, nullptr, &untouched),
            static_cast<DbResult>(DbErr_InvalidArgument));
  // This logon also names no data source, so getting the invalid argument code shows that the null
  // result pointer is noticed first.
  EXPECT_EQ(DbCanMakeThreadSafeConnection(unnamed.get(), nullptr, nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
}

}  // namespace
}  // namespace ovdb::logon_testing
