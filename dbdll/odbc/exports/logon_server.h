// A logon: the host's logon properties become an open connection in a new server handle, together
// with the completed logon that the host stores and shows again later. The logon may adopt a
// connection handle that the host holds already, run its connect inside a single-sign-on session,
// or run it as another operating-system account.
#pragma once

#include <memory>
#include <string_view>

#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/error_chain.h"
#include "dbdll/src/host_records.h"
#include "ovdb/records.h"

namespace ovdb {

using DbLogonInfoPtr = HostRecordPtr<DbLogonInfo>;

struct LogonOutcome {
  DbResult result = DbErr_Unexpected;
  // Set only when the result is DbErr_NoError.
  std::unique_ptr<DbServerHandle> server;
  // The logon as the driver understood it; handed to the host also after most failures.
  DbLogonInfoPtr completed;
  ErrorChain errors;
};

// Never leaves a connection behind when it fails. Throws only what fails before the completed logon
// exists: std::bad_alloc, or UnboundedPropertyTree for properties that cannot be copied.
LogonOutcome LogonServer(const DbLogonInfo& logon, std::u16string_view locale);

}  // namespace ovdb
