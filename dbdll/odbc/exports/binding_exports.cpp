// Describing a result's columns and binding them for reading.
#include <memory>
#include <optional>
#include <string_view>

#include "dbdll/odbc/exports/field_info.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/result_array.h"
#include "dbdll/odbc/exports/rowset_handle.h"
#include "ovdb/exports.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The index of the column that the request names, among count columns; nothing when none has that
// number, or that name (compared without regard to case) that often.
std::optional<int16_t> FindRequestedColumn(const CRowset& rowset, int16_t count,
                                           const DbFieldBindingRequest& request) {
  if (request.lookupKind == DbLookupKind_ByNumber) {
    if (request.columnNumber < 1 || request.columnNumber > static_cast<uint32_t>(count)) return std::nullopt;
    return static_cast<int16_t>(request.columnNumber - 1);
  }
  if (!request.columnName) return std::nullopt;
  const std::u16string_view name = request.columnName;
  uint32_t seen = 0;
  for (int16_t index = 0; index < count; ++index) {
    if (!TQLib201::EqualsNoCase(rowset.ColumnAt(index).name, name)) continue;
    if (seen++ == request.occurrence) return index;
  }
  return std::nullopt;
}

// The binding is made before anything else, so that the host holds one whatever the answer.
template <typename Bind>
DbResult BindRequestedColumn(DbRowsetHandle* handle, const DbFieldBindingRequest* request,
                             DbFieldBinding** binding, DbErrorInfo** errors, Bind&& bind) {
  if (!binding) return DbErr_InvalidArgument;
  *binding = nullptr;
  if (!handle || !request) return DbErr_InvalidArgument;
  CRowset* const found = handle->Rowset();
  if (!found) return Refuse(*handle, DbErr_InvalidArgument, Text::RowsetClosed, errors);
  CRowset& rowset = *found;
  return Guarded(DbErr_DatabaseFailure, handle->GetLocale(), errors, [&]() -> DbResult {
    auto* made = new HostFieldBinding;
    *binding = &made->record;
    handle->AddIssuedBinding(*made);
    const std::optional<int16_t> index = FindRequestedColumn(rowset, rowset.DescribeColumns(), *request);
    if (!index) return Refuse(*handle, DbErr_FieldNotFound, Text::ColumnNotInResult, errors);
    (*binding)->columnIndex = static_cast<uint32_t>(*index);
    // A column that may not be bound beside the result's long columns is read at each record.
    if (!rowset.CanBindColumn(*index)) return DbErr_NoError;
    bind(rowset, *index, *made);
    (*binding)->bound = 1;
    return DbErr_NoError;
  });
}

}  // namespace
}  // namespace ovdb

DbResult DbFetchRowsetFields(DbRowsetHandle* handle, uint32_t* count, DbFieldInfo*** fields,
                             DbErrorInfo** errors) {
  if (!handle || !count || !fields) return DbErr_InvalidArgument;
  ovdb::CRowset* const found = handle->Rowset();
  if (!found) return ovdb::Refuse(*handle, DbErr_InvalidArgument, ovdb::Text::RowsetClosed, errors);
  ovdb::CRowset& rowset = *found;
  if (!rowset.dialect) return DbErr_Unexpected;
  return ovdb::Guarded(DbErr_DatabaseFailure, handle->GetLocale(), errors, [&] {
    const int16_t described = rowset.DescribeColumns();
    ovdb::ResultArray<DbFieldInfo> records(static_cast<uint32_t>(described));
    for (int16_t index = 0; index < described; ++index)
      ovdb::FillFieldInfo(records[static_cast<uint32_t>(index)], rowset.ColumnAt(index), *rowset.dialect,
                          handle->Convertor());
    *count = records.size();
    *fields = records.Release();
  });
}

DbResult DbFreeFieldList(uint32_t count, DbFieldInfo** fields) {
  ovdb::FreeResultArray(fields, count);
  return DbErr_NoError;
}

DbResult DbBindToFieldEx(DbRowsetHandle* handle, const DbFieldBindingRequest* request, uint16_t* bound,
                         DbFieldBinding** binding, DbErrorInfo** errors) {
  if (!bound) {
    // The host frees whatever the binding argument holds, so it is never left as it came.
    if (binding) *binding = nullptr;
    return DbErr_InvalidArgument;
  }
  // A column that is not bound, beside a long one or not found, says so: a host that found its
  // earlier value here would take the column for bound and never read it.
  *bound = 0;
  return ovdb::BindRequestedColumn(handle, request, binding, errors,
                                   [&](ovdb::CRowset& rowset, int16_t index, ovdb::HostFieldBinding& made) {
                                     // A column delivers into one buffer of the host's. Bound anew
                                     // without one, it stays there and this binding reads it by value;
                                     // bound to another, it lets go of the one before, whose bindings
                                     // then read it by value.
                                     const ovdb::CColumn& column = rowset.ColumnAt(index);
                                     if (!request->hostBuffer) {
                                       if (!column.boundToHost)
                                         *bound = rowset.BindColumnToField(index, *request) ? 1 : 0;
                                       return;
                                     }
                                     if (column.boundToHost && column.hostBuffer != request->hostBuffer)
                                       rowset.ReleaseHostBuffer(index);
                                     // Kept before the column has the buffer, so that keeping it cannot fail
                                     // afterwards.
                                     made.hostBuffer = request->hostBuffer;
                                     handle->AddHostBinding(made);
                                     *bound = rowset.BindColumnToField(index, *request) ? 1 : 0;
                                     if (*bound == 0) handle->ReleaseHostBinding(made);
                                   });
}

DbResult DbBindToField(DbRowsetHandle* handle, const DbFieldBindingRequest* request, DbFieldBinding** binding,
                       DbErrorInfo** errors) {
  return ovdb::BindRequestedColumn(handle, request, binding, errors,
                                   [](ovdb::CRowset& rowset, int16_t index, ovdb::HostFieldBinding&) {
                                     // A column in a buffer of the host's stays there, and this binding
                                     // reads it by value.
                                     if (!rowset.ColumnAt(index).boundToHost) rowset.BindColumn(index);
                                   });
}

DbResult DbFreeFieldBinding(DbFieldBinding* binding) {
  if (!binding) return DbErr_NoError;
  ovdb::HostFieldBinding& kept = ovdb::HostBindingOf(*binding);
  if (kept.rowset) kept.rowset->ReleaseHostBinding(kept);
  if (kept.issuer) kept.issuer->ForgetIssuedBinding(kept);
  delete &kept;
  return DbErr_NoError;
}
