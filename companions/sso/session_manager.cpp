// The single-sign-on companion: issues a session token for an accepted key and lets a thread run
// in that session around a connect. Which keys it accepts is configured outside (see
// kAcceptedKeysFileValue); it holds none of its own.
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "companions/sso/sso_session_manager.h"
#include "platform/registry.h"
#include "platform/utf.h"

namespace ZumlibsecurityLite103 {
namespace {

using ovdb::platform::RegistryRoot;

constexpr SessionResult kSucceeded{0, 0};

constexpr SessionResult Failed(SessionErrorCode code) {
  return {1, code};
}

// The companion's messages are English in every language.
std::u16string_view ErrorText(uint32_t code) {
  switch (code) {
    case SessionError_NoKeyStore:
      return u"Single sign-on is not configured: no file of accepted keys is set, or it cannot be read.";
    case SessionError_UnknownKey:
      return u"The single sign-on key is not accepted.";
    case SessionError_InvalidToken:
      return u"The single sign-on token is not valid.";
    case SessionError_WrongSessionState:
      return u"The thread is not in the single sign-on session state that the request needs.";
    case SessionError_Internal:
      return u"The single sign-on library failed internally.";
    default:
      return u"Unknown single sign-on error.";
  }
}

std::optional<std::u16string> AcceptedKeysFile() {
  for (const RegistryRoot root : {RegistryRoot::CurrentUser, RegistryRoot::LocalMachine}) {
    const auto value = ovdb::platform::ReadRegistryValue(root, kSettingsKey, kAcceptedKeysFileValue);
    if (!value) continue;
    if (const auto* text = std::get_if<std::u16string>(&*value); text && !text->empty()) return *text;
  }
  return std::nullopt;
}

// Lines of the file, without a closing carriage return; blank lines are no keys.
std::optional<bool> FileAcceptsKey(const std::u16string& file, std::u16string_view key) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  if (!in) return std::nullopt;
  const std::string wanted = ovdb::platform::Utf16ToUtf8(key);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line == wanted) return true;
  }
  if (in.bad()) return std::nullopt;
  return false;
}

class SessionManager final : public SSOSessionManager {
 public:
  SessionResult ObtainToken(const char16_t* key, uint32_t keyLength, SessionToken* token) noexcept override {
    if (!token || (!key && keyLength > 0)) return Failed(SessionError_Internal);
    token->text[0] = u'\0';
    try {
      const std::u16string_view given(key ? key : u"", keyLength);
      const std::optional<std::u16string> file = AcceptedKeysFile();
      if (!file) return Failed(SessionError_NoKeyStore);
      const std::optional<bool> accepted = FileAcceptsKey(*file, given);
      if (!accepted) return Failed(SessionError_NoKeyStore);
      if (given.empty() || !*accepted) return Failed(SessionError_UnknownKey);
      const std::u16string issued = NewToken();
      const std::lock_guard lock(mutex_);
      issued_.insert(issued);
      issued.copy(token->text, kTokenLength);
      token->text[kTokenLength] = u'\0';
      return kSucceeded;
    } catch (...) {
      return Failed(SessionError_Internal);
    }
  }

  SessionResult EnterSession(const SessionToken* token) noexcept override {
    const std::optional<std::u16string_view> text = TokenText(token);
    if (!text) return Failed(SessionError_InvalidToken);
    try {
      const std::lock_guard lock(mutex_);
      const auto found = issued_.find(std::u16string(*text));
      if (found == issued_.end()) return Failed(SessionError_InvalidToken);
      // A token is good for one session, whether or not it could be entered.
      issued_.erase(found);
      if (threadSession_.text[0] != u'\0') return Failed(SessionError_WrongSessionState);
      threadSession_ = *token;
      return kSucceeded;
    } catch (...) {
      return Failed(SessionError_Internal);
    }
  }

  SessionResult LeaveSession(const SessionToken* token) noexcept override {
    const std::optional<std::u16string_view> text = TokenText(token);
    if (!text) return Failed(SessionError_InvalidToken);
    if (threadSession_.text[0] == u'\0' || *text != threadSession_.text) {
      return Failed(SessionError_WrongSessionState);
    }
    threadSession_.text[0] = u'\0';
    return kSucceeded;
  }

  uint32_t DescribeError(uint32_t code, uint32_t, char16_t* buffer, uint32_t capacity) noexcept override {
    const std::u16string_view text = ErrorText(code);
    const auto length = static_cast<uint32_t>(text.size());
    if (buffer && capacity > length) {
      text.copy(buffer, length);
      buffer[length] = u'\0';
    }
    return length;
  }

 private:
  // A token is whole: exactly its digits, then the terminator.
  static std::optional<std::u16string_view> TokenText(const SessionToken* token) {
    if (!token) return std::nullopt;
    const std::u16string_view text(token->text, kTokenLength);
    if (token->text[kTokenLength] != u'\0' || text.find(u'\0') != std::u16string_view::npos)
      return std::nullopt;
    return text;
  }

  static std::u16string NewToken() {
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::random_device source;
    std::u16string token;
    token.reserve(kTokenLength);
    while (token.size() < kTokenLength) {
      uint32_t bits = source();
      for (int i = 0; i < 8 && token.size() < kTokenLength; ++i, bits >>= 4)
        token.push_back(kDigits[bits & 0xF]);
    }
    return token;
  }

  std::mutex mutex_;
  std::set<std::u16string> issued_;
  // Sessions belong to threads; a thread runs in at most one.
  static thread_local SessionToken threadSession_;
};

thread_local SessionToken SessionManager::threadSession_{};

}  // namespace
}  // namespace ZumlibsecurityLite103

// The only export (see sso.def and sso.map).
extern "C" ZumlibsecurityLite103::SSOSessionManager* ZumlibsecurityLite103_SSOSessionManager_instance(
    uint32_t interfaceVersion) {
  if (interfaceVersion != ZumlibsecurityLite103::kInterfaceVersion) return nullptr;
  static ZumlibsecurityLite103::SessionManager manager;
  return &manager;
}
