// The identity under which a logon opens its connections. A logon may run its connect as another
// operating-system account or inside a single-sign-on session; the clones that a server handle
// opens later for further statements must see the database as the same user, never as the service
// that runs the host.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/src/error_chain.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"

namespace ovdb {

class CConnection;
class CCredentialManager;

// The identity could not be entered or left: what the host is told. The chain may be null.
struct IdentityFailure {
  DbResult result = DbErr_LogonFailed;
  ErrorChain errors;
};

class ConnectionIdentity {
 public:
  ConnectionIdentity() = default;
  ConnectionIdentity(const ConnectionIdentity&) = delete;
  ConnectionIdentity& operator=(const ConnectionIdentity&) = delete;
  virtual ~ConnectionIdentity() = default;

  // Connects the initialised connection under the identity, without prompting, and answers the
  // connect's result; the calling thread is itself again afterwards. Throws IdentityFailure when
  // the identity cannot be entered or left, and passes on what the connect throws.
  virtual SQLRETURN Connect(CConnection& connection) = 0;
};

// Runs the connect as another account, switching the calling thread for its duration.
std::unique_ptr<ConnectionIdentity> MakeAccountIdentity(std::unique_ptr<CCredentialManager> manager,
                                                        std::u16string_view locale);

// Stands for an account that the logon names but cannot enter, since no password for it was given:
// the connect fails with a chain that says so, rather than run as the process's own account.
std::unique_ptr<ConnectionIdentity> MakeUnenterableAccountIdentity(std::u16string_view account,
                                                                   std::u16string_view locale);

// Runs the connect inside a single-sign-on session for the key, which the companion library turns
// into the user's credentials. Loads the companion on first use; throws IdentityFailure when it
// cannot be had (DbErr_Unexpected, without a chain, when it is not installed).
std::unique_ptr<ConnectionIdentity> MakeSessionIdentity(std::u16string_view key, std::u16string_view locale);

}  // namespace ovdb
