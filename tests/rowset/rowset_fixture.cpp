/*
 * Opens the test databases named by settings and gives each test throwaway tables on them. OpenAll
 * keeps the connections that opened in databases_; one that fails to open fails the test but does
 * not keep the others from being used. MakeTable notes every table with its connection in tables_,
 * and the destructor drops them while the connections are still open, since members are destroyed
 * only after its body has run.
 */
#include "tests/rowset/rowset_fixture.h"

#include <random>

#include "tqlib/tqlib.h"

namespace ovdb::testing {
namespace {

std::u16string Credentials(const char* database) {
  const std::string prefix = std::string("OVDB_TEST_") + database + "_";
  return u";UID=" + Escaped(DatabaseSetting((prefix + "USER").c_str())) + u";PWD=" +
         Escaped(DatabaseSetting((prefix + "PASSWORD").c_str()));
}

}  // namespace

std::vector<DatabaseProfile> Databases() {
  // MariaDB's datetime keeps whole seconds unless given a precision, and utf8mb4 is what lets its
  // text hold four-byte characters.
  return {
      {"SQLite", u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_SQLITE_DSN")), u"double", u"text", u"blob",
       u"timestamp"},
      {"PostgreSQL", u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_POSTGRES_DSN")) + Credentials("POSTGRES"),
       u"double precision", u"text", u"bytea", u"timestamp(3)"},
      {"MariaDB", u"DSN=" + Wide(DatabaseSetting("OVDB_TEST_MARIADB_DSN")) + Credentials("MARIADB"),
       u"double", u"longtext character set utf8mb4", u"longblob", u"datetime(3)"},
  };
}

std::vector<RowsetTest::Database>& RowsetTest::OpenAll() {
  // Call this once per test, since a second call would append every database again. Growth of the
  // vector moves only the owning pointers, so the connection addresses held in tables_ stay valid.
  std::vector<Database>& databases = databases_;
  for (DatabaseProfile& profile : Databases()) {
    std::unique_ptr<CConnection> connection = Open(profile.connectionString);
    EXPECT_TRUE(connection->isConnected) << profile.name << ": " << Why(*connection);
    if (connection->isConnected) databases.push_back({std::move(profile), std::move(connection)});
  }
  return databases;
}

void RowsetTest::Run(CConnection& connection, const std::u16string& sql) {
  CRowset rowset(connection);
  rowset.ExecDirect(sql);
}

std::u16string RowsetTest::MakeTable(CConnection& connection, const std::u16string& columns) {
  std::random_device random;
  std::u16string name = Wide("rs_" + std::to_string(random()) + "_" + std::to_string(tables_.size()));
  Run(connection, u"create table " + name + u" (" + columns + u")");
  // Noted only after the create succeeded, so the destructor does not try to drop a table that was
  // never made.
  tables_.emplace_back(&connection, name);
  return name;
}

RowsetTest::~RowsetTest() {
  for (const auto& [connection, name] : tables_) {
    // Caught for each table, so one failure does not stop the other drops and no CErrorList leaves
    // the destructor, which would end the process.
    try {
      Run(*connection, u"drop table " + name);
    } catch (const CErrorList&) {
      ADD_FAILURE() << "could not drop " << TQLib201::ToUtf8(name);
    }
  }
}

std::string Describe(const CErrorList& failure) {
  std::string text;
  for (const CError& error : failure.errors)
    text += TQLib201::ToUtf8(error.sqlState) + " " + TQLib201::ToUtf8(error.message) + "; ";
  return text;
}

}  // namespace ovdb::testing
