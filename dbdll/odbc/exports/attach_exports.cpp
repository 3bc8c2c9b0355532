// Reading a result set that the host opened itself: the host hands over its result-set object, and
// the driver wraps that object's ODBC statement in a rowset handle of its own. The statement and
// its connection stay the host's.
#include <memory>
#include <string>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/host_variant.h"
#include "dbdll/odbc/exports/rowset_handle.h"
#include "ovdb/exports.h"

namespace ovdb {
namespace {

using platform::ComGuid;
using platform::ComInterface;
using platform::ComReference;
using platform::HResult;

// The host's result-set and connection interfaces, and the positions of the properties read from
// their method tables.
constexpr ComGuid kResultSetInterface = {
    0x5E71F04F, 0x551F, 0x11CF, {0x81, 0x52, 0x00, 0xAA, 0x00, 0xA4, 0x0C, 0x25}};
constexpr std::size_t kStatementHandlePosition = 24;
constexpr std::size_t kConnectionPosition = 52;
constexpr std::size_t kConnectionHandlePosition = 20;

// What DbCanAttachToRowset answers for an object that can be attached.
constexpr uint32_t kAttachable = 4;

// A failed method of the host's objects, or a needed interface that is missing.
struct ComFailure {
  HResult result;
};

void Check(HResult result) {
  if (platform::ComFailed(result)) throw ComFailure{result};
}

struct HostHandles {
  SQLHSTMT statement = SQL_NULL_HSTMT;
  SQLHDBC connection = SQL_NULL_HDBC;
};

// The result set's statement handle and the handle of its connection, read from the host's objects.
HostHandles ReadHostHandles(ComInterface* resultSet) {
  if (!resultSet) throw ComFailure{platform::HResult_InvalidPointer};
  HostHandles handles;
  Check(platform::GetComHandleProperty(*resultSet, kStatementHandlePosition, &handles.statement));
  ComReference connection;
  Check(platform::GetComObjectProperty(*resultSet, kConnectionPosition, connection.Put()));
  if (!connection.Get()) throw ComFailure{platform::HResult_InvalidPointer};
  Check(platform::GetComHandleProperty(*connection.Get(), kConnectionHandlePosition, &handles.connection));
  return handles;
}

DbResult ComFailureResult(HResult result, std::u16string_view locale, DbErrorInfo** errors) {
  CError error;
  error.message = platform::ComErrorText(result);
  error.code = result;
  error.fromDriver = true;
  return ErrorsToHostErrorChain(errors, DbErr_AttachFailed, CErrorList{{error}}, locale);
}

DbResult Attach(ComInterface& object, std::u16string_view locale, DbRowsetHandle** rowsetHandle,
                DbErrorInfo** errors) {
  HostHandles handles;
  try {
    ComReference resultSet;
    const HResult queried = platform::QueryComInterface(object, kResultSetInterface, resultSet.Put());
    if (queried != platform::HResult_NoInterface) Check(queried);
    handles = ReadHostHandles(resultSet.Get());
  } catch (const ComFailure& failure) {
    return ComFailureResult(failure.result, locale, errors);
  }

  ServerIdentifier identifier;
  if (!identifier.IdentifyFromConnection(handles.connection)) return DbErr_ComponentUnavailable;
  if (!identifier.GetMagicWand() || !identifier.GetOdbcApi()) return DbErr_OutOfMemory;
  DialectAndApi owned = identifier.ReleaseDialectAndApi();
  // The host's connection was never read by the driver: its texts are told in the host's language.
  if (!locale.empty()) owned.dialect->locale = locale;

  auto handle = std::make_unique<DbRowsetHandle>(std::u16string(locale));
  handle->SetRowset(
      std::make_unique<CRowset>(handles.statement, std::move(owned.api), std::move(owned.dialect)));
  handle->Rowset()->LoadChunkSizes(handle->GetLocale());
  *rowsetHandle = handle.release();
  return DbErr_NoError;
}

}  // namespace
}  // namespace ovdb

DbResult DbCanAttachToRowset(const void* object, void* /*reserved1*/, uint32_t* answer, void* /*reserved2*/) {
  if (!object || !answer) return DbErr_InvalidArgument;
  *answer = 0;
  const auto& variant = *static_cast<const ovdb::platform::Variant*>(object);
  return ovdb::Guarded(DbErr_Unexpected, u"", nullptr, [&] {
    if (ovdb::VariantSupportsInterface(variant, ovdb::kResultSetInterface)) *answer = ovdb::kAttachable;
  });
}

DbResult DbAttachToRowset(const void* object, const DbChar* locale, DbRowsetHandle** rowset, void** reserved1,
                          void** reserved2, void** reserved3, DbErrorInfo** errors) {
  for (void** reserved : {reserved1, reserved2, reserved3})
    if (reserved) *reserved = nullptr;
  if (rowset) *rowset = nullptr;
  if (!object || !rowset) return DbErr_InvalidArgument;
  const auto& variant = *static_cast<const ovdb::platform::Variant*>(object);
  const std::u16string_view language = locale ? std::u16string_view(locale) : std::u16string_view();
  return ovdb::Guarded(DbErr_AttachFailed, language, errors, [&]() -> DbResult {
    if (!ovdb::VariantSupportsInterface(variant, ovdb::kResultSetInterface)) return DbErr_AttachFailed;
    ovdb::platform::ComInterface* host = ovdb::GetVariantInterface(variant);
    if (!host) return DbErr_AttachFailed;
    return ovdb::Attach(*host, language, rowset, errors);
  });
}
