#include "dbdll/odbc/exports/logon_matching.h"

#include <new>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/legacy_properties.h"
#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"

namespace ovdb {
namespace {

// A saved ODBC logon may be the whole dialog tree or plain properties; the handler reads both.
ODBCLogonInfo DescribeOdbcLogon(const DbPropertyCollection& properties, const LogonUIHandler& handler) {
  const DbPropertyCollectionPtr plain = NewHostRecord<DbPropertyCollection>();
  handler.ExtractLogonProperties(properties, *plain);
  ODBCLogonInfo info;
  LogonInfoFromPropertySet(plain.get(), info);
  return info;
}

// Another kind's logon is read as its own logon reads it: tab properties flattened, legacy names
// renamed and the properties its database does not use pruned away.
ODBCLogonInfo DescribeNativeLogon(const DbPropertyCollection& properties, const LogonUIHandler& handler,
                                  std::u16string_view locale) {
  const DbPropertyCollectionPtr working = NewHostRecord<DbPropertyCollection>();
  CollectTabProperties(properties, *working, PropInfo_TabProperties);
  const bool tabbed = working->count != 0;
  if (!tabbed) AppendPropertyCopies(*working, properties);
  MigrateLegacyLogonProperties(working.get(), locale);
  handler.PruneLogonProperties(working.get());
  ODBCLogonInfo info;
  if (tabbed) {
    LogonInfoFromDialogProperties(working.get(), info);
  } else {
    LogonInfoFromPropertySet(working.get(), info);
  }
  return info;
}

bool UsesDsnProperties(const DbPropertyCollection& properties) {
  const DbProperty* property = FindProperty(properties, logon_property::UseDsnProperties, true);
  return property && GetPropertyBoolean(*property, false);
}

std::u16string ScalarText(const DbPropertyCollection& properties, std::u16string_view name) {
  const TypedValue* value = FindPropertyValue(properties, name, false);
  if (!value || value->kind != TypedValueKind_Scalar) return {};
  return TypedValueAsText(value);
}

}  // namespace

bool LogonsMatch(const DbPropertyCollection& a, const DbPropertyCollection& b, bool compareCredentials,
                 std::u16string_view locale) {
  // The host's own connection serves whatever it is asked for.
  if (FindProperty(a, logon_property::ConnectionHandle, false)) return true;

  ServerIdentifier identifier;
  if (identifier.DetermineLogonKind(a) != identifier.DetermineLogonKind(b)) return false;

  ODBCLogonInfo infoA;
  ODBCLogonInfo infoB;
  if (identifier.GetLogonKind() == LogonKind_Odbc) {
    const ODBCLogonUIHandler handler(&ProcessHandlerRegistry(), locale);
    infoA = DescribeOdbcLogon(a, handler);
    infoB = DescribeOdbcLogon(b, handler);
  } else {
    const LogonUIHandler* handler = identifier.CreateLogonUIHandler(&ProcessHandlerRegistry(), locale);
    if (!handler) throw std::bad_alloc();
    infoA = DescribeNativeLogon(a, *handler, locale);
    infoB = DescribeNativeLogon(b, *handler, locale);
  }
  return LogonInfoMatches(infoA, infoB, compareCredentials) && UsesDsnProperties(a) == UsesDsnProperties(b);
}

std::optional<bool> IsThreadSafeLogon(const DbPropertyCollection& properties) {
  std::u16string name = ScalarText(properties, logon_property::DataSource);
  if (name.empty()) name = ScalarText(properties, logon_property::Dsn);
  if (name.empty()) return std::nullopt;
  ServerIdentifier identifier;
  return identifier.IsThreadSafeDriver(name);
}

}  // namespace ovdb
