#include <new>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/codes.h"

namespace ovdb {
namespace {

struct DataSource {
  std::u16string_view propertyName;
  const ODBCLogonProp* member = nullptr;
};

DataSource ChooseDataSource(const ODBCLogonInfo& info) {
  if (!info.dsn.empty()) return {logon_property::Dsn, &info.dsn};
  if (!info.fileDsn.empty()) return {logon_property::FileDsn, &info.fileDsn};
  if (!info.connectionString.empty()) return {logon_property::ConnectionString, &info.connectionString};
  return {};
}

// The handler of the database behind the data source, for its captions.
std::unique_ptr<LogonUIHandler> HandlerFor(const DataSource& source, std::u16string_view locale) {
  ServerIdentifier identifier;
  const ServerType type = source.propertyName == logon_property::ConnectionString
                              ? identifier.IdentifyFromConnectionString(source.member->value)
                              : identifier.IdentifyFromDsn(source.member->value);
  return CreateLogonUIHandlerForServerType(type, &ProcessHandlerRegistry(), locale);
}

void AppendText(DbPropertyCollection& list, std::u16string_view name, std::u16string_view label,
                std::u16string value, uint32_t flags = 0) {
  const std::u16string ownName(name);
  const std::u16string ownLabel(label);
  TypedValuePtr text = NewTypedValue(DbValueType_String);
  SetTypedValue(*text, DbValueType_String, value.data(), true);
  AddProperty(list, ownName.c_str(), ownLabel.c_str(), nullptr, DbValueType_String, flags, text.get());
}

// The member's own label, else the handler's caption; without a handler the member's label stands.
template <typename Caption>
std::u16string LabelOf(const ODBCLogonProp& member, const LogonUIHandler* handler, Caption caption) {
  if (!member.label.empty() || !handler) return member.label;
  return caption(*handler);
}

void WriteInto(const ODBCLogonInfo& info, DbPropertyCollection& written, std::u16string_view locale) {
  const DataSource source = ChooseDataSource(info);
  std::unique_ptr<LogonUIHandler> handler;
  if (source.member) {
    handler = HandlerFor(source, locale);
    AppendText(written, source.propertyName, source.member->label, source.member->value);
  }
  if (!info.userId.empty()) {
    AppendText(written, logon_property::UserId,
               LabelOf(info.userId, handler.get(),
                       [&](const LogonUIHandler& h) { return h.GetUserCaption(locale); }),
               info.userId.value);
  }
  if (!info.password.empty()) {
    AppendText(written, logon_property::Password,
               LabelOf(info.password, handler.get(),
                       [&](const LogonUIHandler& h) { return h.GetPasswordCaption(locale); }),
               info.password.value, PropFlag_Password);
  }
  if (handler && !info.database.empty()) {
    AppendText(written, logon_property::Database,
               LabelOf(info.database, handler.get(),
                       [&](const LogonUIHandler& h) { return h.GetDatabaseCaption(locale); }),
               info.database.value);
  }
  handler.reset();
  for (const ODBCLogonProp& extra : info.extraProperties)
    AppendText(written, extra.name, extra.label, extra.value);
}

}  // namespace

// Both write to a list of their own first, so that the host's collection gets all of it or nothing.
void WriteLogonProperties(const ODBCLogonInfo& info, DbPropertyCollection* properties,
                          std::u16string_view locale) {
  if (!properties) return;
  const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
  WriteInto(info, *written, locale);
  AppendPropertyCopies(*properties, *written);
}

void WriteLogonPropertiesWithDbmsKeywords(const ODBCLogonInfo& info, DbPropertyCollection* properties,
                                          std::u16string_view locale) {
  if (!properties) return;
  ServerIdentifier identifier;
  identifier.IdentifyFromDsn(info.dsn.empty() ? info.fileDsn.value : info.dsn.value);
  CMagicWand* dialect = identifier.GetMagicWand();
  if (!dialect) throw std::bad_alloc();
  const std::u16string user = PropertyNameOfKeyword(dialect->GetUserIdKeyword());
  const std::u16string password = PropertyNameOfKeyword(dialect->GetPasswordKeyword());
  const std::u16string database = PropertyNameOfKeyword(dialect->GetDatabaseKeyword());

  const DbPropertyCollectionPtr written = NewHostRecord<DbPropertyCollection>();
  WriteInto(info, *written, locale);
  const std::pair<std::u16string_view, std::u16string_view> renames[] = {
      {logon_property::UserId, user},
      {logon_property::Password, password},
      {logon_property::Database, database}};
  for (const auto& [name, keyword] : renames) {
    if (DbProperty* property = FindPropertyByName(*written, name)) SetPropertyName(*property, keyword);
  }
  AppendPropertyCopies(*properties, *written);
}

}  // namespace ovdb
