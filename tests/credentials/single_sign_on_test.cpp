// The single-sign-on companion as the driver loads it from beside the program, with the keys it
// accepts in a temporary file that a temporary registry names.
#include "dbdll/src/single_sign_on.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>

#include "companions/sso/sso_session_manager.h"
#include "ovdb/codes.h"
#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "src/search_path.h"

namespace ovdb {
namespace {

namespace sso = ZumlibsecurityLite103;

constexpr uint32_t kEnglish = 1033;

TEST(MapSessionManagerError, GivesTheKnownCodesTheirOwnResults) {
  const std::pair<uint32_t, DbResult> cases[] = {
      {0, 1000},
      {1, 1001},
      {2, 1002},
      {3, 1003},
      {4, 1004},
      {5, DbErr_Unexpected},
      {0xFFFFFFFF, DbErr_Unexpected},
  };
  for (const auto& [code, result] : cases) EXPECT_EQ(MapSessionManagerError(code), result) << code;
}

TEST(SingleSignOnFailure, TellsTheHostTheCompanionsCodeAndText) {
  struct Case {
    std::exception_ptr failure;
    DbResult result;
    const char16_t* text;  // of the chain's one node; null for no chain
  };
  const Case cases[] = {
      {std::make_exception_ptr(SessionManagerException(3, u"state")), 1003, u"state"},
      // An unknown code still brings its text.
      {std::make_exception_ptr(SessionManagerException(7, u"odd")), DbErr_Unexpected, u"odd"},
      {std::make_exception_ptr(SingleSignOnUnavailable()), DbErr_Unexpected, nullptr},
      {std::make_exception_ptr(std::bad_alloc()), DbErr_OutOfMemory, nullptr},
      {std::exception_ptr(), DbErr_Unexpected, nullptr},
  };
  for (const Case& c : cases) {
    const SingleSignOnFailure failure = SingleSignOnFailureOf(c.failure);
    EXPECT_EQ(failure.result, c.result);
    if (!c.text) {
      EXPECT_EQ(failure.errors, nullptr);
      continue;
    }
    ASSERT_NE(failure.errors, nullptr);
    EXPECT_EQ(failure.errors->code, c.result);
    EXPECT_EQ(std::u16string(failure.errors->text), c.text);
    EXPECT_EQ(failure.errors->next, nullptr);
  }
}

TEST(SingleSignOnLibrary, IsUnavailableWhenMissingOrWithoutAManager) {
  // The logger is a library of ours that offers no session manager.
  for (const char16_t* name : {u"no_such_companion.dll", u"ovlogger.dll"}) {
    SingleSignOnLibrary library(name);
    EXPECT_THROW(library.Manager(), SingleSignOnUnavailable) << std::string(name, name + 5);
  }
}

class SingleSignOn : public ::testing::Test {
 public:
  SingleSignOn()
      : folder_(std::filesystem::temp_directory_path() /
                ("sso-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    std::filesystem::create_directories(folder_);
  }
  ~SingleSignOn() override {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

 protected:
  // Names a file of the given lines as the companion's accepted keys.
  void AcceptKeys(const std::string& lines) {
    const std::filesystem::path file = folder_ / "keys.txt";
    std::ofstream(file, std::ios::binary) << lines;
    NameKeyFile(file.u16string());
  }
  void NameKeyFile(const std::u16string& path) {
    registry_.Set(platform::RegistryRoot::CurrentUser, sso::kSettingsKey, sso::kAcceptedKeysFileValue, path);
  }

  // Runs the work, which must fail with the companion's code; answers the text.
  static std::u16string ExpectFailure(const std::function<void()>& work, uint32_t code) {
    try {
      work();
    } catch (const SessionManagerException& failure) {
      EXPECT_EQ(failure.Code(), code);
      EXPECT_EQ(MapSessionManagerError(failure.Code()), DbErr_SessionManagerBase + code);
      return failure.Text();
    }
    ADD_FAILURE() << "no failure, expected code " << code;
    return {};
  }

  platform::testing::ScopedRegistry registry_;
  std::filesystem::path folder_;
  SingleSignOnLibrary library_;
};

TEST_F(SingleSignOn, AnAcceptedKeyEntersASessionThatEndsWhenLeftOrDestroyed) {
  AcceptKeys("# not a comment, only a line\nkey-one\r\n\nkey-two\n");
  SingleSignOnManager manager = library_.Manager();
  SingleSignOnSession session = manager.EnterSession(u"key-one", kEnglish);
  EXPECT_TRUE(session.IsEntered());
  session.Leave();
  EXPECT_FALSE(session.IsEntered());
  { const SingleSignOnSession ended = manager.EnterSession(u"key-two", kEnglish); }
  // The thread is free again: otherwise entering would fail with a session state error.
  SingleSignOnSession again = manager.EnterSession(u"key-one", kEnglish);
  again.Leave();
  EXPECT_EQ(&SingleSignOnLibrary::Process(), &SingleSignOnLibrary::Process());
  EXPECT_NO_THROW(SingleSignOnLibrary::Process().Manager());
}

TEST_F(SingleSignOn, RefusalsCarryTheCompanionsCodeAndText) {
  SingleSignOnManager manager = library_.Manager();
  const auto enter = [&](const std::u16string& key) {
    return [&manager, key] { manager.EnterSession(key, kEnglish); };
  };

  // Nothing is accepted until a file of keys is named.
  EXPECT_NE(ExpectFailure(enter(u"key-one"), sso::SessionError_NoKeyStore), u"");
  NameKeyFile((folder_ / "missing.txt").u16string());
  ExpectFailure(enter(u"key-one"), sso::SessionError_NoKeyStore);

  AcceptKeys("key-one\n");
  for (const std::u16string& key :
       {std::u16string(u"key-on"), std::u16string(u"KEY-ONE"), std::u16string(u""),
        std::u16string(u"key-one\0x", 9), std::u16string(u"# not a comment, only a line")}) {
    EXPECT_EQ(ExpectFailure(enter(key), sso::SessionError_UnknownKey),
              u"The single sign-on key is not accepted.");
  }

  // A thread runs in one session at a time, but another thread has its own.
  SingleSignOnSession outer = manager.EnterSession(u"key-one", kEnglish);
  ExpectFailure(enter(u"key-one"), sso::SessionError_WrongSessionState);
  std::thread([&] { manager.EnterSession(u"key-one", kEnglish).Leave(); }).join();
  outer.Leave();
}

// Codes the driver's own calls never provoke, straight through the companion's interface.
TEST_F(SingleSignOn, TheCompanionHonoursATokenOnceAndOnlyItsOwn) {
  AcceptKeys("key-one\n");
  const auto directory = GetModuleDirectory(platform::ThisModule());
  ASSERT_TRUE(directory.has_value());
  const platform::LoadedLibrary companion(*directory + std::u16string(kSingleSignOnLibraryName));
  auto* instance = companion.Symbol<sso::InstanceFunction>(sso::kInstanceEntryPoint);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance(sso::kInterfaceVersion + 1), nullptr);
  sso::SSOSessionManager& manager = *instance(sso::kInterfaceVersion);

  sso::SessionToken token{};
  ASSERT_EQ(manager.ObtainToken(u"key-one", 7, &token).failed, 0u);
  EXPECT_EQ(std::u16string(token.text).size(), sso::kTokenLength);
  sso::SessionToken forged = token;
  forged.text[0] = forged.text[0] == u'0' ? u'1' : u'0';
  EXPECT_EQ(manager.EnterSession(&forged).code, sso::SessionError_InvalidToken);
  ASSERT_EQ(manager.EnterSession(&token).failed, 0u);
  EXPECT_EQ(manager.LeaveSession(&forged).code, sso::SessionError_WrongSessionState);
  EXPECT_EQ(manager.LeaveSession(&token).failed, 0u);
  EXPECT_EQ(manager.EnterSession(&token).code, sso::SessionError_InvalidToken);
  EXPECT_EQ(manager.LeaveSession(&token).code, sso::SessionError_WrongSessionState);
  EXPECT_EQ(manager.ObtainToken(u"key-one", 7, nullptr).code, sso::SessionError_Internal);

  // A text is written only when it fits with its terminator.
  const uint32_t length = manager.DescribeError(sso::SessionError_Internal, kEnglish, nullptr, 0);
  std::u16string text(length, u'#');
  EXPECT_EQ(manager.DescribeError(sso::SessionError_Internal, kEnglish, text.data(), length), length);
  EXPECT_EQ(text, std::u16string(length, u'#'));
  EXPECT_EQ(DescribeSessionError(manager, sso::SessionError_Internal, kEnglish),
            u"The single sign-on library failed internally.");
}

}  // namespace
}  // namespace ovdb
