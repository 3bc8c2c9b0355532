// Which logon handler describes a logon. It follows the host's logon properties, since the dialog
// is described before any driver has been identified.
#include <array>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/src/properties.h"
#include "src/connection_string_values.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

struct NamedLogonKind {
  std::u16string_view name;
  LogonKind kind;
};

// Driver names as a DRIVER keyword gives them, compared without regard to case.
constexpr std::array<NamedLogonKind, 4> kDriverNameKinds = {{
    {u"SQL Server", LogonKind_SqlServer},
    {u"OV Sybase System 10", LogonKind_Sybase},
    {u"OV DB2", LogonKind_DB2},
    {u"OV Informix9", LogonKind_Informix},
}};

// The server types that older hosts saved with a logon, compared exactly.
constexpr std::array<NamedLogonKind, 7> kSavedServerTypeKinds = {{
    {u"Microsoft SQL Server", LogonKind_SqlServer},
    {u"jt4sql.dll", LogonKind_SqlServer},
    {u"jtdsql.dll", LogonKind_SqlServer},
    {u"Sybase Server", LogonKind_Sybase},
    {u"DB2 Server", LogonKind_DB2},
    {u"Informix Online Server", LogonKind_Informix},
    {u"Informix Server", LogonKind_Informix},
}};

constexpr std::u16string_view kSavedServerType = u"PreQEServerType";
constexpr std::u16string_view kUseConnectionString = u"Use Connection String";
constexpr std::u16string_view kConnectionString = u"Connection String";

LogonKind KindOfSavedServerType(std::u16string_view serverType) {
  for (const NamedLogonKind& row : kSavedServerTypeKinds) {
    if (row.name == serverType) return row.kind;
  }
  return LogonKind_Odbc;
}

bool UsesConnectionString(const DbPropertyCollection& properties) {
  if (const DbProperty* use = FindProperty(properties, kUseConnectionString, false)) {
    return GetPropertyBoolean(*use, false);
  }
  return FindProperty(properties, kConnectionString, false) != nullptr;
}

}  // namespace

LogonKind ServerIdentifier::LogonKindFromDriverName(std::u16string_view driverName) {
  for (const NamedLogonKind& row : kDriverNameKinds) {
    if (TQLib201::EqualsNoCase(row.name, driverName)) return row.kind;
  }
  return LogonKind_None;
}

bool ServerIdentifier::NamesDriverOrDataSource(std::u16string_view connectionString) {
  for (const std::u16string_view keyword : {u"DRIVER", u"DSN", u"FILEDSN"}) {
    if (GetConnectionStringValue(connectionString, keyword)) return true;
  }
  return false;
}

LogonKind ServerIdentifier::DetermineLogonKind(const DbPropertyCollection& properties) {
  if (UsesConnectionString(properties)) {
    const DbProperty* property = FindProperty(properties, kConnectionString, false);
    const std::u16string connectionString = property ? GetPropertyText(*property) : std::u16string();
    const DbProperty* saved = FindProperty(properties, kSavedServerType, false);
    const LogonKind savedKind = saved ? KindOfSavedServerType(GetPropertyText(*saved)) : LogonKind_Odbc;
    // An empty string leaves the kind as it was. The driver name is compared as written, so
    // "{SQL Server}" in braces is some other driver and gets the native driver's dialog. A string
    // that names nothing to connect to is given the driver of the legacy server type beside it, and
    // with it that driver's dialog.
    if (!connectionString.empty() && savedKind != LogonKind_Odbc &&
        !NamesDriverOrDataSource(connectionString)) {
      logonKind_ = savedKind;
    } else if (!connectionString.empty()) {
      const std::u16string driver = GetConnectionStringValue(connectionString, u"DRIVER").value_or(u"");
      const LogonKind kind = LogonKindFromDriverName(driver);
      logonKind_ = kind == LogonKind_None ? LogonKind_NativeDriver : kind;
    }
  } else if (const DbProperty* saved = FindProperty(properties, kSavedServerType, false)) {
    logonKind_ = KindOfSavedServerType(GetPropertyText(*saved));
  } else {
    logonKind_ = LogonKind_Odbc;
  }
  return logonKind_;
}

}  // namespace ovdb
