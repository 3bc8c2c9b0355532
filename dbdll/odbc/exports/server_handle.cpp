#include "dbdll/odbc/exports/server_handle.h"

#include <new>
#include <utility>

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

// Null when the clone does not connect.
std::unique_ptr<CConnection> OpenClone(const DbServerHandle& handle, const CConnection& primary) {
  auto clone = std::make_unique<CConnection>();
  clone->locale = handle.GetLocale();
  clone->Initialize(primary.GetConnectionString());
  ConnectionIdentity* identity = handle.Identity();
  const SQLRETURN result = identity ? identity->Connect(*clone) : clone->Connect();
  if (!SQL_SUCCEEDED(result)) return nullptr;
  clone->SetImpersonated(primary.impersonated != 0);
  return clone;
}

}  // namespace

AvailableConnection GetAvailableConnection(DbServerHandle& handle) {
  CConnection* primary = handle.PrimaryConnection();
  if (!primary) return {DbErr_Unexpected, nullptr};
  if (SharesOneConnection(*primary)) return {DbErr_NoError, primary};
  if (CConnection* idle = FindIdleConnection(handle)) return {DbErr_NoError, idle};
  try {
    std::unique_ptr<CConnection> clone = OpenClone(handle, *primary);
    if (!clone) return {DbErr_LogonFailed, nullptr};
    return {DbErr_NoError, &handle.AddConnection(std::move(clone))};
  } catch (const std::bad_alloc&) {
    return {DbErr_OutOfMemory, nullptr};
  } catch (const CErrorList&) {
    return {DbErr_LogonFailed, nullptr};
  } catch (const IdentityFailure&) {
    return {DbErr_LogonFailed, nullptr};
  }
}

}  // namespace ovdb
