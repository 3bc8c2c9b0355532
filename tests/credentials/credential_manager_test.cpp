// Entering another account around a connect. The system's service is replaced by a substitute that
// knows one account, so that refusals and their messages can be seen on every system.
#include "dbdll/src/credential_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ovdb/codes.h"
#include "platform/impersonation.h"
#include "platform/library.h"
#include "platform/testing/impersonation_substitute.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"
#include "src/tracing.h"
#include "tests/runtime/scoped_variable.h"
#include "tests/support/english_texts.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

using platform::testing::SubstituteImpersonation;

std::string Narrow(std::u16string_view text) {
  return std::string(text.begin(), text.end());
}

struct Node {
  uint32_t code;
  std::u16string text;
};

std::vector<Node> Nodes(const DbErrorInfo* chain) {
  std::vector<Node> nodes;
  for (; chain; chain = chain->next) nodes.push_back({chain->code, chain->text ? chain->text : u"(null)"});
  return nodes;
}

class Credentials : public ::testing::Test {
 protected:
  const testing::ScopedEnglishTexts texts_;
  SubstituteImpersonation system_;
  const platform::ScopedImpersonationService substitute_{system_};
};

TEST(AccountSplitting, TellsDomainUserAndPrincipalNameApart) {
  struct Case {
    std::u16string account;
    std::u16string domain;
    std::u16string user;
    bool upn;
  };
  const Case cases[] = {
      {u"SALES\\alice", u"SALES", u"alice", false},
      {u"alice", u"", u"alice", false},
      {u"alice@sales.example", u"", u"alice@sales.example", true},
      // Only the first backslash separates; an "@" anywhere makes a principal name.
      {u"SALES\\team\\alice", u"SALES", u"team\\alice", false},
      {u"SALES\\alice@sales.example", u"", u"SALES\\alice@sales.example", true},
      {u"\\alice", u"", u"alice", false},
  };
  for (const Case& c : cases) {
    const CCredentialManager manager(c.account, u"pw", u"");
    EXPECT_EQ(manager.Domain(), c.domain) << Narrow(c.account);
    EXPECT_EQ(manager.User(), c.user) << Narrow(c.account);
    EXPECT_EQ(manager.IsUpn(), c.upn) << Narrow(c.account);
    EXPECT_FALSE(manager.IsSwitched());
  }
}

TEST_F(Credentials, SwitchesOnceAndRevertsTheThread) {
  CCredentialManager manager(u"SALES\\alice", u"s3cret", u"");
  EXPECT_EQ(manager.SwitchSecurityContext(), nullptr);
  EXPECT_TRUE(system_.impersonating);
  EXPECT_TRUE(manager.IsSwitched());
  EXPECT_TRUE(IsCurrentWindowsUser(u"ALICE"));

  // Already switched: the account is not logged on again.
  EXPECT_EQ(manager.SwitchSecurityContext(), nullptr);
  EXPECT_EQ(system_.logOnAttempts, 1);

  EXPECT_EQ(manager.RevertSecurityContext(), nullptr);
  EXPECT_FALSE(system_.impersonating);
  EXPECT_FALSE(manager.IsSwitched());
  EXPECT_EQ(manager.RevertSecurityContext(), nullptr);
}

TEST_F(Credentials, APrincipalNameLogsOnWithoutDomainAndABareNameWithAnEmptyOne) {
  system_.user = u"alice@sales.example";
  system_.domain = std::nullopt;
  CCredentialManager principal(u"alice@sales.example", u"s3cret", u"");
  EXPECT_EQ(principal.SwitchSecurityContext(), nullptr);
  EXPECT_EQ(principal.RevertSecurityContext(), nullptr);

  system_.user = u"alice";
  system_.domain = u"";
  CCredentialManager bare(u"alice", u"s3cret", u"");
  EXPECT_EQ(bare.SwitchSecurityContext(), nullptr);
}

TEST_F(Credentials, RefusalsSayWhichStepFailedAndWhyWithoutThePassword) {
  struct Case {
    const char* name;
    std::u16string password;
    uint32_t impersonateError;
    std::u16string text;
  };
  const Case cases[] = {
      {"wrong password", u"wrong-pass", 0,
       u"Failed to switch security context.  LogonUser failed for user: 'alice' domain: 'SALES'. Error code: "
       u"1326. Error description: The user name or password is incorrect."},
      {"identity not taken", u"s3cret", 1314,
       u"Failed to switch security context.  ImpersonateLoggedOnUser failed for user: 'alice' domain: "
       u"'SALES'. Error code: 1314. Error description: Substitute error"},
  };
  for (const Case& c : cases) {
    system_.impersonateError = c.impersonateError;
    CCredentialManager manager(u"SALES\\alice", c.password, u"");
    const ErrorChain refusal = manager.SwitchSecurityContext();
    const std::vector<Node> nodes = Nodes(refusal.get());
    ASSERT_EQ(nodes.size(), 1u) << c.name;
    EXPECT_EQ(nodes[0].code, DbErr_LogonFailed) << c.name;
    EXPECT_EQ(nodes[0].text, c.text) << c.name;
    EXPECT_EQ(nodes[0].text.find(c.password), std::u16string::npos) << c.name;
    EXPECT_FALSE(manager.IsSwitched()) << c.name;
    EXPECT_FALSE(system_.impersonating) << c.name;
  }
}

