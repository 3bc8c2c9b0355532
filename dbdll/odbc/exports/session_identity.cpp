#include <exception>
#include <optional>
#include <utility>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/exports/connection_identity.h"
#include "dbdll/src/single_sign_on.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

[[noreturn]] void ThrowIdentityFailure(const std::exception_ptr& exception) {
  SingleSignOnFailure failure = SingleSignOnFailureOf(exception);
  throw IdentityFailure{failure.result, std::move(failure.errors)};
}

// The key stays in memory for the life of the server handle, so that every clone enters a session
// of the same user.
class SessionIdentity final : public ConnectionIdentity {
 public:
  SessionIdentity(SingleSignOnManager manager, std::u16string_view key, std::u16string_view locale)
      : manager_(manager), key_(key), lcid_(TQLib201::SLocale::Rfc1766ToLcid(locale)) {}

  SQLRETURN Connect(CConnection& connection) override {
    std::optional<SingleSignOnSession> session;
    try {
      session.emplace(manager_.EnterSession(key_, lcid_));
    } catch (const SessionManagerException&) {
      ThrowIdentityFailure(std::current_exception());
    }
    const SQLRETURN result = connection.Connect();
    try {
      session->Leave();
    } catch (const SessionManagerException&) {
      ThrowIdentityFailure(std::current_exception());
    }
    return result;
  }

 private:
  SingleSignOnManager manager_;
  std::u16string key_;
  uint32_t lcid_;
};

}  // namespace

std::unique_ptr<ConnectionIdentity> MakeSessionIdentity(std::u16string_view key, std::u16string_view locale) {
  try {
    return std::make_unique<SessionIdentity>(SingleSignOnLibrary::Process().Manager(), key, locale);
  } catch (const SingleSignOnUnavailable&) {
    ThrowIdentityFailure(std::current_exception());
  }
}

}  // namespace ovdb
