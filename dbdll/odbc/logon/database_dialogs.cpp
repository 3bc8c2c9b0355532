// The connection tab of each database that has a dialog of its own: one table per dialog gives
// its fields in display order, with their labels, flags, controls and the request handlers that
// answer the host's events on them.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/host_records.h"

namespace ovdb {
namespace {

using RequestHandlerRegistrar = std::optional<uint32_t> (*)(HandlerRegistry*, std::u16string_view);

struct DatabaseDialogField {
  DialogField field;
  // Registers the handler that answers the field's events; none for a plain field.
  RequestHandlerRegistrar handler = nullptr;
};

constexpr DatabaseDialogField Edit(std::u16string_view name, Text label, uint32_t flags = 0) {
  return {{name, label, DbValueType_String, flags, UiControlType_Edit}};
}

constexpr DatabaseDialogField Password(Text label) {
  return Edit(logon_property::Password, label, PropFlag_Password);
}

template <typename Handler>
constexpr DatabaseDialogField DatabaseDropDown(Text label) {
  return {{logon_property::Database, label, DbValueType_String, 0, UiControlType_DropDown},
          &RegisterRequestHandler<Handler>};
}

// Ticking the box disables the user and the password, which a trusted logon does without.
constexpr DatabaseDialogField TrustedConnection(Text label) {
  return {{logon_property::TrustedConnection, label, DbValueType_Boolean, 0, UiControlType_CheckBox},
          &RegisterRequestHandler<DbTrustedConnection>};
}

using logon_property::Server;
using logon_property::UserId;

constexpr DatabaseDialogField SqlServerFields[] = {
    Edit(Server, Text::SqlServerLogonServer),
    Edit(UserId, Text::SqlServerLogonUserId),
    Password(Text::SqlServerLogonPassword),
    DatabaseDropDown<MSSQLDatabaseListRequestHandler>(Text::SqlServerLogonDatabase),
    TrustedConnection(Text::SqlServerLogonTrustedConnection),
};

// DB2 reaches its server through the database alias.
constexpr DatabaseDialogField Db2Fields[] = {
    Edit(UserId, Text::Db2LogonUserId),
    Password(Text::Db2LogonPassword),
    DatabaseDropDown<DB2DatabaseListRequestHandler>(Text::Db2LogonDatabase),
};

constexpr DatabaseDialogField InformixFields[] = {
    Edit(Server, Text::InformixLogonServer),
    Edit(UserId, Text::InformixLogonUserId),
    Password(Text::InformixLogonPassword),
    DatabaseDropDown<InformixDatabaseListRequestHandler>(Text::InformixLogonDatabase),
};

constexpr DatabaseDialogField SybaseFields[] = {
    Edit(Server, Text::SybaseLogonServer),
    Edit(UserId, Text::SybaseLogonUserId),
    Password(Text::SybaseLogonPassword),
    DatabaseDropDown<SybaseDatabaseListRequestHandler>(Text::SybaseLogonDatabase),
};

constexpr DatabaseDialogField OracleFields[] = {
    Edit(Server, Text::OracleLogonService),
    Edit(UserId, Text::OracleLogonUserId),
    Password(Text::OracleLogonPassword),
    TrustedConnection(Text::OracleLogonOsAuthentication),
};

// The marked fields are the host's to treat specially; the driver passes the mark on.
constexpr DatabaseDialogField PeopleSoftFields[] = {
    Edit(Server, Text::PeopleSoftLogonServer),
    Edit(UserId, Text::PeopleSoftLogonUserId, PropFlag_Marked),
    Password(Text::PeopleSoftLogonPassword),
    Edit(logon_property::Database, Text::PeopleSoftLogonDatabase, PropFlag_Marked),
};

constexpr DatabaseDialogField JdEdwardsFields[] = {
    Edit(Server, Text::JdEdwardsLogonServer),
    Edit(UserId, Text::JdEdwardsLogonUserId, PropFlag_Marked),
    Password(Text::JdEdwardsLogonPassword),
    Edit(logon_property::Database, Text::JdEdwardsLogonEnvironment, PropFlag_Marked),
};

// An Access database is a file, named as the data source.
constexpr DatabaseDialogField AccessFields[] = {
    Edit(Server, Text::AccessLogonDataSource),
    Edit(UserId, Text::AccessLogonUserId),
    Password(Text::AccessLogonPassword),
};

DbResult BuildDatabaseDialog(std::u16string_view caption, std::span<const DatabaseDialogField> table,
                             const LogonUIHandler& handler, DbPropertyCollection& out) {
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  DbPropertyCollection& fields = AppendConnectionTab(*built, caption);
  for (const DatabaseDialogField& row : table) {
    DbProperty& property = AppendDialogField(fields, row.field, handler.locale());
    // A check box starts cleared.
    if (row.field.valueType == DbValueType_Boolean) SetPropertyBoolean(property, false);
    if (!row.handler) continue;
    if (const std::optional<uint32_t> number = row.handler(handler.registry(), handler.locale()))
      AppendNumberAttribute(property, PropInfo_RequestHandler, *number);
  }
  HandOverTree(std::move(built), out);
  return DbErr_NoError;
}

}  // namespace

DbResult MSSQLLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"Microsoft SQL Server", SqlServerFields, *this, out);
}

DbResult DB2LogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"DB2 Server", Db2Fields, *this, out);
}

DbResult InformixLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"Informix Server", InformixFields, *this, out);
}

DbResult SybaseLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"Sybase Server", SybaseFields, *this, out);
}

DbResult OracleLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"Oracle 8 Server", OracleFields, *this, out);
}

DbResult PeopleSoftLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"PeopleSoft Server", PeopleSoftFields, *this, out);
}

DbResult JDEdwardsLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"J.D.Edwards OneWorld", JdEdwardsFields, *this, out);
}

DbResult AccessLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  return BuildDatabaseDialog(u"Microsoft Access Database", AccessFields, *this, out);
}

}  // namespace ovdb
