// The connection tabs of databases reached through their own drivers: what each names its server
// and database in a connection string, which properties it does without, and its captions.
#include <string>

#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "src/connection_string_escape.h"

namespace ovdb {
namespace {

constexpr LogonCaptionIds SqlServerCaptions{Text::SqlServerLogonServer, Text::SqlServerLogonUserId,
                                            Text::SqlServerLogonPassword, Text::SqlServerLogonDatabase};
// DB2 finds its server through the database alias.
constexpr LogonCaptionIds Db2Captions{std::nullopt, Text::Db2LogonUserId, Text::Db2LogonPassword,
                                      Text::Db2LogonDatabase};
constexpr LogonCaptionIds InformixCaptions{Text::InformixLogonServer, Text::InformixLogonUserId,
                                           Text::InformixLogonPassword, Text::InformixLogonDatabase};
constexpr LogonCaptionIds SybaseCaptions{Text::SybaseLogonServer, Text::SybaseLogonUserId,
                                         Text::SybaseLogonPassword, Text::SybaseLogonDatabase};
// The data source of an Access logon is the database file.
constexpr LogonCaptionIds AccessCaptions{Text::AccessLogonDataSource, std::nullopt, Text::AccessLogonPassword,
                                         std::nullopt};

std::u16string TextOf(const DbProperty* property) {
  return property ? GetPropertyText(*property) : std::u16string();
}

void AppendPair(std::u16string& fragment, std::u16string_view keyword, std::u16string_view value) {
  if (value.empty()) return;
  if (!fragment.empty()) fragment += u';';
  fragment += keyword;
  // A password such as "x;Database=other" must stay one password.
  fragment += EscapeConnectionStringValue(value);
}

}  // namespace

NativeLogonUIHandler::NativeLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale), serverKeyword_(u"SRVR="), databaseKeyword_(u"DB=") {}

// The subclasses construct the virtual base themselves, so its arguments here are never used.
NativeLogonUIHandler::NativeLogonUIHandler(const Identity& identity)
    : LogonUIHandler(nullptr, {}),
      displayName_(identity.displayName),
      driverName_(identity.driverName),
      serverKeyword_(identity.serverKeyword),
      databaseKeyword_(identity.databaseKeyword) {}

DbResult NativeLogonUIHandler::CarryOverLogonValues(const DbPropertyCollection* saved,
                                                    DbPropertyCollection& out) const {
  if (!saved) return DbErr_InvalidArgument;
  if (saved->count == 0) return DbErr_NoError;
  BuildLogonProperties(out);
  for (const std::u16string_view name :
       {logon_property::Server, logon_property::UserId, logon_property::Database}) {
    const DbProperty* from = FindProperty(*saved, name, false);
    DbProperty* to = FindProperty(out, name, false);
    if (!from || !to || SetPropertyString(*to, GetPropertyText(*from)) != DbErr_NoError) continue;
    // The server belongs to the data source chosen; the user may change the rest.
    if (name == logon_property::Server) to->flags |= PropFlag_ReadOnly;
  }
  return DbErr_NoError;
}

std::u16string NativeLogonUIHandler::BuildConnectionFragment(const DbPropertyCollection* properties) const {
  if (!properties) return {};
  const DbPropertyCollectionPtr flat = FlattenTabProperties(*properties);
  std::u16string fragment;
  // The server by its name alone: the default dialog captions the database "Server", and a lookup
  // that fell back to labels would send the database as the server.
  AppendPair(fragment, serverKeyword_, TextOf(FindPropertyByNameDeep(*flat, logon_property::Server)));
  AppendPair(fragment, databaseKeyword_, TextOf(FindProperty(*flat, logon_property::Database, false)));
  // A trusted connection logs on as the account that runs the logon.
  const DbProperty* trusted = FindProperty(*flat, logon_property::TrustedConnection, false);
  if (!trusted || !GetPropertyBoolean(*trusted, false)) {
    AppendPair(fragment, u"UID=", TextOf(FindProperty(*flat, logon_property::UserId, false)));
    AppendPair(fragment, u"PWD=", TextOf(FindProperty(*flat, logon_property::Password, false)));
  }
  return fragment;
}

MSSQLLogonUIHandler::MSSQLLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale),
      NativeLogonUIHandler(Identity{u"Microsoft SQL Server", u"SQL Server", u"Server=", u"DATABASE="}) {}

void MSSQLLogonUIHandler::PruneLogonProperties(DbPropertyCollection* properties) const {
  if (!properties) return;
  const DbProperty* trusted = FindProperty(*properties, logon_property::TrustedConnection, false);
  if (!trusted) return;
  if (GetPropertyBoolean(*trusted, false)) {
    RemovePropertyDeep(*properties, logon_property::UserId);
    RemovePropertyDeep(*properties, logon_property::Password);
  } else {
    RemovePropertyDeep(*properties, logon_property::TrustedConnection);
  }
}

const LogonCaptionIds& MSSQLLogonUIHandler::CaptionIds() const {
  return SqlServerCaptions;
}

DB2LogonUIHandler::DB2LogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale), NativeLogonUIHandler(Identity{u"DB2 Server", u"OV DB2"}) {}

// By name alone, so that a database labelled "Server" stays.
void DB2LogonUIHandler::PruneLogonProperties(DbPropertyCollection* properties) const {
  if (properties) RemovePropertyByNameDeep(*properties, logon_property::Server);
}

const LogonCaptionIds& DB2LogonUIHandler::CaptionIds() const {
  return Db2Captions;
}

InformixLogonUIHandler::InformixLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale), NativeLogonUIHandler(Identity{u"Informix Server", u"OV Informix9"}) {}

const LogonCaptionIds& InformixLogonUIHandler::CaptionIds() const {
  return InformixCaptions;
}

SybaseLogonUIHandler::SybaseLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale),
      NativeLogonUIHandler(Identity{u"Sybase Server", u"OV Sybase System 10"}) {}

const LogonCaptionIds& SybaseLogonUIHandler::CaptionIds() const {
  return SybaseCaptions;
}

AccessLogonUIHandler::AccessLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale), NativeLogonUIHandler(Identity{}) {}

void AccessLogonUIHandler::PruneLogonProperties(DbPropertyCollection* properties) const {
  if (properties) RemovePropertyByNameDeep(*properties, logon_property::Server);
}

const LogonCaptionIds& AccessLogonUIHandler::CaptionIds() const {
  return AccessCaptions;
}

PeopleSoftLogonUIHandler::PeopleSoftLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale), NativeLogonUIHandler(Identity{u"PeopleSoft ODBC", {}}) {}

JDEdwardsLogonUIHandler::JDEdwardsLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale)
    : LogonUIHandler(registry, locale),
      NativeLogonUIHandler(Identity{u"J.D.Edwards OneWorld", u"J.D.Edwards OneWorld", u"DSN=", u"DBQ="}) {}

}  // namespace ovdb