TEST_F(Credentials, AFailedRevertIsReportedAndTheDestructorTriesAgain) {
  {
    CCredentialManager manager(u"SALES\\alice", u"s3cret", u"");
    ASSERT_EQ(manager.SwitchSecurityContext(), nullptr);
    system_.revertError = 6;
    const ErrorChain refusal = manager.RevertSecurityContext();
    const std::vector<Node> nodes = Nodes(refusal.get());
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].code, DbErr_LogonFailed);
    EXPECT_EQ(nodes[0].text,
              u"Failed to switch security context.  RevertToSelf failed for user: 'alice' domain: 'SALES'. "
              u"Error code: 6. Error description: Substitute error");
    // The thread still runs as the account, and the manager knows it.
    EXPECT_TRUE(manager.IsSwitched());
    EXPECT_TRUE(system_.impersonating);
    system_.revertError = 0;
  }
  EXPECT_FALSE(system_.impersonating);
}

TEST_F(Credentials, TheDestructorRevertsASwitchedThread) {
  {
    CCredentialManager manager(u"SALES\\alice", u"s3cret", u"");
    ASSERT_EQ(manager.SwitchSecurityContext(), nullptr);
    ASSERT_TRUE(system_.impersonating);
  }
  EXPECT_FALSE(system_.impersonating);
}

TEST_F(Credentials, TheCurrentUserIsMatchedWithoutRegardToCaseAndWithoutDomain) {
  system_.processUser = u"Service";
  EXPECT_TRUE(IsCurrentWindowsUser(u"SERVICE"));
  EXPECT_TRUE(IsCurrentWindowsUser(u"service"));
  EXPECT_FALSE(IsCurrentWindowsUser(u"HOST\\service"));
  EXPECT_FALSE(IsCurrentWindowsUser(u"servic"));
  EXPECT_FALSE(IsCurrentWindowsUser(u""));
}

TEST_F(Credentials, TracesNameTheAccountButNeverThePassword) {
  const auto directory = GetModuleDirectory(platform::ThisModule());
  ASSERT_TRUE(directory.has_value());
  const std::filesystem::path logFile =
      std::filesystem::temp_directory_path() /
      ("credentials-trace-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
       ".log");
  std::filesystem::remove(logFile);
  {
    platform::testing::ScopedRegistry registry;
    registry.Set(platform::RegistryRoot::LocalMachine, u"Software\\Quillmont\\10.0\\Oravex Reports",
                 u"CommonFiles", *directory);
    const ScopedVariable file("OVLOGGER_FILE", logFile.string().c_str());
    const ScopedVariable level("OVLOGGER_LEVEL", "20");
    LoadLogger(-1, 0);
  }
  ASSERT_TRUE(IsLoggerActive());
  {
    CCredentialManager refused(u"SALES\\alice", u"wrong-pass", u"");
    (void)refused.SwitchSecurityContext();
    CCredentialManager manager(u"SALES\\alice", u"s3cret", u"");
    (void)manager.SwitchSecurityContext();
    (void)manager.SwitchSecurityContext();
    system_.revertError = 6;
    (void)manager.RevertSecurityContext();
    system_.revertError = 0;
  }
  UnloadLogger();

  std::ifstream trace(logFile);
  std::string all;
  for (std::string line; std::getline(trace, line);) all += line + "\n";
  trace.close();
  std::filesystem::remove(logFile);
  const char* expected[] = {
      "LogonUser (user: alice, domain: SALES) failed.  GetLastError returns 1326",
      "impersonation successful (user: alice, domain: SALES)",
      "security context is already switched - skipping",
      "RevertSecurityContext() failed. GetLastError returns: 6)",
      "successful reverted user credentials",
  };
  for (const char* line : expected) EXPECT_NE(all.find(line), std::string::npos) << line << "\n" << all;
  EXPECT_NE(all.find("dbdll/src/credential_manager.cpp:"), std::string::npos) << all;
  EXPECT_EQ(all.find("s3cret"), std::string::npos) << all;
  EXPECT_EQ(all.find("wrong-pass"), std::string::npos) << all;
}

// The system's own service, as far as it can be seen without a second account.
TEST(SystemImpersonation, KnowsTheCurrentUser) {
  const std::optional<std::u16string> name = platform::SystemImpersonation().CurrentUserName();
  ASSERT_TRUE(name.has_value());
  ASSERT_FALSE(name->empty());
  EXPECT_TRUE(IsCurrentWindowsUser(TQLib201::ToUpper(*name)));
}

#ifndef _WIN32
TEST(SystemImpersonation, LinuxRefusesEveryAccountInsteadOfConnectingAsItself) {
  const testing::ScopedEnglishTexts texts;
  CCredentialManager manager(u"SALES\\alice", u"s3cret", u"");
  const ErrorChain refusal = manager.SwitchSecurityContext();
  const std::vector<Node> nodes = Nodes(refusal.get());
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].code, DbErr_LogonFailed);
  EXPECT_NE(nodes[0].text.find(u"LogonUser failed for user: 'alice' domain: 'SALES'. Error code: 50. Error "
                               u"description: Running as another account is not supported on this system."),
            std::u16string::npos)
      << Narrow(nodes[0].text);
  EXPECT_FALSE(manager.IsSwitched());
}
#endif

}  // namespace
}  // namespace ovdb
