#include "dbdll/odbc/exports/server_handle.h"

#include <new>
#include <utility>

#include "dbdll/odbc/api/odbc_error.h"

DbServerHandle::~DbServerHandle() {
  for (std::unique_ptr<ovdb::CConnection>& connection : connections_) connection.reset();
}

void DbServerHandle::SetPrimaryConnection(std::unique_ptr<ovdb::CConnection> connection,
                                          std::unique_ptr<ovdb::ConnectionIdentity> identity) {
  if (connections_.empty()) {
    connections_.push_back(std::move(connection));
  } else {
    connections_.front() = std::move(connection);
  }
  identity_ = std::move(identity);
  if (connections_.front()) connections_.front()->locale = locale_;
}

ovdb::CConnection* DbServerHandle::PrimaryConnection() const {
  return connections_.empty() ? nullptr : connections_.front().get();
}

ovdb::CConnection& DbServerHandle::AddConnection(std::unique_ptr<ovdb::CConnection> connection) {
  connections_.push_back(std::move(connection));
  return *connections_.back();
}

void DbServerHandle::SetLocale(std::u16string_view locale) {
  locale_ = locale;
  if (ovdb::CConnection* primary = PrimaryConnection()) primary->locale = locale_;
}

namespace ovdb {
namespace {

bool SharesOneConnection(CConnection& primary) {
  // The host's own handle came without a connection string, so there is nothing to clone.
  if (primary.isCallerHandle) return true;
  return primary.magicWand && primary.magicWand->SupportsMultipleActiveStatements();
}

CConnection* FindIdleConnection(const DbServerHandle& handle) {
  for (std::size_t i = 0; i < handle.ConnectionCount(); ++i) {
    CConnection* connection = handle.Connection(i);
    if (connection && !connection->busy) return connection;
  }
  return nullptr;
}

// The clone's failure as the host is told of it: a failed logon, with the driver's reasons.
AvailableConnection CloneFailure(const DbServerHandle& handle, const CErrorList& errors) {
  AvailableConnection failure;
  DbErrorInfo* head = nullptr;
  const CErrorList& reasons = errors.errors.empty() ? MakeInternalError(Text::NoMessageFromServer) : errors;
  failure.result = ErrorsToHostErrorChain(&head, DbErr_LogonFailed, reasons, handle.GetLocale());
  failure.errors.reset(head);
  return failure;
}

// Opens a clone of the primary connection the way the primary was opened: with SQLConnect only
// where the primary's SQLConnect succeeded, since some drivers take only one of the two connects.
AvailableConnection OpenClone(DbServerHandle& handle, const CConnection& primary) {
  auto clone = std::make_unique<CConnection>();
  clone->locale = handle.GetLocale();
  clone->useDsnProperties = primary.connectedWithSqlConnect;
  clone->Initialize(primary.GetConnectionString());
  ConnectionIdentity* identity = handle.Identity();
  const SQLRETURN result = identity ? identity->Connect(*clone) : clone->Connect();
  if (!SQL_SUCCEEDED(result)) return CloneFailure(handle, clone->GetLastErrors());
  clone->SetImpersonated(primary.impersonated != 0);
  return {DbErr_NoError, &handle.AddConnection(std::move(clone)), nullptr};
}

}  // namespace

AvailableConnection GetAvailableConnection(DbServerHandle& handle) {
  CConnection* primary = handle.PrimaryConnection();
  if (!primary) return {DbErr_Unexpected, nullptr, nullptr};
  if (SharesOneConnection(*primary)) return {DbErr_NoError, primary, nullptr};
  if (CConnection* idle = FindIdleConnection(handle)) return {DbErr_NoError, idle, nullptr};
  try {
    return OpenClone(handle, *primary);
  } catch (const std::bad_alloc&) {
    return {DbErr_OutOfMemory, nullptr, nullptr};
  } catch (const CErrorList& errors) {
    try {
      return CloneFailure(handle, errors);
    } catch (const std::bad_alloc&) {
      return {DbErr_OutOfMemory, nullptr, nullptr};
    }
  } catch (IdentityFailure& failure) {
    // The statement's export answers a failed logon whatever the identity's own code; its chain
    // tells why.
    return {DbErr_LogonFailed, nullptr, std::move(failure.errors)};
  }
}

DbResult AnswerWithoutConnection(AvailableConnection& available, DbErrorInfo** errors) noexcept {
  if (errors && available.errors) {
    const ErrorChain former(*errors);
    *errors = available.errors.release();
  }
  return available.result;
}

}  // namespace ovdb
