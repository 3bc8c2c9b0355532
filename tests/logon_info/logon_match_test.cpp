// Whether two logon descriptions denote the same logon.
#include <gtest/gtest.h>

#include "dbdll/odbc/logon/logon_info.h"
#include "tests/logon_info/logon_fixture.h"

namespace logon_info_test {
namespace {

using namespace ovdb;

// Reads property lists into descriptions and asks LogonInfoMatches, in both argument orders,
// whether two of them denote the same logon. The table covers differences in case, the effect of
// the credentials flag and the cases in which a separate server property counts. The second test
// covers trusted connections, where the outcome also depends on the integrated security setting
// that the fixture changes between comparisons.
ODBCLogonInfo Logon(std::initializer_list<Prop> properties) {
  ODBCLogonInfo info;
  LogonInfoFromPropertySet(ListOf(properties).get(), info);
  return info;
}

// Holds finished descriptions, so the reading takes place while the table is built, before the
// loop names a row.
struct MatchCase {
  const char* what;
  ODBCLogonInfo a;
  ODBCLogonInfo b;
  // Decides whether the user and password members count. It has no bearing on a password inside a
  // connection string, which is compared even when this is false.
  bool compareCredentials;
  bool matches;
};

class LogonMatch : public LogonTest {};

TEST_F(LogonMatch, NamesIgnoreCaseButPasswordsAndServersCount) {
  // Passwords keep their case wherever they stand: Secret and secret differ as properties, inside
  // a connection string and in braces, while keywords and other values ignore case. A server
  // property counts beside a DRIVER connection string, and there a missing server differs from
  // "one". Beside a DSN it does not count, so "one" and "two" still match.
  const MatchCase cases[] = {
      {"DSN in another case", Logon({Prop(u"DSN", u"Sales")}), Logon({Prop(u"DSN", u"SALES")}), true, true},
      {"other users without credentials", Logon({Prop(u"DSN", u"Sales"), Prop(u"UID", u"ann")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"UID", u"bob")}), false, true},
      {"other users with credentials", Logon({Prop(u"DSN", u"Sales"), Prop(u"UID", u"ann")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"UID", u"bob")}), true, false},
      {"a user in another case", Logon({Prop(u"DSN", u"Sales"), Prop(u"UID", u"ann")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"User ID", u"ANN")}), true, true},
      {"a password in another case", Logon({Prop(u"DSN", u"Sales"), Prop(u"PWD", u"Secret")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"Password", u"secret")}), true, false},
      {"the same password", Logon({Prop(u"DSN", u"Sales"), Prop(u"PWD", u"Secret")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"Password", u"Secret")}), true, true},
      {"a database in another case", Logon({Prop(u"DSN", u"Sales"), Prop(u"Database", u"north")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"DATABASE", u"NORTH")}), false, true},
      {"other databases", Logon({Prop(u"DSN", u"Sales"), Prop(u"Database", u"north")}),
       Logon({Prop(u"DSN", u"Sales")}), false, false},
      {"a DSN and a file DSN", Logon({Prop(u"DSN", u"Sales")}), Logon({Prop(u"FILEDSN", u"Sales")}), false,
       false},
      {"keywords of a connection string in another case",
       Logon({Prop(u"Connection String", u"DSN=Sales;PWD=Secret")}),
       Logon({Prop(u"Connection String", u"dsn=SALES;pwd=Secret")}), false, true},
      {"a password inside a connection string in another case",
       Logon({Prop(u"Connection String", u"DSN=Sales;PWD=Secret")}),
       Logon({Prop(u"Connection String", u"DSN=Sales;PWD=secret")}), false, false},
      {"a braced password in another case", Logon({Prop(u"Connection String", u"PWD={Se;cret};UID=a")}),
       Logon({Prop(u"Connection String", u"PWD={se;cret};UID=a")}), false, false},
      {"legacy logons to other servers",
       Logon({Prop(u"Connection String", u"DRIVER=OV DB2"), Prop(u"Server", u"one")}),
       Logon({Prop(u"Connection String", u"DRIVER=OV DB2"), Prop(u"Server", u"two")}), false, false},
      {"legacy logons to one server",
       Logon({Prop(u"Connection String", u"DRIVER=OV DB2"), Prop(u"Server", u"one")}),
       Logon({Prop(u"Connection String", u"driver=ov db2"), Prop(u"SERVER", u"ONE")}), false, true},
      {"a legacy logon without a server", Logon({Prop(u"Connection String", u"DRIVER=OV DB2")}),
       Logon({Prop(u"Connection String", u"DRIVER=OV DB2"), Prop(u"Server", u"one")}), false, false},
      {"a DSN decides the server of a DSN logon", Logon({Prop(u"DSN", u"Sales"), Prop(u"Server", u"one")}),
       Logon({Prop(u"DSN", u"Sales"), Prop(u"Server", u"two")}), false, true},
  };
  for (const MatchCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LogonInfoMatches(c.a, c.b, c.compareCredentials), c.matches);
    // Swapping the sides catches a comparison that looks just at what the first one has. In "other
    // databases", for example, one side has no database at all.
    EXPECT_EQ(LogonInfoMatches(c.b, c.a, c.compareCredentials), c.matches);
  }
}

