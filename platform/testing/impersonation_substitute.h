// Test support only: a stand-in for the system's impersonation service. It knows one account and
// its password, remembers whether the thread runs as that account, and fails a step on demand with
// the error code a test gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/impersonation.h"

namespace ovdb::platform::testing {

class SubstituteImpersonation final : public ImpersonationService {
 public:
  // Windows' ERROR_LOGON_FAILURE, answered for an unknown account or a wrong password.
  static constexpr uint32_t kLogonFailure = 1326;

  std::u16string processUser = u"service";
  // The account that logs on; a domain of nothing stands for a user principal name.
  std::u16string user = u"alice";
  std::optional<std::u16string> domain = u"SALES";
  std::u16string password = u"s3cret";
  // Non-zero: that step fails with the code.
  uint32_t impersonateError = 0;
  uint32_t revertError = 0;

  // Set while the thread runs as the account.
  bool impersonating = false;
  int logOnAttempts = 0;

  ImpersonationOutcome Impersonate(std::u16string_view givenUser,
                                   std::optional<std::u16string_view> givenDomain,
                                   std::u16string_view givenPassword) override {
    ++logOnAttempts;
    const bool sameDomain =
        givenDomain.has_value() == domain.has_value() && (!domain || *givenDomain == *domain);
    if (givenUser != user || !sameDomain || givenPassword != password) {
      return {ImpersonationStep::LogOn, kLogonFailure};
    }
    if (impersonateError != 0) return {ImpersonationStep::Impersonate, impersonateError};
    impersonating = true;
    return {};
  }

  uint32_t Revert() override {
    if (revertError != 0) return revertError;
    impersonating = false;
    return 0;
  }

  std::optional<std::u16string> CurrentUserName() override { return impersonating ? user : processUser; }

  std::u16string ErrorText(uint32_t code) override {
    return code == kLogonFailure ? u"The user name or password is incorrect." : u"Substitute error";
  }
};

}  // namespace ovdb::platform::testing
