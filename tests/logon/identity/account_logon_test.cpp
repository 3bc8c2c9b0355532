// A trusted logon that names another operating-system account, through the exports, with a
// substitute for the system's impersonation service: Linux refuses every account and Wine accepts
// any password, so neither shows both the way in and the way out of the account.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/impersonation_substitute.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

using platform::testing::SubstituteImpersonation;

constexpr char16_t kImpersonationFailed[] =
    u"Use OS Authentication was specified with a username and password, however the system was unable to "
    u"impersonate the specified user.";

class AccountLogon : public ::testing::Test {
 protected:
  // The account under names that are not the dialog's own, as a typed connection string has them;
  // without a name for the password, none is given.
  LogonAnswer LogOnAs(std::u16string_view account, std::u16string_view password,
                      std::u16string_view passwordName = u"PWD") {
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
        .Boolean(u"Trusted_Connection", true)
        .Text(u"user id", account)
        .Text(u"Log", log_.Path());
    if (!passwordName.empty()) logon.Text(passwordName, password);
    return LogOn(logon.get());
  }

  std::string Sent() const { return log_.Text(); }

  const StartedDriver driver_{2};
  SubstituteImpersonation system_;
  const platform::ScopedImpersonationService substitute_{system_};
  const CallLog log_{"account_logon.log"};
};

TEST_F(AccountLogon, ConnectsAsTheAccountAndLeavesIt) {
  const LogonAnswer answer = LogOnAs(u"SALES\\alice", u"s3cret");
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(system_.logOnAttempts, 1);
  EXPECT_FALSE(system_.impersonating) << "the thread must be itself again";

  const std::string sent = Sent();
  EXPECT_NE(sent.find("Trusted_Connection=yes"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("alice"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("s3cret"), std::string::npos) << sent;

  // The host shows the account again when it opens the dialog for this logon.
  EXPECT_EQ(PropertyText(answer.completed->properties, u"user id"), u"SALES\\alice");
  const std::optional<std::u16string> name = ServerName(answer.server);
  ASSERT_TRUE(name.has_value());
  EXPECT_EQ(name->find(u"s3cret"), std::u16string::npos) << ToUtf8(*name);
}

// A typed connection string beside the switch and the account is entered the same way.
TEST_F(AccountLogon, ATypedStringEntersTheAccountToo) {
  HostLogon logon;
  logon.Text(u"Connection String", u"DSN=" + Setting16("OVDB_TEST_SCRIPTED_DSN") + u";Log=" + log_.Path())
      .Boolean(u"Trusted_Connection", true)
      .Text(u"User ID", u"SALES\\alice")
      .Text(u"Password", u"s3cret");
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(system_.logOnAttempts, 1);
  EXPECT_FALSE(system_.impersonating) << "the thread must be itself again";
  const std::string sent = Sent();
  EXPECT_EQ(sent.find("alice"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("s3cret"), std::string::npos) << sent;
}

TEST_F(AccountLogon, TheProcesssOwnAccountIsNotEnteredAgain) {
  system_.processUser = u"Service";
  const LogonAnswer answer = LogOnAs(u"SERVICE", u"s3cret");
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(system_.logOnAttempts, 0);
  EXPECT_EQ(Sent().find("s3cret"), std::string::npos);
}

TEST_F(AccountLogon, AnAccountThatCannotBeEnteredFailsBeforeTheConnect) {
  struct Case {
    const char* name;
    std::u16string password;
    uint32_t impersonateError;
    std::u16string step;
  };
  const Case cases[] = {
      {"refused password", u"wrong-pass", 0, u"LogonUser failed for user: 'alice' domain: 'SALES'"},
      {"identity not taken", u"s3cret", 1314, u"ImpersonateLoggedOnUser failed for user: 'alice'"},
  };
  for (const Case& c : cases) {
    system_.impersonateError = c.impersonateError;
    const LogonAnswer answer = LogOnAs(u"SALES\\alice", c.password);
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed)) << c.name;
    EXPECT_EQ(answer.server, nullptr) << c.name;
    const std::vector<std::u16string> texts = answer.ErrorTexts();
    ASSERT_EQ(texts.size(), 2u) << c.name << ": " << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(texts[0], kImpersonationFailed) << c.name;
    EXPECT_NE(texts[1].find(c.step), std::u16string::npos) << c.name << ": " << ToUtf8(texts[1]);
    EXPECT_EQ(answer.AllErrorText().find(c.password), std::u16string::npos) << c.name;
    EXPECT_FALSE(system_.impersonating) << c.name;
    EXPECT_EQ(Sent().find("SQLDriverConnect"), std::string::npos) << c.name << ": connected as the service";
  }
}

// Without a password the account cannot be entered. The logon must not run as the process's own
// account instead, nor hand a password under a name that no password goes by to the database.
TEST_F(AccountLogon, AnAccountWithoutAPasswordFailsBeforeTheConnect) {
  struct Case {
    const char* name;
    std::u16string_view passwordName;
  };
  const Case cases[] = {{"a name no password goes by", u"PASSWD"}, {"no password", u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LogonAnswer answer = LogOnAs(u"SALES\\alice", u"s3cret", c.passwordName);
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
    EXPECT_EQ(answer.server, nullptr);
    const std::vector<std::u16string> texts = answer.ErrorTexts();
    ASSERT_EQ(texts.size(), 2u) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(texts[0], kImpersonationFailed);
    EXPECT_NE(texts[1].find(u"'SALES\\alice'"), std::u16string::npos) << ToUtf8(texts[1]);
    EXPECT_NE(texts[1].find(u"no password"), std::u16string::npos) << ToUtf8(texts[1]);
    EXPECT_EQ(system_.logOnAttempts, 0);
    const std::string sent = Sent();
    EXPECT_EQ(sent.find("SQLDriverConnect"), std::string::npos) << "connected as the service: " << sent;
    EXPECT_EQ(sent.find("s3cret"), std::string::npos) << sent;
    // The host shows the account again when it opens the dialog for this logon.
    ASSERT_NE(answer.completed, nullptr);
    EXPECT_EQ(PropertyText(answer.completed->properties, u"user id"), u"SALES\\alice");
  }
}

// A thread that cannot leave the account must not go back to the host as if the logon had worked.
TEST_F(AccountLogon, AFailedRevertFailsTheLogon) {
  system_.revertError = 6;
  const LogonAnswer answer = LogOnAs(u"SALES\\alice", u"s3cret");
  EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(answer.server, nullptr);
  EXPECT_NE(
      answer.AllErrorText().find(u"RevertToSelf failed for user: 'alice' domain: 'SALES'. Error code: 6"),
      std::u16string::npos)
      << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(answer.AllErrorText().find(u"s3cret"), std::u16string::npos);
  system_.revertError = 0;
  system_.impersonating = false;
}

}  // namespace
}  // namespace ovdb::logon_testing
