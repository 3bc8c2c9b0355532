#include "dbdll/odbc/exports/connection_identity.h"

#include <utility>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/src/credential_manager.h"
#include "src/string_table.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

[[noreturn]] void FailImpersonation(const DbErrorInfo* reason, std::u16string_view locale) {
  Trace(TraceLevel::Failure, u"DbLogonServer - User impersonation failed");
  IdentityFailure failure;
  DbErrorInfo* head = nullptr;
  failure.result =
      SetErrorInfo(DbErr_LogonFailed, Text::OsAuthenticationImpersonationFailed, locale, reason, &head);
  failure.errors.reset(head);
  throw failure;
}

class AccountIdentity final : public ConnectionIdentity {
 public:
  AccountIdentity(std::unique_ptr<CCredentialManager> manager, std::u16string_view locale)
      : manager_(std::move(manager)), locale_(locale) {}

  SQLRETURN Connect(CConnection& connection) override {
    if (ErrorChain refusal = manager_->SwitchSecurityContext()) FailImpersonation(refusal.get(), locale_);
    SQLRETURN result = SQL_ERROR;
    try {
      result = connection.Connect();
    } catch (...) {
      // A thread that keeps the account's identity must not go back to the host; a failed revert
      // takes the place of the connect's own failure.
      RevertOrThrow();
      throw;
    }
    RevertOrThrow();
    return result;
  }

 private:
  void RevertOrThrow() {
    if (ErrorChain refusal = manager_->RevertSecurityContext()) {
      throw IdentityFailure{DbErr_LogonFailed, std::move(refusal)};
    }
  }

  std::unique_ptr<CCredentialManager> manager_;
  std::u16string locale_;
};

class UnenterableAccountIdentity final : public ConnectionIdentity {
 public:
  UnenterableAccountIdentity(std::u16string_view account, std::u16string_view locale)
      : account_(account), locale_(locale) {}

  SQLRETURN Connect(CConnection& /*connection*/) override {
    const ErrorChain reason = CreateErrorInfo(
        DbErr_LogonFailed,
        TQLib201::FillPlaceholders(LoadResourceString(Text::AccountPasswordMissing, locale_), {account_}));
    FailImpersonation(reason.get(), locale_);
  }

 private:
  std::u16string account_;
  std::u16string locale_;
};

}  // namespace

std::unique_ptr<ConnectionIdentity> MakeUnenterableAccountIdentity(std::u16string_view account,
                                                                   std::u16string_view locale) {
  return std::make_unique<UnenterableAccountIdentity>(account, locale);
}

std::unique_ptr<ConnectionIdentity> MakeAccountIdentity(std::unique_ptr<CCredentialManager> manager,
                                                        std::u16string_view locale) {
  return std::make_unique<AccountIdentity>(std::move(manager), locale);
}

}  // namespace ovdb
