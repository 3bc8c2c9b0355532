#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "dbdll/odbc/logon/dialog_lists.h"
#include "dbdll/src/typed_value.h"
#include "platform/testing/registry_fixture.h"
#include "platform/utf.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon_handlers/property_fixture.h"
#include "tests/support/english_texts.h"
#include "tests/support/test_databases.h"

namespace {

using namespace ovdb;
using namespace logon_test;
using Names = std::vector<std::u16string>;

std::u16string Setting16(const char* name) {
  return platform::Utf8ToUtf16(ovdb::testing::DatabaseSetting(name));
}

struct ListResult {
  bool filled = false;
  Names names;
};

ListResult FetchDatabases(const DbPropertyCollectionPtr& properties) {
  ValueList list;
  InitValueList(list);
  ListResult result;
  result.filled = FetchDatabaseList(properties.get(), u"en", list);
  for (uint32_t i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.items[i]->valueType, uint32_t{DbValueType_String});
    result.names.emplace_back(TypedValueAsText(list.items[i]));
  }
  DestroyValueList(list);
  return result;
}

// The ODBC dialog's logon through a registered data source.
DbPropertyCollectionPtr DsnLogon(const char* database, std::u16string password) {
  const std::string prefix = std::string("OVDB_TEST_") + database + "_";
  return Collection({BooleanProperty(u"Use DSN", true),
                     TextProperty(u"DSN", Setting16((prefix + "DSN").c_str())),
                     TextProperty(u"User ID", Setting16((prefix + "USER").c_str())),
                     TextProperty(u"Password", std::move(password))});
}

// The sessions that the test user has open on PostgreSQL, seen from a connection of our own.
class PostgresSessions {
 public:
  PostgresSessions() {
    const std::string connect =
        "DSN=" + ovdb::testing::DatabaseSetting("OVDB_TEST_POSTGRES_DSN") +
        ";UID=" + ovdb::testing::DatabaseSetting("OVDB_TEST_POSTGRES_USER") +
        ";PWD=" + ovdb::testing::Braced(ovdb::testing::DatabaseSetting("OVDB_TEST_POSTGRES_PASSWORD"));
    EXPECT_TRUE(SQL_SUCCEEDED(session_.DriverConnect(connect))) << session_.Why();
  }

  // Ours included. A backend leaves the list shortly after its client disconnected, so the count is
  // taken again until it reaches the expected one or a few seconds have passed.
  int CountSettlingAt(int expected) {
    int count = -1;
    for (int attempt = 0; attempt < 50 && count != expected; ++attempt) {
      if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      count = Count();
    }
    return count;
  }

 private:
  int Count() {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session_.Connection(), &statement))) return -1;
    std::u16string query = u"SELECT count(*) FROM pg_stat_activity WHERE usename = current_user";
    SQLINTEGER count = -1;
    SQLLEN indicator = 0;
    // The wide call: the narrow one is missing from some driver managers.
    if (SQL_SUCCEEDED(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(query.data()), SQL_NTS)) &&
        SQL_SUCCEEDED(SQLFetch(statement)))
      SQLGetData(statement, 1, SQL_C_SLONG, &count, 0, &indicator);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
    return count;
  }

  ovdb::testing::OdbcSession session_;
};

class DialogLists : public ::testing::Test {
 protected:
  const ovdb::testing::ScopedEnglishTexts texts_{u"dialog_lists_test"};
};

// PostgreSQL's driver has no list of its own, so the names come from the catalogs of its tables.
TEST_F(DialogLists, PostgresListsItsDatabaseAndClosesTheConnection) {
  PostgresSessions sessions;
  const int before = sessions.CountSettlingAt(1);
  const ListResult result = FetchDatabases(DsnLogon("POSTGRES", Setting16("OVDB_TEST_POSTGRES_PASSWORD")));
  ASSERT_TRUE(result.filled);
  EXPECT_EQ(result.names, Names{Setting16("OVDB_TEST_POSTGRES_DATABASE")});
  EXPECT_EQ(sessions.CountSettlingAt(before), before);
}

TEST_F(DialogLists, AFailedConnectGivesAnEmptyList) {
  PostgresSessions sessions;
  const int before = sessions.CountSettlingAt(1);
  const ListResult result = FetchDatabases(DsnLogon("POSTGRES", u"not the password"));
  EXPECT_FALSE(result.filled);
  EXPECT_TRUE(result.names.empty());
  EXPECT_EQ(sessions.CountSettlingAt(before), before);
}

// A trusted logon authenticates as the system's account: the user and password typed into the
// dialog stay away from the database, which then refuses the logon.
TEST_F(DialogLists, ATrustedLogonSendsNoUserOrPassword) {
  const auto logon = [](bool trusted) {
    DbPropertyCollectionPtr properties = DsnLogon("POSTGRES", Setting16("OVDB_TEST_POSTGRES_PASSWORD"));
    AppendPropertyCopy(*properties, BooleanProperty(u"Trusted_Connection", trusted).get());
    AppendPropertyCopy(*properties, TextProperty(u"SSOKEY", u"sso-key").get());
    return FetchDatabases(properties);
  };
  EXPECT_TRUE(logon(false).filled);
  EXPECT_FALSE(logon(true).filled);
}

bool Contains(const Names& names, const std::u16string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Databases without a single table are the user's to choose too, so they are listed although no
// object lies in them; the SQL Server dialect's own query does not apply to MariaDB, which then
// answers by its catalogs as well.
TEST_F(DialogLists, MariadbListsTheUsersDatabases) {
  for (const char16_t* dsn : {u"", u"ovdb_mariadb_as_SQLSRV32_DLL"}) {
    const DbPropertyCollectionPtr logon = DsnLogon("MARIADB", Setting16("OVDB_TEST_MARIADB_PASSWORD"));
    if (*dsn) SetPropertyString(*FindPropertyByNameDeep(*logon, u"DSN"), dsn);
    const ListResult result = FetchDatabases(logon);
    ASSERT_TRUE(result.filled) << platform::Utf16ToUtf8(dsn);
    EXPECT_TRUE(Contains(result.names, Setting16("OVDB_TEST_MARIADB_DATABASE")));
    EXPECT_TRUE(Contains(result.names, Setting16("OVDB_TEST_MARIADB_OTHER_DATABASE")));
    EXPECT_TRUE(std::is_sorted(result.names.begin(), result.names.end()));
    EXPECT_EQ(std::adjacent_find(result.names.begin(), result.names.end()), result.names.end());
  }
}

TEST_F(DialogLists, DataSourcesAreTheConfiguredOnes) {
  ValueList list;
  InitValueList(list);
  FetchDataSourceList(list);
  Names names;
  for (uint32_t i = 0; i < list.count; ++i) names.emplace_back(TypedValueAsText(list.items[i]));
  DestroyValueList(list);
  for (const char* dsn : {"OVDB_TEST_POSTGRES_DSN", "OVDB_TEST_MARIADB_DSN", "OVDB_TEST_SQLITE_DSN"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), Setting16(dsn)), names.end()) << dsn;
  }
}

}  // namespace
