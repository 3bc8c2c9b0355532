// The second open statement of a logon whose driver runs one statement per connection runs on a
// clone of the logon's connection. The clone reaches the database the way the logon did, and a
// clone that cannot connect tells the host why. The scripted driver stands in for the database,
// installed under SQL Server's driver file name so that its dialect wants the clone.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

constexpr char16_t kDataSource[] = u"ovdb_scripted_as_SQLSRV32_DLL";
constexpr char16_t kQuery[] = u"SELECT n FROM numbers";

// What DbExecuteQuery answered, with the rowset closed and the chain released at the end.
struct Execution {
  Execution() = default;
  Execution(const Execution&) = delete;
  Execution& operator=(const Execution&) = delete;
  ~Execution() {
    if (rowset) {
      EXPECT_EQ(DbCloseRowset(rowset, nullptr), 0u);
    }
    DbFreeErrorInfo(errors);
  }
  std::string Chain() const { return ChainText(errors); }

  DbResult result = DbErr_Unexpected;
  DbRowsetHandle* rowset = nullptr;
  DbErrorInfo* errors = nullptr;
};

void Execute(DbServerHandle* server, Execution& execution) {
  execution.result = DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, kQuery, nullptr,
                                    &execution.rowset, nullptr, &execution.errors);
}

int CountLines(const std::string& text, std::string_view start) {
  int count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line(text.data() + at, (end == std::string::npos ? text.size() : end) - at);
    if (line.substr(0, start.size()) == start) ++count;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return count;
}

class CloneLogon : public ::testing::Test {
 protected:
  // The script that the driver reads for the user: for SQLConnect because the user's name picks it,
  // for SQLDriverConnect because the logon's Script pair names it. The scripted driver runs on this
  // machine's own file system, also under Wine, so the path is written with "/".
  explicit CloneLogon(const char* user = "ovdb_clone_user")
      : user_(user),
        script_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + user + ".script"),
        log_("clone_logon_calls.log") {
#ifdef _WIN32
    // Wine's registry knows the data source's driver only when a test writes it there.
    registry_.Set(platform::RegistryRoot::CurrentUser,
                  std::u16string(u"Software\\ODBC\\ODBC.INI\\") + kDataSource, u"Driver",
                  std::u16string(u"SQLSRV32.DLL"));
#endif
    WriteScript({});
  }

 public:
  ~CloneLogon() override {
    std::remove(script_.c_str());
  }

 protected:
  void WriteScript(const std::vector<std::string>& more) const {
    std::ofstream file(script_, std::ios::binary | std::ios::trunc);
    file << "Log=" << ToUtf8(log_.Path()) << "\n"
         << "Query.numbers=" << ToUtf8(kQuery) << "\n"
         << "Columns.numbers=n:INTEGER\nRow.numbers.1=1\nRow.numbers.2=2\n";
    for (const std::string& line : more) file << line << "\n";
  }

  LogonAnswer LogOnToTheDataSource(bool useDsnProperties, std::u16string_view failDriverConnect = {}) const {
    HostLogon logon;
    logon.Text(u"DSN", kDataSource)
        .Text(u"User ID", ToUtf16(user_))
        .Text(u"Password", u"pw")
        .Text(u"Script", ToUtf16(script_));
    if (!failDriverConnect.empty()) logon.Text(u"Fail.SQLDriverConnect", failDriverConnect);
    logon.Boolean(u"UseDSNProperties", useDsnProperties);
    return LogOn(logon.get());
  }

  platform::testing::ScopedRegistry registry_;
  const StartedDriver driver_;
  std::string user_;
  std::string script_;
  CallLog log_;
};

// A logon that uses the data source's own settings connects with SQLConnect; where that is the only
// connect the driver takes, the clone must use it too.
TEST_F(CloneLogon, CloneConnectsTheWayTheLogonDid) {
  const LogonAnswer logon =
      LogOnToTheDataSource(true, u"08001:17:[Scripted] Only SQLConnect reaches this server");
  ASSERT_EQ(logon.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon.AllErrorText());

  Execution first;
  Execute(logon.server, first);
  ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << first.Chain();
  Execution second;
  Execute(logon.server, second);
  EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << second.Chain();
  EXPECT_NE(second.rowset, nullptr);
  EXPECT_EQ(CountLines(log_.Text(), "SQLConnect"), 2) << log_.Text();
}

