#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dbdll/odbc/logon/dialog_lists.h"
#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_answer.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/ovdb.h"
#include "platform/testing/registry_fixture.h"
#include "platform/utf.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"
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

// The number of the request handler that the dialog gave the field, or a number never given out.
uint32_t HandlerNumber(DbPropertyCollection& tree, std::u16string_view field) {
  constexpr uint32_t kNone = 0xFFFFFFFF;
  DbProperty* property = FindPropertyByNameDeep(tree, field);
  if (!property || !property->children) return kNone;
  const DbProperty* number = FindPropertyByName(*property->children, PropInfo_RequestHandler);
  if (!number || !number->value || !number->value->data) return kNone;
  return *static_cast<const uint32_t*>(number->value->data);
}

struct DialogFreer {
  void operator()(DbLogonInfo* dialog) const { DbFreeLogonInfo(dialog); }
};

// The names that a drop-down answer offers for "Database".
Names OfferedDatabases(const DbPropertyCollection& answer) {
  Names names;
  const DbProperty* entry = FindPropertyByName(answer, u"Database");
  const DbProperty* offered =
      entry && entry->children ? FindPropertyByName(*entry->children, PropInfo_UpdateToValue) : nullptr;
  if (!offered || !offered->value) return names;
  const ValueList& list = ListOf(*offered->value);
  for (uint32_t i = 0; i < list.count; ++i) names.emplace_back(TypedValueAsText(list.items[i]));
  return names;
}

// A SQL Server logon is known by the driver name "SQL Server", which the test setup gives to
// PostgreSQL's driver. The host holds the ODBC dialog with the typed string on its data-source tab
// and SQL Server's fields on the connection tab; the drop-down connects with the typed pairs and
// the fields together, as the logon would. PostgreSQL's own keyword names the port, and without a
// database it would look for one named as the user.
TEST_F(DialogLists, SqlServerTabListsTheDatabasesOfATypedConnectionString) {
  HandlerRegistry registry;
  const DbPropertyCollectionPtr tree = NewHostRecord<DbPropertyCollection>();
  ODBCLogonUIHandler(&registry, u"en").BuildLogonProperties(*tree);
  SetPropertyBoolean(*FindPropertyByNameDeep(*tree, u"Use DSN"), false);
  SetPropertyBoolean(*FindPropertyByNameDeep(*tree, u"Use Connection String"), true);
  SetPropertyString(*FindPropertyByNameDeep(*tree, u"Connection String"),
                    u"DRIVER=SQL Server;Port=" + Setting16("OVDB_TEST_POSTGRES_PORT") + u";Database=" +
                        Setting16("OVDB_TEST_POSTGRES_DATABASE"));
  const DbPropertyCollectionPtr sqlServer = NewHostRecord<DbPropertyCollection>();
  MSSQLLogonUIHandler(&registry, u"en").BuildLogonProperties(*sqlServer);
  DbPropertyCollection& connectionTab = ChildrenOf(*FindPropertyByNameDeep(*tree, u"Connection Tab"));
  AppendPropertyCopy(connectionTab, FindPropertyByNameDeep(*sqlServer, PropInfo_TabProperties));
  for (const auto& [field, setting] : {std::pair{u"Server", "OVDB_TEST_POSTGRES_HOST"},
                                       {u"User ID", "OVDB_TEST_POSTGRES_USER"},
                                       {u"Password", "OVDB_TEST_POSTGRES_PASSWORD"}})
    SetPropertyString(*FindPropertyByNameDeep(*tree, field), Setting16(setting));

  DbUIRequestHandler* databases = registry.FindHandler(HandlerNumber(*tree, u"Database"));
  ASSERT_NE(databases, nullptr);
  DbPropertyCollectionPtr answer;
  ASSERT_EQ(databases->HandleRequest(ui_message::DropDown, tree.get(), answer), uint32_t{DbErr_NoError});
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(OfferedDatabases(*answer), Names{Setting16("OVDB_TEST_POSTGRES_DATABASE")});
}