TEST_F(LogonMatch, TrustedConnectionsCountOnlyWithIntegratedSecurity) {
  const ODBCLogonInfo trusted = Logon({Prop(u"DSN", u"Sales"), Prop(u"Trusted_Connection", u"Yes")});
  const ODBCLogonInfo trustedToo = Logon({Prop(u"DSN", u"Sales"), Prop(u"trusted_connection", u"YES")});
  const ODBCLogonInfo untrusted = Logon({Prop(u"DSN", u"Sales"), Prop(u"Trusted_Connection", u"No")});
  const ODBCLogonInfo plain = Logon({Prop(u"DSN", u"Sales")});

  // Nothing has been set yet, so the property is ignored, whether the other side lacks it or says
  // No.
  EXPECT_TRUE(LogonInfoMatches(trusted, plain, false));
  EXPECT_TRUE(LogonInfoMatches(trusted, untrusted, false));
  // An explicit "no" behaves like the missing setting.
  SetIntegratedSecurity(u"no");
  EXPECT_TRUE(LogonInfoMatches(trusted, plain, false));
  // The descriptions were read before this change and now compare differently, so the setting
  // takes effect when matching and not when reading.
  SetIntegratedSecurity(u"YES");
  EXPECT_FALSE(LogonInfoMatches(trusted, plain, false));
  EXPECT_FALSE(LogonInfoMatches(plain, trusted, false));
  // Both sides have the property here, so its value decides and not just its presence.
  EXPECT_FALSE(LogonInfoMatches(trusted, untrusted, false));
  EXPECT_TRUE(LogonInfoMatches(trusted, trustedToo, false));
  // Two logons without the property still match under integrated security.
  EXPECT_TRUE(LogonInfoMatches(plain, plain, false));
  // The dialog's check box holds a boolean; a saved word means the same.
  const ODBCLogonInfo checked = Logon({Prop(u"DSN", u"Sales"), Prop::Bool(u"Trusted_Connection", true)});
  const ODBCLogonInfo unchecked = Logon({Prop(u"DSN", u"Sales"), Prop::Bool(u"Trusted_Connection", false)});
  // The setting is still YES at this point; without it these three comparisons would not depend on
  // the property.
  EXPECT_TRUE(LogonInfoMatches(trusted, checked, false));
  EXPECT_TRUE(LogonInfoMatches(untrusted, unchecked, false));
  EXPECT_FALSE(LogonInfoMatches(trusted, unchecked, false));
}

}  // namespace
}  // namespace logon_info_test
