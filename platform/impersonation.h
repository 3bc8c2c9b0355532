// Running the calling thread as another operating-system account. The driver reaches the service
// through CurrentImpersonation(), which a test can point at a substitute: Wine accepts any password,
// and Linux refuses every account, so the refusals and successes of a logon are only seen that way.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The step at which entering an account failed.
enum class ImpersonationStep {
  None,         // the thread runs as the account
  LogOn,        // the account could not be logged on
  Impersonate,  // the account was logged on, but the thread could not take its identity
};

struct ImpersonationOutcome {
  ImpersonationStep failedStep = ImpersonationStep::None;
  uint32_t errorCode = 0;  // the system's error code of the failed step

  bool Succeeded() const { return failedStep == ImpersonationStep::None; }
};

class ImpersonationService {
 public:
  virtual ~ImpersonationService() = default;

  // Logs the account on with its password and lets the calling thread run as it. A user principal
  // name (user@domain) comes without a domain.
  virtual ImpersonationOutcome Impersonate(std::u16string_view user,
                                           std::optional<std::u16string_view> domain,
                                           std::u16string_view password) = 0;
  // Gives the calling thread its own identity back. Answers 0, or the system's error code.
  virtual uint32_t Revert() = 0;
  // The bare account name (without domain) that the calling thread runs as; nothing when it cannot
  // be had.
  virtual std::optional<std::u16string> CurrentUserName() = 0;
  // The system's description of an error code of this service.
  virtual std::u16string ErrorText(uint32_t code) = 0;
};

// The system's own service: the real calls on Windows; on Linux every logon is refused.
ImpersonationService& SystemImpersonation();

// The service in use; the system's unless a test has put a substitute in its place.
ImpersonationService& CurrentImpersonation();

// Test support: puts a substitute in place of the system's service while it lives. One at a time,
// set up before the code under test runs.
class ScopedImpersonationService {
 public:
  explicit ScopedImpersonationService(ImpersonationService& substitute);
  ScopedImpersonationService(const ScopedImpersonationService&) = delete;
  ScopedImpersonationService& operator=(const ScopedImpersonationService&) = delete;
  ~ScopedImpersonationService();

 private:
  ImpersonationService* former_;
};

}  // namespace ovdb::platform
