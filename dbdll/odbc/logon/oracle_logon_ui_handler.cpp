// Oracle's connection tab. Earlier releases saved its server and user as "PreQEServerName" and
// "UserId", so both spellings are read.
#include <array>
#include <string>

#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Oracle names a service rather than a database.
constexpr LogonCaptionIds OracleCaptions{Text::OracleLogonService, Text::OracleLogonUserId,
                                         Text::OracleLogonPassword, std::nullopt};

enum class OracleGroup { Server, User, Password, Trusted, Other };

OracleGroup GroupOf(const DbProperty& property) {
  const std::u16string_view name = TQLib201::View(property.name);
  const auto is = [&](std::u16string_view candidate) { return TQLib201::EqualsNoCase(name, candidate); };
  if (is(logon_property::Server) || is(logon_property::PreQEServerName)) return OracleGroup::Server;
  if (is(logon_property::UserId) || is(logon_property::UserIdLegacy)) return OracleGroup::User;
  if (is(logon_property::Password)) return OracleGroup::Password;
  if (is(logon_property::TrustedConnection)) return OracleGroup::Trusted;
  return OracleGroup::Other;
}

void SetText(DbPropertyCollection& out, std::u16string_view name, std::u16string_view text) {
  if (DbProperty* property = FindProperty(out, name, false)) SetPropertyString(*property, text);
}

}  // namespace

OracleLogonValues ReadOracleLogonValues(const DbPropertyCollection* saved) {
  OracleLogonValues values;
  if (!saved) return values;
  const DbPropertyCollectionPtr flat = FlattenTabProperties(*saved);
  for (const DbProperty* property : PropertyItems(*flat)) {
    if (!property) continue;
    switch (GroupOf(*property)) {
      case OracleGroup::Server:
        values.server = GetPropertyText(*property);
        break;
      case OracleGroup::User:
        values.user = GetPropertyText(*property);
        break;
      case OracleGroup::Password:
        values.password = GetPropertyText(*property);
        break;
      case OracleGroup::Trusted:
        values.trusted = GetPropertyBoolean(*property, false);
        break;
      case OracleGroup::Other:
        break;
    }
  }
  return values;
}

DbResult OracleLogonUIHandler::CarryOverLogonValues(const DbPropertyCollection* saved,
                                                    DbPropertyCollection& out) const {
  BuildLogonProperties(out);
  const OracleLogonValues values = ReadOracleLogonValues(saved);
  SetText(out, logon_property::Server, values.server);
  SetText(out, logon_property::UserId, values.user);
  SetText(out, logon_property::Password, values.password);
  if (DbProperty* trusted = FindProperty(out, logon_property::TrustedConnection, false)) {
    SetPropertyBoolean(*trusted, values.trusted);
  }
  return DbErr_NoError;
}

void OracleLogonUIHandler::NormalizeLogonProperties(DbPropertyCollection* properties,
                                                    bool dropCredentials) const {
  if (!properties) return;
  const DbPropertyCollectionPtr flat = FlattenTabProperties(*properties);
  // The name last seen of the server, user and password groups.
  std::array<std::u16string, 3> kept;
  bool trusted = false;
  for (const DbProperty* property : PropertyItems(*flat)) {
    if (!property) continue;
    const std::u16string_view name = TQLib201::View(property->name);
    const OracleGroup group = GroupOf(*property);
    if (group == OracleGroup::Trusted) {
      trusted = GetPropertyBoolean(*property, false);
    } else if (group == OracleGroup::Other) {
      RemovePropertyDeep(*properties, name);
    } else {
      std::u16string& last = kept[static_cast<std::size_t>(group)];
      if (!last.empty()) RemovePropertyDeep(*properties, last);
      last = name;
    }
  }
  if (trusted && dropCredentials) {
    for (const OracleGroup group : {OracleGroup::User, OracleGroup::Password}) {
      const std::u16string& last = kept[static_cast<std::size_t>(group)];
      if (!last.empty()) RemovePropertyDeep(*properties, last);
    }
  }
}

const LogonCaptionIds& OracleLogonUIHandler::CaptionIds() const {
  return OracleCaptions;
}

}  // namespace ovdb
