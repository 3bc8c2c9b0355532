// Opening a connection as another operating-system account: a database that trusts the system's
// identity (SQL Server's integrated security, for one) then sees the user that the host named, not
// the service that runs the host.
#pragma once

#include <string>
#include <string_view>

#include "dbdll/src/error_chain.h"
#include "platform/impersonation.h"

namespace ovdb {

// Enters one account on the calling thread for the duration of a connect and leaves it again. Made,
// switched, reverted and destroyed on the thread that connects; the password is never traced.
class CCredentialManager {
 public:
  // The account is "DOMAIN\user", a user principal name "user@domain", or a bare user name.
  CCredentialManager(std::u16string_view account, std::u16string_view password, std::u16string_view locale);
  CCredentialManager(const CCredentialManager&) = delete;
  CCredentialManager& operator=(const CCredentialManager&) = delete;
  // Reverts a thread that still runs as the account.
  virtual ~CCredentialManager();

  // Null when the thread now runs as the account, or already did. Otherwise the thread runs as
  // itself and the chain, one node of DbErr_LogonFailed, says which step failed and why.
  [[nodiscard]] ErrorChain SwitchSecurityContext();

  // Null when the thread runs as itself again. Otherwise the thread still runs as the account, the
  // chain (one node of DbErr_LogonFailed) says why, and the logon must fail rather than hand the
  // host a thread with another identity; the destructor tries once more.
  [[nodiscard]] ErrorChain RevertSecurityContext();

  bool IsSwitched() const { return switched_; }
  const std::u16string& User() const { return user_; }
  const std::u16string& Domain() const { return domain_; }
  bool IsUpn() const { return isUpn_; }

 private:
  // Text 61 around the step's own pattern, filled with the account, the code and its description.
  ErrorChain Failure(std::u16string_view stepPattern, uint32_t errorCode) const;

  std::u16string domain_;
  std::u16string user_;
  std::u16string password_;
  std::u16string locale_;
  bool switched_ = false;
  bool isUpn_ = false;
  platform::ImpersonationService& service_;
};

// Whether the calling thread runs as the account of that name (bare, without domain), without
// regard to case. False when the thread's account cannot be had.
bool IsCurrentWindowsUser(std::u16string_view name);

}  // namespace ovdb