// The host's side through the exports, with the scripted driver behind a file name that makes it
// SQL Server's: a connect that the server refuses leaves the drop-down empty, while one that fails
// loudly, here a driver that cannot tell its name, is a failure of the database.
TEST_F(DialogLists, ADropDownWhoseConnectFailsLoudlyAnswersADatabaseFailure) {
  platform::testing::ScopedRegistry registry;
  const std::u16string driver = u"OVDB Scripted as SQLSRV32.DLL";
#ifdef _WIN32
  // Wine's registry knows the driver's file only when told; unixODBC's files name it on Linux.
  registry.Set(platform::RegistryRoot::LocalMachine, u"Software\\ODBC\\ODBCINST.INI\\" + driver, u"Driver",
               std::u16string(u"SQLSRV32.DLL"));
#endif
  const logon_testing::StartedDriver started;
  const auto dropDown = [&driver](std::u16string_view failure, Names& offered) {
    const HostRecordPtr<DbLogonInfo> nothingSaved = NewHostRecord<DbLogonInfo>();
    DbLogonInfo* dialog = nullptr;
    EXPECT_EQ(DbFetchLogonUIInfo(nullptr, nothingSaved.get(), nullptr, u"en", &dialog), 0u);
    const std::unique_ptr<DbLogonInfo, DialogFreer> owned(dialog);
    if (!dialog) return uint32_t{999};
    DbPropertyCollection& tree = *dialog->properties;
    SetPropertyBoolean(*FindPropertyByNameDeep(tree, u"Use DSN"), false);
    SetPropertyBoolean(*FindPropertyByNameDeep(tree, u"Use Connection String"), true);
    SetPropertyString(*FindPropertyByNameDeep(tree, u"Connection String"),
                      u"DRIVER={" + driver + u"};" + std::u16string(failure));
    // The connection tab's answer brings SQL Server's fields, as a host applies it.
    const auto send = [&tree](std::u16string_view field, const DbChar* message,
                              DbPropertyCollection*& answer) {
      return DbHandleUIPropertyRequest(nullptr, HandlerNumber(tree, field), message, nullptr, nullptr, &tree,
                                       &answer, nullptr);
    };
    DbPropertyCollection* raw = nullptr;
    EXPECT_EQ(send(u"Connection Tab", nullptr, raw), 0u);
    const DbPropertyCollectionPtr fields(raw);
    const DbProperty* newTab = fields ? FindPropertyByNameDeep(*fields, PropInfo_TabProperties) : nullptr;
    if (!newTab) return uint32_t{999};
    AppendPropertyCopy(ChildrenOf(*FindPropertyByNameDeep(tree, u"Connection Tab")), newTab);
    // An answer pointer that the host left from an earlier request must not come back as this one's.
    DbPropertyCollection stale{};
    raw = &stale;
    const DbResult result = send(u"Database", u"UI_Message_DropDown", raw);
    if (raw == &stale) {
      ADD_FAILURE() << "the host's earlier pointer came back as the answer";
      raw = nullptr;
    }
    const DbPropertyCollectionPtr answer(raw);
    offered = answer ? OfferedDatabases(*answer) : Names{u"<no answer>"};
    return result;
  };
  Names offered;
  EXPECT_EQ(dropDown(u"Fail.SQLDriverConnect=28000:18456:Login failed", offered), uint32_t{DbErr_NoError});
  EXPECT_EQ(offered, Names{});
  EXPECT_EQ(dropDown(u"Fail.SQLGetInfo.SQL_DRIVER_NAME=HY000:1:no driver name", offered),
            uint32_t{DbErr_DatabaseFailure});
  EXPECT_EQ(offered, Names{u"<no answer>"});
  // A login that may read neither the server's list of databases nor its tables still offers the
  // database it is in.
  EXPECT_EQ(
      dropDown(u"Fail.SQLTables=42000:229:permission denied;Attr.SQL_ATTR_CURRENT_CATALOG=sales", offered),
      uint32_t{DbErr_NoError});
  EXPECT_EQ(offered, Names{u"sales"});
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
