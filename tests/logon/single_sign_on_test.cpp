// Logons with a single-sign-on key: the companion library turns an accepted key into a session that
// the connect runs in, and its refusals reach the host as their own result codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "companions/sso/sso_session_manager.h"
#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

class SingleSignOn : public ::testing::Test {
 public:
  // A file name of this run's own: test programs of other builds may run at the same time.
  SingleSignOn()
      : keys_(std::filesystem::temp_directory_path() /
              ("ovdb_logon_sso_keys_" + std::to_string(std::random_device()()) + ".txt")) {
    RegisterTestDataSources(registry_);
    std::ofstream(keys_) << "accepted-key\n";
    log_ = Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/single_sign_on.log";
    std::filesystem::remove(log_);
  }
  ~SingleSignOn() override {
    std::filesystem::remove(keys_);
    std::filesystem::remove(log_);
  }

 protected:
  void AcceptKeysOfTheFile() {
    registry_.Set(platform::RegistryRoot::CurrentUser, ZumlibsecurityLite103::kSettingsKey,
                  ZumlibsecurityLite103::kAcceptedKeysFileValue, keys_.u16string());
  }

  LogonAnswer LogOnWithKey(std::u16string_view key) {
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN")).Text(u"SSOKEY", key).Text(u"Log", ToUtf16(log_));
    return LogOn(logon.get());
  }

  const StartedDriver driver_;
  platform::testing::ScopedRegistry registry_;
  std::filesystem::path keys_;
  std::string log_;
};

TEST_F(SingleSignOn, AcceptedKeyConnectsAsATrustedConnection) {
  AcceptKeysOfTheFile();
  const LogonAnswer answer = LogOnWithKey(u"accepted-key");
  ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
  const std::string sent = ReadFileText(log_);
  EXPECT_NE(sent.find("Trusted_Connection=yes"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("accepted-key"), std::string::npos) << "the key went to the database:\n" << sent;
}

TEST_F(SingleSignOn, RefusalsAnswerTheCompanionsCode) {
  struct Case {
    const char* what;
    bool configured;
    DbResult result;
  };
  // The companion's codes 0 (no key store) and 1 (unknown key).
  const Case cases[] = {
      {"no key store", false, DbErr_SessionManagerBase + 0u},
      {"unknown key", true, DbErr_SessionManagerBase + 1u},
  };
  for (const Case& refused : cases) {
    SCOPED_TRACE(refused.what);
    if (refused.configured) AcceptKeysOfTheFile();
    const LogonAnswer answer = LogOnWithKey(u"other-key");
    EXPECT_EQ(answer.result, refused.result);
    EXPECT_EQ(answer.server, nullptr);
    ASSERT_EQ(answer.ErrorTexts().size(), 1u);
    EXPECT_EQ(answer.errors->code, refused.result);
    EXPECT_FALSE(answer.ErrorTexts()[0].empty());
  }
  EXPECT_EQ(ReadFileText(log_).find("SQLDriverConnect"), std::string::npos) << "connected without a session";
}

}  // namespace
}  // namespace ovdb::logon_testing
