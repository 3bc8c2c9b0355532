#include "dbdll/odbc/exports/rowset_handle.h"

#include <algorithm>

#include "dbdll/src/error_chain.h"

DbRowsetHandle::~DbRowsetHandle() {
  for (ovdb::HostFieldBinding* binding : hostBindings_) binding->rowset = nullptr;
  for (const ovdb::HostFieldBinding* binding : issued_)
    const_cast<ovdb::HostFieldBinding*>(binding)->issuer = nullptr;
}

void DbRowsetHandle::AddIssuedBinding(ovdb::HostFieldBinding& binding) {
  issued_.insert(&binding);
  binding.issuer = this;
}

void DbRowsetHandle::ForgetIssuedBinding(ovdb::HostFieldBinding& binding) noexcept {
  issued_.erase(&binding);
  binding.issuer = nullptr;
  // The plan holds the binding's address, which a new binding may be given.
  if (rowset_) rowset_->recordPlan.made = false;
}

void DbRowsetHandle::AddHostBinding(ovdb::HostFieldBinding& binding) {
  hostBindings_.push_back(&binding);
  binding.rowset = this;
}

void DbRowsetHandle::ReleaseHostBinding(ovdb::HostFieldBinding& binding) noexcept {
  std::erase(hostBindings_, &binding);
  binding.rowset = nullptr;
  ovdb::CRowset* rowset = Rowset();
  if (!rowset) return;
  const auto index = static_cast<int16_t>(binding.record.columnIndex);
  const ovdb::CColumn* column = rowset->GetColumn(index);
  // The column was bound again since, to another buffer.
  if (!column || !column->boundToHost || column->hostBuffer != binding.hostBuffer) return;
  const bool stillUsed = std::any_of(hostBindings_.begin(), hostBindings_.end(), [&](const auto* other) {
    return other->record.columnIndex == binding.record.columnIndex && other->hostBuffer == binding.hostBuffer;
  });
  if (!stillUsed) rowset->ReleaseHostBuffer(index);
}

namespace ovdb {

DbResult Refuse(const DbRowsetHandle& handle, DbResult code, Text reason, DbErrorInfo** errors) noexcept {
  return SetErrorInfo(code, reason, handle.GetLocale(), nullptr, errors);
}

}  // namespace ovdb
