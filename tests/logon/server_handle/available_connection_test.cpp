// Which connection a new statement gets, and under which identity a clone is opened. The clones
// connect to the scripted driver, which writes down every connect it receives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>

#include "companions/sso/sso_session_manager.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/connection_identity.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/credential_manager.h"
#include "platform/testing/impersonation_substitute.h"
#include "platform/testing/registry_fixture.h"
#include "tests/support/english_texts.h"
#include "tests/support/test_databases.h"

namespace ovdb {
namespace {

using platform::testing::SubstituteImpersonation;

// A driver that runs one statement at a time per connection.
class OneStatementDialect : public CMagicWand {
 public:
  bool SupportsMultipleActiveStatements() override { return false; }
};

std::u16string Utf16(const std::string& text) {
  return {text.begin(), text.end()};
}

class AvailableConnection : public ::testing::Test {
 public:
  // The scripted driver runs on this machine's own file system, also under Wine, so the path is
  // written with "/".
  AvailableConnection() : log_(testing::DatabaseSetting("OVDB_TEST_SCRIPTED_FOLDER") + "/clones.log") {
    std::filesystem::remove(log_);
  }
  ~AvailableConnection() override { std::filesystem::remove(log_); }

 protected:
  std::u16string ConnectionString() const {
    return u"DSN=" + Utf16(testing::DatabaseSetting("OVDB_TEST_SCRIPTED_DSN")) + u";Log=" + Utf16(log_);
  }

  // A logon's handle whose primary connection is open and busy with a statement.
  std::unique_ptr<DbServerHandle> BusyHandle(std::unique_ptr<ConnectionIdentity> identity = nullptr) {
    auto primary = std::make_unique<CConnection>();
    primary->Initialize(ConnectionString());
    EXPECT_TRUE(SQL_SUCCEEDED(primary->Connect()));
    primary->magicWand = &dialect_;
    primary->busy = 1;
    auto handle = std::make_unique<DbServerHandle>();
    handle->SetPrimaryConnection(std::move(primary), std::move(identity));
    return handle;
  }

  int Connects() const {
    std::ifstream file(log_);
    int count = 0;
    for (std::string line; std::getline(file, line);) count += line.rfind("SQLDriverConnect", 0) == 0;
    return count;
  }

  const testing::ScopedEnglishTexts texts_;
  OneStatementDialect dialect_;
  std::string log_;
};

TEST_F(AvailableConnection, ClonesOnlyWhenEveryConnectionIsBusy) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle();
  const ovdb::AvailableConnection first = GetAvailableConnection(*handle);
  ASSERT_EQ(first.result, static_cast<DbResult>(DbErr_NoError));
  ASSERT_NE(first.connection, handle->PrimaryConnection());
  EXPECT_EQ(handle->ConnectionCount(), 2u);
  EXPECT_TRUE(first.connection->isConnected);

  // An idle clone is handed out again; once the primary is free, it comes first.
  EXPECT_EQ(GetAvailableConnection(*handle).connection, first.connection);
  handle->PrimaryConnection()->busy = 0;
  first.connection->busy = 1;
  EXPECT_EQ(GetAvailableConnection(*handle).connection, handle->PrimaryConnection());
  EXPECT_EQ(handle->ConnectionCount(), 2u);
  EXPECT_EQ(Connects(), 2);
}

TEST_F(AvailableConnection, DriverWithSeveralStatementsKeepsOneConnection) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle();
  CMagicWand severalStatements;
  handle->PrimaryConnection()->magicWand = &severalStatements;
  EXPECT_EQ(GetAvailableConnection(*handle).connection, handle->PrimaryConnection());
  EXPECT_EQ(handle->ConnectionCount(), 1u);
}

