// Which database and account a restored or reused logon reaches, read back through the exports with
// the database's own SQL.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/support/test_databases.h"

namespace ovdb::logon_testing {
namespace {

using query_testing::FirstValue;

struct Server {
  const char* name;
  const char* prefix;
  const char16_t* whereQuery;  // the database the connection is in, and its account
};
const Server kServers[] = {
    {"PostgreSQL", "OVDB_TEST_POSTGRES", u"SELECT current_database() || '/' || current_user"},
    {"MariaDB", "OVDB_TEST_MARIADB", u"SELECT CONCAT(DATABASE(), '/', CURRENT_USER())"},
};

std::u16string Of(const Server& server, const char* suffix) {
  return Setting16((std::string(server.prefix) + "_" + suffix).c_str());
}

// A data-source logon that names another database than the data source's own: the logon and its
// completed logon keep to it. The dialog of these data sources has no field for the database, so
// the saved logon reopened in it may reach the data source's own; the match then never takes the
// two for one logon.
TEST(ReachedDatabase, ADatabaseNamedBesideTheDataSourceIsKept) {
  const StartedDriver driver;
  for (const Server& server : kServers) {
    SCOPED_TRACE(server.name);
    HostLogon logon;
    logon.Text(u"DSN", Of(server, "DSN"))
        .Text(u"User ID", Of(server, "USER"))
        .Text(u"Password", Of(server, "PASSWORD"))
        .Text(u"Database", Of(server, "OTHER_DATABASE"));
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::u16string where = FirstValue(answer.server, server.whereQuery);
    EXPECT_EQ(where.substr(0, where.find(u'/')), Of(server, "OTHER_DATABASE")) << ToUtf8(where);

    const LogonAnswer again = LogOn(answer.completed);
    ASSERT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
    EXPECT_EQ(FirstValue(again.server, server.whereQuery), where) << "the completed logon";

    DbLogonInfo* dialog = nullptr;
    ASSERT_EQ(DbFetchLogonUIInfo(nullptr, answer.completed, nullptr, u"en", &dialog), 0u);
    {
      const LogonAnswer reopened = LogOn(dialog);
      ASSERT_EQ(reopened.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(reopened.AllErrorText());
      const std::u16string reached = FirstValue(reopened.server, server.whereQuery);
      const DbLogonOptions options{sizeof(DbLogonOptions), 1};
      DbBool same = 7;
      ASSERT_EQ(DbMatchLogonInfo(answer.completed, dialog, nullptr, nullptr, u"en", &options, &same), 0u);
      EXPECT_EQ(same, reached == where ? 1 : 0) << "the dialog reached " << ToUtf8(reached);
    }
    DbFreeLogonInfo(dialog);

    HostLogon plain;
    plain.Text(u"DSN", Of(server, "DSN"))
        .Text(u"User ID", Of(server, "USER"))
        .Text(u"Password", Of(server, "PASSWORD"));
    const DbLogonOptions options{sizeof(DbLogonOptions), 1};
    DbBool same = 7;
    ASSERT_EQ(DbMatchLogonInfo(logon.get(), plain.get(), nullptr, nullptr, u"en", &options, &same), 0u);
    EXPECT_EQ(same, 0) << "a logon to another database matched one to the data source's own";
  }
}

// A typed string that names only the data source, with the account and a database as properties
// beside it: the logon reaches that database as that account, or fails saying which database the
// driver opened instead, and never answers as done in another. Naming the data source's own
// database always logs on.
TEST(ReachedDatabase, PropertiesBesideATypedDataSourceString) {
  const StartedDriver driver;
  for (const Server& server : kServers) {
    for (const char* named : {"OTHER_DATABASE", "DATABASE"}) {
      SCOPED_TRACE(std::string(server.name) + ", " + named);
      const std::u16string database = Of(server, named);
      HostLogon logon;
      logon.Text(u"Connection String", u"DSN=" + Of(server, "DSN"))
          .Text(u"User ID", Of(server, "USER"))
          .Text(u"Password", Of(server, "PASSWORD"))
          .Text(u"Database", database);
      const LogonAnswer answer = LogOn(logon.get());
      if (answer.result != DbErr_NoError && database != Of(server, "DATABASE")) {
        EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
        const std::u16string why = answer.AllErrorText();
        EXPECT_NE(why.find(u"'" + database + u"'"), std::u16string::npos) << ToUtf8(why);
        EXPECT_NE(why.find(u"'" + Of(server, "DATABASE") + u"'"), std::u16string::npos) << ToUtf8(why);
        EXPECT_EQ(PropertyText(answer.completed->properties, u"Database"), database);
        continue;
      }
      ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
      const std::u16string where = FirstValue(answer.server, server.whereQuery);
      EXPECT_EQ(where.substr(0, where.find(u'/')), database) << ToUtf8(where);
      const LogonAnswer again = LogOn(answer.completed);
      ASSERT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
      EXPECT_EQ(FirstValue(again.server, server.whereQuery), where) << "the completed logon";
    }
  }
}

// The same through a driver whose current database is scripted: a logon that names another one
// fails and keeps the name it was given; one that names the opened database in other letters logs
// on and takes the driver's spelling; one that names none logs on wherever the driver goes, with
// none in its completed logon.
TEST(ReachedDatabase, ALogonNeverAnswersAsDoneInAnotherDatabase) {
  const StartedDriver driver;
  const std::string script = Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/reached_database.script";
  std::ofstream(testing::LocalPath(script), std::ios::binary | std::ios::trunc)
      << "Attr.SQL_ATTR_CURRENT_CATALOG=sales\n";
  const struct {
    const char16_t* named;
    DbResult result;
    std::optional<std::u16string> kept;  // the completed logon's database
  } cases[] = {
      {u"stock", DbErr_LogonFailed, u"stock"},
      {u"SALES", DbErr_NoError, u"sales"},
      {u"", DbErr_NoError, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.named));
    HostLogon logon;
    logon
        .Text(u"Connection String",
              u"DSN=" + Setting16("OVDB_TEST_SCRIPTED_DSN") + u";Script={" + ToUtf16(script) + u"}")
        .Text(u"Database", c.named);
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, c.result) << ToUtf8(answer.AllErrorText());
    if (c.result != DbErr_NoError) {
      EXPECT_EQ(answer.server, nullptr);
      EXPECT_NE(answer.AllErrorText().find(u"'stock'"), std::u16string::npos)
          << ToUtf8(answer.AllErrorText());
      EXPECT_NE(answer.AllErrorText().find(u"'sales'"), std::u16string::npos)
          << ToUtf8(answer.AllErrorText());
    }
    ASSERT_NE(answer.completed, nullptr);
    EXPECT_EQ(PropertyText(answer.completed->properties, u"Database"), c.kept);
  }
  std::remove(testing::LocalPath(script).c_str());
}

// With a logon of the right password open, one with a wrong password on each road is refused.
TEST(ReachedDatabase, AWrongPasswordIsRefusedBesideAnOpenLogon) {
  const StartedDriver driver;
  for (const Server& server : kServers) {
    SCOPED_TRACE(server.name);
    HostLogon right;
    right.Text(u"DSN", Of(server, "DSN"))
        .Text(u"User ID", Of(server, "USER"))
        .Text(u"Password", Of(server, "PASSWORD"));
    const LogonAnswer open = LogOn(right.get());
    ASSERT_EQ(open.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(open.AllErrorText());
    std::u16string wrongPassword = Of(server, "PASSWORD");
    wrongPassword.back() = wrongPassword.back() == u'x' ? u'y' : u'x';
    for (const int road : {0, 1, 2}) {
      SCOPED_TRACE(road);
      HostLogon wrong;
      if (road == 2) {
        wrong.Text(u"Connection String", u"DSN=" + Of(server, "DSN") + u";UID=" + Of(server, "USER") +
                                             u";PWD={" + wrongPassword + u"}");
      } else {
        wrong.Text(u"DSN", Of(server, "DSN"))
            .Text(u"User ID", Of(server, "USER"))
            .Text(u"PWD", wrongPassword);
        if (road == 1) wrong.Boolean(u"UseDSNProperties", true);
      }
      const LogonAnswer answer = LogOn(wrong.get());
      EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed)) << ToUtf8(answer.AllErrorText());
      EXPECT_EQ(answer.AllErrorText().find(wrongPassword), std::u16string::npos);
      const DbLogonOptions options{sizeof(DbLogonOptions), 1};
      DbBool same = 7;
      ASSERT_EQ(DbMatchLogonInfo(open.completed, wrong.get(), nullptr, nullptr, u"en", &options, &same), 0u);
      EXPECT_EQ(same, 0);
    }
  }
}

