// Connections to the drivers that "ReuseEnvDrvNames" lists share one environment, and closing a
// connection that its driver will not let go still frees its handles.
#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/connection/shared_environment.h"
#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {
namespace {

constexpr std::u16string_view kScriptedDriverFile = u"ovdb_scripted_odbc.so";

class SharedEnvironmentTest : public ConnectionTest {
 protected:
  void SetUp() override {
    RegisterDataSource(Wide(DatabaseSetting("OVDB_TEST_SCRIPTED_DSN")), kScriptedDriverFile);
    Setting(u"ReuseEnvDrvNames", u" other.dll , " + std::u16string(kScriptedDriverFile));
  }
  void TearDown() override { FreeSharedEnvironment(); }
};

bool HasLineContaining(const std::vector<std::string>& lines, std::string_view text) {
  for (const std::string& line : lines) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(SharedEnvironmentTest, ListedDriversShareOneEnvironment) {
  StartTracing(20);
  CreateSharedEnvironment();
  ASSERT_NE(SharedEnvironment(), nullptr);
  const std::unique_ptr<CConnection> first = Open(Scripted(u""));
  const std::unique_ptr<CConnection> second = Open(Scripted(u""));
  const std::unique_ptr<CConnection> sqlite = Open(u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_SQLITE_DSN")));
  ASSERT_TRUE(first->isConnected && second->isConnected && sqlite->isConnected);
  EXPECT_EQ(first->henv, SharedEnvironment());
  EXPECT_EQ(second->henv, SharedEnvironment());
  EXPECT_NE(sqlite->henv, SharedEnvironment());
  EXPECT_FALSE(sqlite->usesSharedEnvironment);
  EXPECT_TRUE(HasLineContaining(TraceLines(), "OVDB_SCRIPTED_ODBC.SO Reuse Environment Handle."));
}

TEST_F(SharedEnvironmentTest, WithoutTheSettingThereIsNone) {
  Setting(u"ReuseEnvDrvNames", u"");
  CreateSharedEnvironment();
  EXPECT_EQ(SharedEnvironment(), nullptr);
  const std::unique_ptr<CConnection> connection = Open(Scripted(u""));
  ASSERT_TRUE(connection->isConnected) << Why(*connection);
  EXPECT_FALSE(connection->usesSharedEnvironment);
  EXPECT_NE(connection->henv, nullptr);
}

// The commit fails and so does the first disconnect; the transaction is rolled back, the
// disconnect tried once more, and the connection handle freed, so the shared environment can go.
TEST_F(SharedEnvironmentTest, FailedCommitAndDisconnectStillFreeTheHandles) {
  StartTracing(1);
  Setting(u"AutoCommit", u"0");
  CreateSharedEnvironment();
  {
    const std::unique_ptr<CConnection> connection = Open(
        Scripted(u";Fail.SQLEndTran.SQL_COMMIT={40001:1205:Deadlock};FailOnce.SQLDisconnect={25000:1:Open}"));
    ASSERT_TRUE(connection->isConnected) << Why(*connection);
    ASSERT_TRUE(connection->usesSharedEnvironment);
  }
  const std::vector<std::string> log = CallLog();
  const std::size_t commit =
      LineIndex(log, "SQLEndTran\tHandleType=SQL_HANDLE_DBC\tCompletionType=SQL_COMMIT\tReturn=SQL_ERROR");
  const std::size_t refused = LineIndex(log, "SQLDisconnect\tReturn=SQL_ERROR");
  const std::size_t rollback =
      LineIndex(log, "SQLEndTran\tHandleType=SQL_HANDLE_DBC\tCompletionType=SQL_ROLLBACK");
  const std::size_t disconnected = LineIndex(log, "SQLDisconnect\tReturn=SQL_SUCCESS");
  ASSERT_LT(disconnected, log.size());
  EXPECT_LT(commit, refused);
  EXPECT_LT(refused, rollback);
  EXPECT_LT(rollback, disconnected);
  EXPECT_TRUE(HasLineContaining(TraceLines(), "Fail to close the ODBC connection"));
  EXPECT_NO_THROW(FreeSharedEnvironment()) << "the connection handle was left behind";
}

}  // namespace
}  // namespace ovdb::testing
