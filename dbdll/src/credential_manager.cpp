#include "dbdll/src/credential_manager.h"

#include <new>

#include "ovdb/codes.h"
#include "src/string_table.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

using TQLib201::FillPlaceholders;

std::u16string Decimal(uint32_t code) {
  return TQLib201::SWCharStringConv::ToString(uint64_t{code});
}

}  // namespace

CCredentialManager::CCredentialManager(std::u16string_view account, std::u16string_view password,
                                       std::u16string_view locale)
    : password_(password), locale_(locale), service_(platform::CurrentImpersonation()) {
  // A user principal name carries its domain inside and is logged on without one.
  if (account.find(u'@') != std::u16string_view::npos) {
    isUpn_ = true;
    user_ = account;
    return;
  }
  const size_t backslash = account.find(u'\\');
  if (backslash == std::u16string_view::npos) {
    user_ = account;
  } else {
    domain_ = account.substr(0, backslash);
    user_ = account.substr(backslash + 1);
  }
}

CCredentialManager::~CCredentialManager() {
  if (!switched_) return;
  try {
    (void)RevertSecurityContext();
  } catch (const std::bad_alloc&) {
    // Only the message of a failed revert needs memory; the revert itself was tried.
  }
}

ErrorChain CCredentialManager::SwitchSecurityContext() {
  if (switched_) {
    Trace(TraceLevel::Detail,
          u"CCredentialManager::SwitchSecurityContext() security context is already switched - skipping");
    return nullptr;
  }
  const std::optional<std::u16string_view> domain =
      isUpn_ ? std::nullopt : std::optional<std::u16string_view>(domain_);
  const platform::ImpersonationOutcome outcome = service_.Impersonate(user_, domain, password_);
  if (outcome.Succeeded()) {
    // Recorded before anything can fail, so that the destructor reverts whatever happens next.
    switched_ = true;
    if (IsTraceLevelEnabled(TraceLevel::Detail)) {
      Trace(
          TraceLevel::Detail,
          FillPlaceholders(u"CCredentialManager::SwitchSecurityContext() -- impersonation successful (user: "
                           u"%1, domain: %2)",
                           {user_, domain_}));
    }
    return nullptr;
  }
  const std::u16string code = Decimal(outcome.errorCode);
  if (outcome.failedStep == platform::ImpersonationStep::LogOn) {
    if (IsTraceLevelEnabled(TraceLevel::Failure)) {
      Trace(TraceLevel::Failure,
            FillPlaceholders(u"CCredentialManager::SwitchSecurityContext() -- LogonUser (user: %1, domain: "
                             u"%2) failed.  GetLastError returns %3",
                             {user_, domain_, code}));
    }
    return Failure(LoadResourceString(Text::LogonUserFailed, locale_), outcome.errorCode);
  }
  if (IsTraceLevelEnabled(TraceLevel::Failure)) {
    Trace(TraceLevel::Failure,
          FillPlaceholders(u"CCredentialManager::SwitchSecurityContext() -- Could not switch user "
                           u"credentials. ImpersonateLoggedOnUser failed. GetLastError returns: %1)",
                           {code}));
  }
  return Failure(LoadResourceString(Text::ImpersonationFailed, locale_), outcome.errorCode);
}

ErrorChain CCredentialManager::RevertSecurityContext() {
  if (!switched_) return nullptr;
  const uint32_t error = service_.Revert();
  if (error != 0) {
    if (IsTraceLevelEnabled(TraceLevel::Failure)) {
      Trace(TraceLevel::Failure,
            FillPlaceholders(u"CCredentialManager::RevertSecurityContext() failed. GetLastError returns: %1)",
                             {Decimal(error)}));
    }
    return Failure(LoadResourceString(Text::RevertToSelfFailed, locale_), error);
  }
  switched_ = false;
  Trace(TraceLevel::Detail,
        u"CCredentialManager::RevertSecurityContext() -- successful reverted user credentials");
  return nullptr;
}

ErrorChain CCredentialManager::Failure(std::u16string_view stepPattern, uint32_t errorCode) const {
  const std::u16string step =
      FillPlaceholders(stepPattern, {user_, domain_, Decimal(errorCode), service_.ErrorText(errorCode)});
  return CreateErrorInfo(
      DbErr_LogonFailed,
      FillPlaceholders(LoadResourceString(Text::SecurityContextSwitchFailed, locale_), {step}));
}

bool IsCurrentWindowsUser(std::u16string_view name) {
  try {
    const std::optional<std::u16string> current = platform::CurrentImpersonation().CurrentUserName();
    return current && TQLib201::EqualsNoCase(*current, name);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace ovdb
