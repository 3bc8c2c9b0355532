#include <algorithm>

#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/typed_value.h"
#include "src/connection_string_values.h"
#include "src/settings.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// "useIntegratedSecurity" is read into a buffer of four characters, as the host writes "yes".
constexpr std::size_t kIntegratedSecurityBuffer = 4;

// Two connection strings equal without regard to case differ at most in the case of their letters,
// so their pairs lie at the same places. Where masking would hide a password, the case counts too.
bool ConnectionStringsMatch(std::u16string_view a, std::u16string_view b) {
  if (!TQLib201::EqualsNoCase(a, b)) return false;
  for (const TextRange& password : PasswordRanges(a)) {
    const std::size_t length = password.end - password.begin;
    if (password.end > b.size() || a.substr(password.begin, length) != b.substr(password.begin, length))
      return false;
  }
  return true;
}

const ODBCLogonProp* FindExtra(const ODBCLogonInfo& info, std::u16string_view name) {
  const auto found =
      std::find_if(info.extraProperties.begin(), info.extraProperties.end(),
                   [&](const ODBCLogonProp& p) { return TQLib201::EqualsNoCase(p.name, name); });
  return found == info.extraProperties.end() ? nullptr : &*found;
}

// A legacy logon keeps its server beside the DRIVER= string, so two logons through one driver to
// different servers differ only there.
bool ServersMatch(const ODBCLogonInfo& a, const ODBCLogonInfo& b) {
  const ODBCLogonProp* serverA = FindExtra(a, logon_property::Server);
  const ODBCLogonProp* serverB = FindExtra(b, logon_property::Server);
  return TQLib201::EqualsNoCase(serverA ? serverA->value : u"", serverB ? serverB->value : u"");
}

bool NamesTheSameLogon(const ODBCLogonInfo& a, const ODBCLogonInfo& b, bool compareCredentials) {
  if (!TQLib201::EqualsNoCase(a.dsn.value, b.dsn.value)) return false;
  if (!TQLib201::EqualsNoCase(a.fileDsn.value, b.fileDsn.value)) return false;
  if (!ConnectionStringsMatch(a.connectionString.value, b.connectionString.value)) return false;
  if (compareCredentials) {
    if (!TQLib201::EqualsNoCase(a.userId.value, b.userId.value)) return false;
    if (a.password.value != b.password.value) return false;
  }
  if (!TQLib201::EqualsNoCase(a.database.value, b.database.value)) return false;
  if (!a.connectionString.empty() && !ServersMatch(a, b)) return false;
  return true;
}

bool IntegratedSecurityInUse() {
  const std::optional<std::u16string> value =
      ReadRegistryString(kDatabaseSettingsKey, {}, setting::UseIntegratedSecurity, kIntegratedSecurityBuffer);
  return value && TQLib201::EqualsNoCase(*value, u"yes");
}

bool TrustedConnectionsMatch(const ODBCLogonInfo& a, const ODBCLogonInfo& b) {
  const ODBCLogonProp* trustedA = FindExtra(a, logon_property::TrustedConnection);
  const ODBCLogonProp* trustedB = FindExtra(b, logon_property::TrustedConnection);
  if (!trustedA || !trustedB) return !trustedA && !trustedB;
  // A switch saved as "Yes" is the boolean the dialog writes as "1".
  const std::optional<bool> onA = ReadSwitchText(trustedA->value);
  const std::optional<bool> onB = ReadSwitchText(trustedB->value);
  if (onA && onB) return *onA == *onB;
  return TQLib201::EqualsNoCase(trustedA->value, trustedB->value);
}

}  // namespace

bool LogonInfoMatches(const ODBCLogonInfo& a, const ODBCLogonInfo& b, bool compareCredentials) {
  if (!NamesTheSameLogon(a, b, compareCredentials)) return false;
  return !IntegratedSecurityInUse() || TrustedConnectionsMatch(a, b);
}

}  // namespace ovdb
