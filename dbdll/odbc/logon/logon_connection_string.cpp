#include "dbdll/odbc/logon/logon_connection_string.h"

#include "dbdll/odbc/connection/connection_string_parser.h"
#include "dbdll/odbc/logon/legacy_properties.h"
#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/property_aliases.h"

namespace ovdb {
namespace {

// The key belongs to the single-sign-on companion, and a trusted connection is asked for at the
// end of the string, so neither goes into it as written.
constexpr std::u16string_view kNotConnectionKeywords = u"SSOKEY;Trusted_Connection";
constexpr std::u16string_view kTrustedSuffix = u"Trusted_Connection=yes";

}  // namespace

bool TakeTrustedConnectionSwitch(DbPropertyCollection& properties) {
  const DbProperty* trusted = FindProperty(properties, logon_property::TrustedConnection, false);
  if (!trusted) return false;
  if (GetPropertyBoolean(*trusted, false)) return true;
  RemovePropertyDeep(properties, logon_property::TrustedConnection);
  return false;
}

void RemoveLogonAccount(DbPropertyCollection& properties) {
  RemoveLogonAliasDeep(properties, LogonAlias::User);
  RemoveLogonAliasDeep(properties, LogonAlias::Password);
}

std::u16string OdbcLogonConnectionString(const LogonUIHandler& handler, const DbPropertyCollection& dialog,
                                         DbPropertyCollection& completed, bool trusted) {
  ClearPropertyList(completed);
  handler.ExtractLogonProperties(dialog, completed);
  handler.PruneLogonProperties(&completed);
  std::u16string connectionString = BuildConnectionString(completed, kNotConnectionKeywords);
  if (trusted) {
    if (!connectionString.empty()) connectionString += u';';
    connectionString += kTrustedSuffix;
  }
  return connectionString;
}

std::optional<std::u16string> NativeLogonConnectionString(const LogonUIHandler& handler,
                                                          const DbPropertyCollection& properties,
                                                          DbPropertyCollection& completed,
                                                          std::u16string_view locale) {
  CollectTabProperties(properties, completed, PropInfo_TabProperties);
  const bool tabbed = completed.count != 0;
  if (!tabbed) AppendPropertyCopies(completed, properties);
  MigrateLegacyLogonProperties(&completed, locale);
  ODBCLogonInfo info;
  if (tabbed) {
    LogonInfoFromDialogProperties(&completed, info);
  } else {
    LogonInfoFromPropertySet(&completed, info);
  }
  ClearPropertyList(completed);
  WriteLogonProperties(info, &completed, locale);
  handler.PruneLogonProperties(&completed);

  // An empty string does not survive the description, so both name nothing to connect to.
  DbProperty* property = FindProperty(completed, logon_property::ConnectionString, false);
  if (!property || GetPropertyText(*property).empty()) return std::nullopt;
  // The pairs that the dialog's fields set replace those of the typed string; every other pair
  // goes on as it was written. A string that does not parse is refused whole.
  const std::optional<MergedConnectionString> merged =
      MergeConnectionFragment(GetPropertyText(*property), handler.BuildConnectionFragment(&completed));
  if (!merged) return std::nullopt;
  SetPropertyString(*property, merged->kept);
  return merged->connectionString;
}

}  // namespace ovdb
