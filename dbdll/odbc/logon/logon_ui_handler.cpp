#include "dbdll/odbc/logon/logon_ui_handler.h"

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

// The default dialog's fields have no control type: the host shows them as edit fields.
constexpr DialogField DefaultLogonFields[] = {
    {logon_property::Server, Text::NativeLogonServer, DbValueType_String, 0, std::nullopt},
    {logon_property::UserId, Text::NativeLogonUserId, DbValueType_String, 0, std::nullopt},
    {logon_property::Password, Text::NativeLogonPassword, DbValueType_String, PropFlag_Password,
     std::nullopt},
};

// The default dialog has no database field, and the string table no database caption for it.
constexpr LogonCaptionIds DefaultCaptions{Text::NativeLogonServer, Text::NativeLogonUserId,
                                          Text::NativeLogonPassword, Text::NativeLogonServer};

std::u16string Caption(const std::optional<Text>& id, std::u16string_view locale) {
  return id ? LoadResourceString(*id, locale) : std::u16string();
}

// Gives the dialog's property the text of the earlier logon's property of the same name.
DbProperty* CarryText(const DbPropertyCollection& saved, DbPropertyCollection& out,
                      std::u16string_view name) {
  const DbProperty* from = FindProperty(saved, name, false);
  DbProperty* to = FindProperty(out, name, false);
  if (!from || !to) return nullptr;
  // A field that holds no text keeps its value.
  if (SetPropertyString(*to, GetPropertyText(*from)) != DbErr_NoError) return nullptr;
  return to;
}

}  // namespace

LogonUIHandler::LogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : registry_(registry), locale_(locale) {}

LogonUIHandler::~LogonUIHandler() = default;

DbResult LogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  DbPropertyCollection& fields = AppendConnectionTab(*built, u"Default Logon");
  for (const DialogField& field : DefaultLogonFields) AppendDialogField(fields, field, locale());
  HandOverTree(std::move(built), out);
  return DbErr_NoError;
}

DbResult LogonUIHandler::CarryOverLogonValues(const DbPropertyCollection* saved,
                                              DbPropertyCollection& out) const {
  if (!saved) return DbErr_InvalidArgument;
  const DbResult result = BuildLogonProperties(out);
  if (saved->count > 0) {
    // The server of an earlier logon stays what it was; the user may log on as another.
    if (DbProperty* server = CarryText(*saved, out, logon_property::Server))
      server->flags |= PropFlag_ReadOnly;
    CarryText(*saved, out, logon_property::UserId);
  }
  return result;
}

std::u16string LogonUIHandler::BuildConnectionFragment(const DbPropertyCollection* /*properties*/) const {
  return {};
}

void LogonUIHandler::ExtractLogonProperties(const DbPropertyCollection& /*dialog*/,
                                            DbPropertyCollection& /*out*/) const {}

void LogonUIHandler::PruneLogonProperties(DbPropertyCollection* /*properties*/) const {}

std::u16string LogonUIHandler::GetServerCaption(std::u16string_view locale) const {
  return Caption(CaptionIds().server, locale);
}

std::u16string LogonUIHandler::GetUserCaption(std::u16string_view locale) const {
  return Caption(CaptionIds().user, locale);
}

std::u16string LogonUIHandler::GetPasswordCaption(std::u16string_view locale) const {
  return Caption(CaptionIds().password, locale);
}

std::u16string LogonUIHandler::GetDatabaseCaption(std::u16string_view locale) const {
  return Caption(CaptionIds().database, locale);
}

const LogonCaptionIds& LogonUIHandler::CaptionIds() const {
  return DefaultCaptions;
}

std::unique_ptr<LogonUIHandler> CreateLogonUIHandlerForServerType(uint32_t serverType,
                                                                  HandlerRegistry* registry,
                                                                  std::u16string_view locale) {
  switch (serverType) {
    case ServerType_MSSQL:
      return std::make_unique<MSSQLLogonUIHandler>(registry, locale);
    case ServerType_Oracle:
    case ServerType_OOracle:
    case ServerType_MSOracle:
    case ServerType_VSOracle:
      return std::make_unique<OracleLogonUIHandler>(registry, locale);
    case ServerType_MerantInformix:
    case ServerType_InformixCli:
      return std::make_unique<InformixLogonUIHandler>(registry, locale);
    case ServerType_Sybase:
    case ServerType_SybaseOwn:
      return std::make_unique<SybaseLogonUIHandler>(registry, locale);
    case ServerType_MerantDB2:
    case ServerType_IBMDB2:
      return std::make_unique<DB2LogonUIHandler>(registry, locale);
    case ServerType_Access:
      return std::make_unique<AccessLogonUIHandler>(registry, locale);
    case ServerType_PeopleSoft:
      return std::make_unique<PeopleSoftLogonUIHandler>(registry, locale);
    case ServerType_JDEdwards:
      return std::make_unique<JDEdwardsLogonUIHandler>(registry, locale);
    default:
      return std::make_unique<LogonUIHandler>(registry, locale);
  }
}

}  // namespace ovdb
