// Operating-system authentication: the account and its password are the system's business and
// never reach the database, whichever names the host gave them.
#include <gtest/gtest.h>

#include <string>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

constexpr char16_t kImpersonationFailed[] =
    u"Use OS Authentication was specified with a username and password, however the system was unable to "
    u"impersonate the specified user.";

void FillTrustedLogon(HostLogon& logon, const CallLog& log, std::u16string_view password) {
  logon.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
      .Boolean(u"Trusted_Connection", true)
      .Text(u"user id", u"ann_other")
      .Text(u"PWD", password)
      .Text(u"Log", log.Path());
}

TEST(TrustedLogon, SendsNeitherAccountNorPasswordUnderAnyName) {
  const StartedDriver driver(0);
  const CallLog log("trusted_names.log");
  const std::u16string password = u"Windows;Secret5";
  HostLogon logon;
  FillTrustedLogon(logon, log, password);
  const LogonAnswer answer = LogOn(logon.get());
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());

  const std::string sent = log.Text();
  ASSERT_NE(sent.find("Trusted_Connection=yes"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("ann_other"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Secret5"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("Windows"), std::string::npos) << sent;
}

// Linux has no accounts to enter, so there such a logon fails rather than run as the service's
// account. Windows enters the account when the system lets it.
TEST(TrustedLogon, AnotherAccountIsEnteredOrTheLogonFails) {
  const StartedDriver driver(2);
  const CallLog log("trusted_account.log");
  HostLogon logon;
  FillTrustedLogon(logon, log, u"Windows;Secret5");
  const LogonAnswer answer = LogOn(logon.get());
#ifndef _WIN32
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
#endif
  if (answer.result == DbErr_NoError) {
    EXPECT_EQ(log.Text().find("ann_other"), std::string::npos);
    return;
  }
  EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(answer.server, nullptr);
  const std::vector<std::u16string> texts = answer.ErrorTexts();
  ASSERT_EQ(texts.size(), 2u) << ToUtf8(answer.AllErrorText());
  EXPECT_EQ(texts[0], kImpersonationFailed);
  EXPECT_NE(texts[1].find(u"ann_other"), std::u16string::npos) << ToUtf8(texts[1]);
  EXPECT_EQ(log.Text().find("SQLDriverConnect"), std::string::npos) << "connected without the account";
}

}  // namespace
}  // namespace ovdb::logon_testing
