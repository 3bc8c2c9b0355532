// The logon handler a server identifier holds: chosen by the logon kind of the host's properties.
#include <memory>
#include <new>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"

namespace ovdb {
namespace {

template <typename Handler>
LogonUIHandlerPtr Make(HandlerRegistry* registry, std::u16string_view locale) {
  // LogonUIHandlerPtr has a deleter of its own, so the object is released from the unique_ptr that
  // made it and wrapped again.
  return LogonUIHandlerPtr(std::make_unique<Handler>(registry, locale).release());
}

LogonUIHandlerPtr NewLogonUIHandler(LogonKind kind, HandlerRegistry* registry, std::u16string_view locale) {
  switch (kind) {
    case LogonKind_SqlServer:
      return Make<MSSQLLogonUIHandler>(registry, locale);
    case LogonKind_Sybase:
      return Make<SybaseLogonUIHandler>(registry, locale);
    case LogonKind_DB2:
      return Make<DB2LogonUIHandler>(registry, locale);
    case LogonKind_Informix:
      return Make<InformixLogonUIHandler>(registry, locale);
    case LogonKind_NativeDriver:
      return Make<NativeLogonUIHandler>(registry, locale);
    default:
      // A kind without a case of its own gets the general ODBC handler, so a new kind needs a case
      // here to behave differently.
      return Make<ODBCLogonUIHandler>(registry, locale);
  }
}

}  // namespace

void LogonUIHandlerDeleter::operator()(LogonUIHandler* handler) const noexcept {
  delete handler;
}

LogonUIHandler* ServerIdentifier::CreateLogonUIHandler(HandlerRegistry* registry,
                                                       std::u16string_view locale) {
  // The former handler is destroyed first, so pointers from an earlier call end here, and a failed
  // allocation leaves null to return.
  logonHandler_.reset();
  try {
    logonHandler_ = NewLogonUIHandler(logonKind_, registry, locale);
  } catch (const std::bad_alloc&) {
    // No handler tells the caller that memory ran out.
  }
  // The identifier keeps ownership; the caller must not delete the result.
  return logonHandler_.get();
}

}  // namespace ovdb