// A logon saved by an older release for its own SQL Server driver, replayed against the driver
// registered under that name, or against a data source whose driver file carries that driver's
// name: it reaches the saved account and database, and so does its completed logon.
TEST(ReachedDatabase, ALegacyLogonReachesItsAccountAndDatabase) {
  const StartedDriver driver;
  const struct {
    const char* what;
    const Server& server;
    std::u16string dsn;  // empty: the server type names the driver
    std::u16string reachedSuffix;
  } cases[] = {
      {"the registered driver", kServers[0], u"", u""},
      {"a typed data source string", kServers[1], u"ovdb_mariadb_as_SQLSRV32_DLL", u"@127.0.0.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon logon;
    logon.Text(u"PreQEServerType", u"Microsoft SQL Server");
    if (!c.dsn.empty()) logon.Text(u"Connection String", u"DSN=" + c.dsn);
    logon.Text(u"PreQEServerName", Of(c.server, "HOST"))
        .Text(u"UserId", Of(c.server, "USER"))
        .Text(u"Password", Of(c.server, "PASSWORD"))
        .Text(u"PreQEDatabaseName", Of(c.server, "OTHER_DATABASE"));
    const LogonAnswer answer = LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());
    const std::u16string where = FirstValue(answer.server, c.server.whereQuery);
    EXPECT_EQ(where, Of(c.server, "OTHER_DATABASE") + u"/" + Of(c.server, "USER") + c.reachedSuffix);
    const LogonAnswer again = LogOn(answer.completed);
    ASSERT_EQ(again.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(again.AllErrorText());
    EXPECT_EQ(FirstValue(again.server, c.server.whereQuery), where) << "the completed logon";
    const std::u16string name = ServerName(answer.server).value_or(u"(failed)");
    EXPECT_EQ(name.find(Of(c.server, "PASSWORD")), std::u16string::npos) << ToUtf8(name);
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
