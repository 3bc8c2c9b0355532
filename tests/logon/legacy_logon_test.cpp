// Logons saved with the property names of older releases beside current ones: what the host typed
// and what it set later is what reaches the driver and what the completed logon keeps.
#include <gtest/gtest.h>

#include <string>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// The connection string that SQLDriverConnect received, as the call log writes it.
std::string DriverConnectInput(const std::string& log) {
  const size_t call = log.find("SQLDriverConnect\t");
  if (call == std::string::npos) return {};
  const size_t start = log.find("In=", call);
  if (start == std::string::npos) return {};
  return log.substr(start + 3, log.find('\t', start) - start - 3);
}

bool HasPair(const std::string& connectionString, const std::string& pair) {
  return (";" + connectionString + ";").find(";" + pair + ";") != std::string::npos;
}

TEST(LegacyLogon, ATypedConnectionStringOutlivesTheLegacyServerType) {
  const StartedDriver driver(0);
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  const std::u16string driverName = Setting16("OVDB_TEST_SCRIPTED_DRIVER");
  for (const std::u16string& source : {u"DSN=" + dsn, u"DRIVER={" + driverName + u"};ScriptFolder=" +
                                                          Setting16("OVDB_TEST_SCRIPTED_FOLDER")}) {
    SCOPED_TRACE(ToUtf8(source));
    const CallLog log("legacy_typed.log");
    const std::u16string typed = source + u";Encrypt=yes;Log=" + log.Path();
    HostLogon logon;
    logon.Text(u"PreQEServerType", u"Microsoft SQL Server").Text(u"Connection String", typed);
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    EXPECT_EQ(DriverConnectInput(log.Text()), ToUtf8(typed)) << log.Text();
    EXPECT_EQ(PropertyText(answer.completed->properties, u"Connection String"), typed);
    EXPECT_EQ(PropertyText(answer.completed->properties, u"PreQEServerType"), std::nullopt);
  }
}

// Each road folds the user's names into one: the generic dialog's for a data source, a database's
// own for a typed connection string. A stale legacy name gives way to a current one with text and
// fills in for an empty one.
TEST(LegacyLogon, ACurrentNameWithTextWinsOverItsLegacyNameOnEveryRoad) {
  const StartedDriver driver(0);
  const std::u16string dsn = Setting16("OVDB_TEST_SCRIPTED_DSN");
  struct Case {
    const char* what;
    std::u16string current;
    std::u16string expected;
  };
  const Case cases[] = {
      {"a current name with text", u"ann", u"ann"},
      {"an empty current name", u"", u"stale"},
  };
  for (const bool ownDialog : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(ownDialog ? "database's own dialog, " : "generic dialog, ") + c.what);
      const CallLog log("legacy_user.log");
      HostLogon logon;
      if (ownDialog) {
        logon.Text(u"Connection String", u"DSN=" + dsn + u";Log=" + log.Path());
      } else {
        logon.Text(u"DSN", dsn).Text(u"Log", log.Path());
      }
      // The legacy name stands last, where a rule of the last name given would take it.
      logon.Text(u"User ID", c.current).Text(u"Password", u"pw").Text(u"UserId", u"stale");
      const LogonAnswer answer = LogOn(logon.get());
      ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
      const std::string sent = DriverConnectInput(log.Text());
      EXPECT_TRUE(HasPair(sent, "UID=" + ToUtf8(c.expected))) << sent;
      if (c.expected != u"stale") {
        EXPECT_EQ(sent.find("stale"), std::string::npos) << sent;
      }
      EXPECT_EQ(PropertyText(answer.completed->properties, u"User ID"), c.expected);
      EXPECT_EQ(PropertyText(answer.completed->properties, u"UserId"), std::nullopt);
    }
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
