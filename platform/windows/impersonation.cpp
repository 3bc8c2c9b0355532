#include "platform/impersonation.h"

#include <windows.h>

#include <string>

#include "platform/process.h"

namespace ovdb::platform {
namespace {

// GetUserNameW's first buffer; a longer name is asked for once more with the size it reports.
constexpr DWORD kUserNameBuffer = 1024;

const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Owns the token of a logged-on account.
class Token {
 public:
  Token() = default;
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;
  ~Token() {
    if (handle_) CloseHandle(handle_);
  }

  HANDLE* Address() { return &handle_; }
  HANDLE Get() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

class WindowsImpersonation final : public ImpersonationService {
 public:
  ImpersonationOutcome Impersonate(std::u16string_view user, std::optional<std::u16string_view> domain,
                                   std::u16string_view password) override {
    const std::u16string userText(user);
    const std::u16string domainText(domain.value_or(std::u16string_view()));
    const std::u16string passwordText(password);
    Token token;
    // A cleartext network logon gives a token that the driver of a database server can pass on.
    if (!LogonUserW(Wide(userText), domain ? Wide(domainText) : nullptr, Wide(passwordText),
                    LOGON32_LOGON_NETWORK_CLEARTEXT, LOGON32_PROVIDER_DEFAULT, token.Address()) ||
        !token.Get()) {
      return {ImpersonationStep::LogOn, GetLastError()};
    }
    if (!ImpersonateLoggedOnUser(token.Get())) return {ImpersonationStep::Impersonate, GetLastError()};
    return {};
  }

  uint32_t Revert() override { return RevertToSelf() ? 0 : GetLastError(); }

  std::optional<std::u16string> CurrentUserName() override {
    std::u16string name(kUserNameBuffer, u'\0');
    DWORD size = kUserNameBuffer;
    if (!GetUserNameW(reinterpret_cast<wchar_t*>(name.data()), &size)) {
      if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::nullopt;
      name.assign(size, u'\0');
      if (!GetUserNameW(reinterpret_cast<wchar_t*>(name.data()), &size)) return std::nullopt;
    }
    // The size counts the terminator.
    name.resize(size > 0 ? size - 1 : 0);
    return name;
  }

  std::u16string ErrorText(uint32_t code) override { return SystemErrorText(code); }
};

}  // namespace

ImpersonationService& SystemImpersonation() {
  static WindowsImpersonation service;
  return service;
}

}  // namespace ovdb::platform
