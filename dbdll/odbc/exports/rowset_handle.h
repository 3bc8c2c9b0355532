// The handle the host holds for one executed statement: the rowset with its result set, the type
// mapping of its columns, and the locale in which its failures are told.
//
// Nothing locks a handle: the host uses one rowset handle and its bindings from one thread at a time.
#pragma once

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "dbdll/odbc/api/type_mapping.h"
#include "dbdll/odbc/exports/field_binding.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "ovdb/exports.h"
#include "src/string_ids.h"

// Declared opaque to the host in the exports header, hence outside the driver's namespace.
struct DbRowsetHandle {
 public:
  explicit DbRowsetHandle(std::u16string locale) : locale_(std::move(locale)) {}
  DbRowsetHandle(const DbRowsetHandle&) = delete;
  DbRowsetHandle& operator=(const DbRowsetHandle&) = delete;
  // Closes the cursor and frees the statement; the rowset traces and drops a failure to do so. The
  // bindings that gave a column the host's buffer are cut loose from the handle.
  virtual ~DbRowsetHandle();

  // Null until the statement has been allocated, and once the logon it ran on has ended: the logoff
  // closes the statement, and the host may still hold the handle to close it.
  ovdb::CRowset* Rowset() const { return rowset_ && rowset_->HasStatement() ? rowset_.get() : nullptr; }
  void SetRowset(std::unique_ptr<ovdb::CRowset> rowset) { rowset_ = std::move(rowset); }

  const ovdb::OVConvertor& Convertor() const { return convertor_; }

  // Keeps every binding that the handle issued, so that a record read can tell one of its live
  // bindings from an address the host freed or took from elsewhere without reading through it. A
  // binding forgotten makes the rowset's record plan be made again.
  void AddIssuedBinding(ovdb::HostFieldBinding& binding);
  void ForgetIssuedBinding(ovdb::HostFieldBinding& binding) noexcept;
  bool IsIssuedBinding(const DbFieldBinding* binding) const {
    // Compared as an address only: the record behind it may be gone.
    return issued_.contains(reinterpret_cast<const ovdb::HostFieldBinding*>(binding));
  }

  // Keeps the binding, which gives its column the host's buffer, until the host releases it.
  void AddHostBinding(ovdb::HostFieldBinding& binding);
  // Forgets the binding. Its column lets go of the host's buffer, so that later records are not
  // written there, unless another binding of the host's still has the column in that buffer.
  void ReleaseHostBinding(ovdb::HostFieldBinding& binding) noexcept;
  // Some binding gave a column the host's buffer.
  bool HasHostBindings() const { return !hostBindings_.empty(); }
  const std::u16string& GetLocale() const { return locale_; }

 private:
  std::unique_ptr<ovdb::CRowset> rowset_;
  ovdb::OVConvertor convertor_;
  std::u16string locale_;
  std::vector<ovdb::HostFieldBinding*> hostBindings_;
  std::unordered_set<const ovdb::HostFieldBinding*> issued_;
};

namespace ovdb {

// Refuses a call on the handle: answers the code, with the reason told in the handle's locale as the
// host's chain (errors may be null; a chain it held is released).
DbResult Refuse(const DbRowsetHandle& handle, DbResult code, Text reason, DbErrorInfo** errors) noexcept;

}  // namespace ovdb