// A logon that connected with SQLDriverConnect does not send its clones to SQLConnect first.
TEST_F(CloneLogon, CloneOfADriverConnectLogonSkipsSqlConnect) {
  WriteScript({"Fail.SQLConnect=28000:18:[Scripted] Not through SQLConnect"});
  const LogonAnswer logon = LogOnToTheDataSource(true);
  ASSERT_EQ(logon.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon.AllErrorText());

  Execution first;
  Execute(logon.server, first);
  ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << first.Chain();
  Execution second;
  Execute(logon.server, second);
  EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_NoError)) << second.Chain();
  EXPECT_EQ(CountLines(log_.Text(), "SQLConnect"), 1) << log_.Text();
  EXPECT_EQ(CountLines(log_.Text(), "SQLDriverConnect"), 2) << log_.Text();
}

// The server takes no further connection: the second statement fails as a logon, with the
// database's own reason, and the first statement's connection goes on working.
TEST_F(CloneLogon, CloneThatCannotConnectHandsOnTheReason) {
  for (const bool useDsnProperties : {false, true}) {
    SCOPED_TRACE(useDsnProperties ? "with the data source's settings" : "by connection string");
    WriteScript({});
    const LogonAnswer logon = LogOnToTheDataSource(useDsnProperties);
    ASSERT_EQ(logon.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon.AllErrorText());
    Execution first;
    Execute(logon.server, first);
    ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError)) << first.Chain();

    WriteScript({"Fail.SQLConnect=08004:1040:[Scripted] Too many connections",
                 "Fail.SQLDriverConnect=08004:1040:[Scripted] Too many connections"});
    Execution second;
    Execute(logon.server, second);
    EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_LogonFailed));
    EXPECT_EQ(second.rowset, nullptr);
    ASSERT_NE(second.errors, nullptr);
    EXPECT_EQ(second.errors->code, static_cast<uint32_t>(DbErr_LogonFailed));
    EXPECT_NE(second.Chain().find("Too many connections"), std::string::npos) << second.Chain();
    EXPECT_EQ(second.Chain().find("pw"), std::string::npos) << second.Chain();

    // The statement that holds the logon's connection is not disturbed.
    const DbReadOptions next{0, 1, 0};
    EXPECT_EQ(DbReadRecord(first.rowset, DbReadDirection_Next, nullptr, &next, nullptr),
              static_cast<DbResult>(DbErr_NoError));
  }
}

// The same on a real server: MariaDB's driver under SQL Server's driver file name, for a user that
// the server lets hold one connection. The server's refusal reaches the host, and once the first
// statement is closed its connection serves the next one.
TEST(CloneOnMariaDb, AServerThatTakesNoFurtherConnectionSaysWhy) {
  constexpr char16_t kMariaDbSource[] = u"ovdb_mariadb_as_SQLSRV32_DLL";
  platform::testing::ScopedRegistry registry;
#ifdef _WIN32
  registry.Set(platform::RegistryRoot::CurrentUser,
               std::u16string(u"Software\\ODBC\\ODBC.INI\\") + kMariaDbSource, u"Driver",
               std::u16string(u"SQLSRV32.DLL"));
#endif
  const StartedDriver driver;
  HostLogon logon;
  logon.Text(u"DSN", kMariaDbSource)
      .Text(u"User ID", Setting16("OVDB_TEST_MARIADB_SINGLE_USER"))
      .Text(u"Password", Setting16("OVDB_TEST_MARIADB_PASSWORD"));
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());

  const std::u16string query = u"SELECT 1 UNION SELECT 2";
  const auto execute = [&](Execution& execution) {
    execution.result = DbExecuteQuery(answer.server, DbExecuteMode_Direct, nullptr, nullptr, query.c_str(),
                                      nullptr, &execution.rowset, nullptr, &execution.errors);
  };
  auto first = std::make_unique<Execution>();
  execute(*first);
  ASSERT_EQ(first->result, static_cast<DbResult>(DbErr_NoError)) << first->Chain();
  Execution second;
  execute(second);
  EXPECT_EQ(second.result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(second.rowset, nullptr);
  ASSERT_NE(second.errors, nullptr);
  EXPECT_EQ(second.errors->code, static_cast<uint32_t>(DbErr_LogonFailed));
  EXPECT_NE(second.Chain().find("max_user_connections"), std::string::npos) << second.Chain();
  EXPECT_EQ(second.Chain().find(Setting("OVDB_TEST_MARIADB_PASSWORD")), std::string::npos);

  first.reset();
  Execution third;
  execute(third);
  EXPECT_EQ(third.result, static_cast<DbResult>(DbErr_NoError)) << third.Chain();
}

}  // namespace
}  // namespace ovdb::logon_testing