TEST_F(AvailableConnection, CloneThatCannotConnectIsNotKept) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle();
  handle->PrimaryConnection()->connectionString =
      ConnectionString() + u";Fail.SQLDriverConnect=08001:1:server gone";
  const ovdb::AvailableConnection answer = GetAvailableConnection(*handle);
  EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(answer.connection, nullptr);
  EXPECT_EQ(handle->ConnectionCount(), 1u);
  // The driver's reason goes with the answer.
  ASSERT_NE(answer.errors, nullptr);
  EXPECT_EQ(answer.errors->code, static_cast<uint32_t>(DbErr_LogonFailed));
  ASSERT_NE(answer.errors->text, nullptr);
  EXPECT_NE(std::u16string(answer.errors->text).find(u"server gone"), std::u16string::npos);
}

class CloneIdentity : public AvailableConnection {
 protected:
  std::unique_ptr<ConnectionIdentity> Account() {
    return MakeAccountIdentity(std::make_unique<CCredentialManager>(u"SALES\\alice", u"s3cret", u"en"),
                               u"en");
  }

  SubstituteImpersonation system_;
  const platform::ScopedImpersonationService substitute_{system_};
};

// The clone of a connection opened as another account runs the statements of the same user.
TEST_F(CloneIdentity, CloneConnectsAsTheLogonsAccount) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle(Account());
  const ovdb::AvailableConnection clone = GetAvailableConnection(*handle);
  ASSERT_EQ(clone.result, static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(system_.logOnAttempts, 1);
  EXPECT_FALSE(system_.impersonating) << "the thread must be itself again";
  EXPECT_EQ(Connects(), 2);
}

TEST_F(CloneIdentity, CloneFailsRatherThanConnectAsTheService) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle(Account());
  system_.impersonateError = 5;
  EXPECT_EQ(GetAvailableConnection(*handle).result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(Connects(), 1) << "a clone connected without the account";
  EXPECT_EQ(handle->ConnectionCount(), 1u);

  // A thread that cannot leave the account does not get the clone either.
  system_.impersonateError = 0;
  system_.revertError = 6;
  EXPECT_EQ(GetAvailableConnection(*handle).result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(handle->ConnectionCount(), 1u);
  system_.revertError = 0;
}

class CloneSession : public AvailableConnection {
 public:
  CloneSession()
      : keys_(std::filesystem::temp_directory_path() /
              ("ovdb_clone_sso_keys_" + std::to_string(std::random_device()()) + ".txt")) {
    std::ofstream(keys_) << "clone-key\n";
    registry_.Set(platform::RegistryRoot::CurrentUser, ZumlibsecurityLite103::kSettingsKey,
                  ZumlibsecurityLite103::kAcceptedKeysFileValue, keys_.u16string());
  }
  ~CloneSession() override { std::filesystem::remove(keys_); }

 protected:
  platform::testing::ScopedRegistry registry_;
  std::filesystem::path keys_;
};

// A clone enters a session of the same key, and fails when the key is no longer accepted.
TEST_F(CloneSession, CloneConnectsInASessionOfTheLogonsKey) {
  const std::unique_ptr<DbServerHandle> handle = BusyHandle(MakeSessionIdentity(u"clone-key", u"en"));
  ASSERT_EQ(GetAvailableConnection(*handle).result, static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(Connects(), 2);

  handle->Connection(1)->busy = 1;
  std::ofstream(keys_) << "another-key\n";
  EXPECT_EQ(GetAvailableConnection(*handle).result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(handle->ConnectionCount(), 2u);
  EXPECT_EQ(Connects(), 2);
}

// The host's own connection handle has no connection string to clone from.
TEST_F(AvailableConnection, AdoptedHandleIsAlwaysThePrimary) {
  CConnection host;
  host.Initialize(ConnectionString());
  ASSERT_TRUE(SQL_SUCCEEDED(host.Connect()));
  auto adopted = std::make_unique<CConnection>();
  ASSERT_TRUE(adopted->AttachConnectionHandle(host.hdbc));
  adopted->magicWand = &dialect_;
  adopted->busy = 1;
  DbServerHandle handle;
  handle.SetPrimaryConnection(std::move(adopted), nullptr);
  EXPECT_EQ(GetAvailableConnection(handle).connection, handle.PrimaryConnection());
  EXPECT_EQ(handle.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace ovdb
