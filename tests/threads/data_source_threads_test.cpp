// Logons from several threads to data sources of the same drivers that differ only in their
// settings (another database, another port), beside plain connects of the same process. Each must
// reach the database that its own data source names: the drivers read their data source's settings
// while the others log on.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/databases/odbc_session.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/support/test_databases.h"
#ifndef _WIN32
#include <unistd.h>

#include "tests/threads/loopback_forwarder.h"
#endif

namespace ovdb::logon_testing {
namespace {

using namespace std::chrono_literals;

constexpr int kLogonThreads = 8;
constexpr int kPlainThreads = 2;
// Enough for the fault to show in most runs; the time bounds the run on a slow machine. A longer
// run is asked for in seconds by OVDB_TEST_THREADS_SECONDS, and then only the time bounds it.
constexpr int kMostRounds = 400;
constexpr auto kMostTime = 4s;

struct RunLength {
  int mostRounds;
  std::chrono::steady_clock::duration time;
};

RunLength LengthOfTheRun() {
  const char* asked = std::getenv("OVDB_TEST_THREADS_SECONDS");
  const int seconds = asked ? std::atoi(asked) : 0;
  if (seconds <= 0) return {kMostRounds, kMostTime};
  return {std::numeric_limits<int>::max(), std::chrono::seconds(seconds)};
}

// A data source and what it reaches, as the database itself tells it.
struct Target {
  std::string dsn;
  std::string user;
  std::string password;
  // Answers one text that tells the database (and for a server its port).
  const char* whereQuery;
  std::string expected;
  // PostgreSQL's driver calls setlocale() around its connect, which frees the locale names that
  // another thread's connect of it reads (see system_libraries.supp): its connects take turns here,
  // while the other logons and their reads of the configuration go on beside them.
  bool connectsTakeTurns;
  // Set where the data source names a forwarder's port in place of the server's.
  const char* forwardedTo = nullptr;
};

std::mutex& TurnsOfConnects() {
  static std::mutex turns;
  return turns;
}

std::unique_lock<std::mutex> TurnOf(const Target& target) {
  return target.connectsTakeTurns ? std::unique_lock<std::mutex>(TurnsOfConnects())
                                  : std::unique_lock<std::mutex>();
}

#ifndef _WIN32
// Data sources of the user's own beside those of the run, for this test alone: MariaDB with its
// other database, and PostgreSQL and MariaDB under the port of a forwarder. They are written to a
// copy of the run's user file, which the driver manager and the drivers then read in its place.
class ForwardedDataSources {
 public:
  ForwardedDataSources()
      : postgres_(static_cast<uint16_t>(std::stoi(Setting("OVDB_TEST_POSTGRES_PORT")))),
        mariadb_(static_cast<uint16_t>(std::stoi(Setting("OVDB_TEST_MARIADB_PORT")))) {
    const char* userFile = std::getenv("ODBCINI");
    previous_ = userFile ? userFile : "";
    file_ = (std::filesystem::temp_directory_path() /
             ("ovdb_data_source_threads_" + std::to_string(::getpid()) + ".ini"))
                .string();
    const std::string host = Setting("OVDB_TEST_MARIADB_HOST");
    testing::WriteTextFile(
        file_,
        testing::ReadTextFile(previous_) +
            "\n[ovdb_mariadb_other]\nDriver = " + Setting("OVDB_TEST_MARIADB_DRIVER") + "\nServer = " + host +
            "\nPort = " + Setting("OVDB_TEST_MARIADB_PORT") +
            "\nDatabase = " + Setting("OVDB_TEST_MARIADB_OTHER_DATABASE") +
            "\n\n[ovdb_postgres_forwarded]\nDriver = " + Setting("OVDB_TEST_POSTGRES_DRIVER") +
            "\nServername = " + host + "\nPort = " + std::to_string(postgres_.Port()) +
            "\nDatabase = " + Setting("OVDB_TEST_POSTGRES_DATABASE") +
            "\nBoolsAsChar = 0\n\n[ovdb_mariadb_forwarded]\nDriver = " + Setting("OVDB_TEST_MARIADB_DRIVER") +
            "\nServer = " + host + "\nPort = " + std::to_string(mariadb_.Port()) +
            "\nDatabase = " + Setting("OVDB_TEST_MARIADB_DATABASE") + "\n");
    testing::SetVariable("ODBCINI", file_);
  }
  ~ForwardedDataSources() {
    testing::SetVariable("ODBCINI", previous_);
    std::filesystem::remove(file_);
  }
  ForwardedDataSources(const ForwardedDataSources&) = delete;
  ForwardedDataSources& operator=(const ForwardedDataSources&) = delete;

  const testing::LoopbackForwarder& Of(const Target& target) const {
    return std::string(target.forwardedTo) == "PostgreSQL" ? postgres_ : mariadb_;
  }
  bool Listening() const { return postgres_.Port() != 0 && mariadb_.Port() != 0; }

 private:
  testing::LoopbackForwarder postgres_;
  testing::LoopbackForwarder mariadb_;
  std::string previous_;
  std::string file_;
};
#endif

std::vector<Target> Targets() {
  const char* sqliteWhere = "SELECT file FROM pragma_database_list WHERE name = 'main'";
  const char* postgresWhere = "SELECT current_database() || ':' || inet_server_port()";
  const char* mariadbWhere = "SELECT CONCAT(DATABASE(), ':', @@port)";
  const std::string port = Setting("OVDB_TEST_POSTGRES_PORT");
  const std::string user = Setting("OVDB_TEST_POSTGRES_USER");
  const std::string password = Setting("OVDB_TEST_POSTGRES_PASSWORD");
  const std::string mariadbPort = Setting("OVDB_TEST_MARIADB_PORT");
  const std::string mariadbUser = Setting("OVDB_TEST_MARIADB_USER");
  const std::string mariadbPassword = Setting("OVDB_TEST_MARIADB_PASSWORD");
  std::vector<Target> targets = {
      {Setting("OVDB_TEST_SQLITE_DSN"), "", "", sqliteWhere, Setting("OVDB_TEST_SQLITE_FILE"), false},
      {Setting("OVDB_TEST_SQLITE_OTHER_DSN"), "", "", sqliteWhere, Setting("OVDB_TEST_SQLITE_OTHER_FILE"),
       false},
      {Setting("OVDB_TEST_POSTGRES_DSN"), user, password, postgresWhere,
       Setting("OVDB_TEST_POSTGRES_DATABASE") + ":" + port, true},
      {Setting("OVDB_TEST_POSTGRES_OTHER_DSN"), user, password, postgresWhere,
       Setting("OVDB_TEST_POSTGRES_OTHER_DATABASE") + ":" + port, true},
      {Setting("OVDB_TEST_MARIADB_DSN"), mariadbUser, mariadbPassword, mariadbWhere,
       Setting("OVDB_TEST_MARIADB_DATABASE") + ":" + mariadbPort, false},
  };
#ifndef _WIN32
  // The forwarded ones reach the same server, which tells its own port.
  targets.push_back({"ovdb_mariadb_other", mariadbUser, mariadbPassword, mariadbWhere,
                     Setting("OVDB_TEST_MARIADB_OTHER_DATABASE") + ":" + mariadbPort, false});
  targets.push_back({"ovdb_postgres_forwarded", user, password, postgresWhere,
                     Setting("OVDB_TEST_POSTGRES_DATABASE") + ":" + port, true, "PostgreSQL"});
  targets.push_back({"ovdb_mariadb_forwarded", mariadbUser, mariadbPassword, mariadbWhere,
                     Setting("OVDB_TEST_MARIADB_DATABASE") + ":" + mariadbPort, false, "MariaDB"});
#endif
  return targets;
}

// The first value of the query's first row, read through the exports; a text that says what went
// wrong otherwise.
std::string FirstValue(DbServerHandle* server, const std::string& sql) {
  DbRowsetHandle* rowset = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult opened = DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, ToUtf16(sql).c_str(),
                                         nullptr, &rowset, nullptr, &errors);
  const std::string why = ChainText(errors);
  DbFreeErrorInfo(errors);
  if (opened != DbErr_NoError) return "(the query answered " + std::to_string(opened) + ": " + why + ")";
  std::string value = "(no row)";
  const DbFieldBindingRequest request = query_testing::ByNumber(1);
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* binding = nullptr;
  if (DbBindToField(rowset, &request, &binding, nullptr) != DbErr_NoError) {
    value = "(the binding failed)";
  } else if (DbReadRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr) == DbErr_NoError) {
    void* data = nullptr;
    uint16_t isNull = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    const DbResult read = DbReadFieldValue(rowset, binding, 0, 0, &data, 0, &isNull, &type, &kind, nullptr);
    value =
        read == DbErr_NoError && data && !isNull ? ToUtf8(static_cast<const char16_t*>(data)) : "(no value)";
    DbFreeFieldValue(data);
  }
  DbFreeFieldBinding(binding);
  DbCloseRowset(rowset, nullptr);
  return value;
}

std::string ReachedThroughTheDriver(const Target& target) {
  HostLogon logon;
  logon.Text(u"DSN", ToUtf16(target.dsn));
  if (!target.user.empty())
    logon.Text(u"User ID", ToUtf16(target.user)).Text(u"Password", ToUtf16(target.password));
  std::unique_lock<std::mutex> turn = TurnOf(target);
  const LogonAnswer answer = LogOn(logon.get());
  turn = {};
  if (answer.result != DbErr_NoError)
    return "(the logon answered " + std::to_string(answer.result) + ": " + ToUtf8(answer.AllErrorText()) +
           ")";
  return FirstValue(answer.server, target.whereQuery);
}

// The same through the driver manager alone.
std::string ReachedThroughPlainOdbc(const Target& target) {
  testing::OdbcSession session;
  std::string text = "DSN=" + target.dsn;
  if (!target.user.empty()) text += ";UID=" + target.user + ";PWD=" + testing::Braced(target.password);
  std::unique_lock<std::mutex> turn = TurnOf(target);
  const SQLRETURN connected = session.DriverConnect(text);
  turn = {};
  if (!SQL_SUCCEEDED(connected)) return "(the connect failed: " + session.Why() + ")";
  SQLHSTMT statement = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session.Connection(), &statement)))
    return "(no statement)";
  std::string value = "(the query failed)";
  // Wide calls, which Wine's driver manager has too.
  std::u16string sql = ToUtf16(target.whereQuery);
  if (SQL_SUCCEEDED(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(sql.data()), SQL_NTS)) &&
      SQL_SUCCEEDED(SQLFetch(statement))) {
    std::vector<char16_t> buffer(4096, u'\0');
    SQLLEN length = 0;
    const SQLRETURN got = SQLGetData(statement, 1, SQL_C_WCHAR, buffer.data(),
                                     static_cast<SQLLEN>(buffer.size() * sizeof(char16_t)), &length);
    value = SQL_SUCCEEDED(got) && length >= 0 ? ToUtf8(buffer.data()) : "(no value)";
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
  return value;
}

// What went wrong on one thread, for the failure message: the count and the first few.
struct Misses {
  int rounds = 0;
  int count = 0;
  std::vector<std::string> first;

  void Check(const Target& target, const std::string& reached) {
    ++rounds;
    if (reached == target.expected) return;
    ++count;
    if (first.size() < 3) first.push_back(target.dsn + " reached " + reached + ", not " + target.expected);
  }
};

// The rounds and misses of one data source over all threads.
struct Tally {
  std::atomic<int64_t> logons{0};
  std::atomic<int64_t> logonMisses{0};
  std::atomic<int64_t> plain{0};
  std::atomic<int64_t> plainMisses{0};
};

TEST(DataSourceThreads, EachLogonReachesTheDatabaseOfItsOwnDataSource) {
#ifndef _WIN32
  const ForwardedDataSources forwarded;
  ASSERT_TRUE(forwarded.Listening()) << "the forwarders could not listen";
#endif
  const std::vector<Target> targets = Targets();
  const RunLength length = LengthOfTheRun();
  StartedDriver driver;
  // Every target once alone first, so that a fault of the setup does not pass for a race.
  for (const Target& target : targets) {
    ASSERT_EQ(ReachedThroughTheDriver(target), target.expected) << target.dsn;
    ASSERT_EQ(ReachedThroughPlainOdbc(target), target.expected) << target.dsn;
  }

  const auto end = std::chrono::steady_clock::now() + length.time;
  std::atomic<bool> stop{false};
  std::vector<Misses> misses(kLogonThreads + kPlainThreads);
  std::vector<Tally> tallies(targets.size());
  std::vector<std::thread> threads;
  threads.reserve(kLogonThreads + kPlainThreads);
  for (int t = 0; t < kLogonThreads + kPlainThreads; ++t) {
    threads.emplace_back([&, t] {
      const bool plain = t >= kLogonThreads;
      for (int round = 0; round < length.mostRounds && !stop && std::chrono::steady_clock::now() < end;
           ++round) {
        const size_t which = static_cast<size_t>(t + round) % targets.size();
        const Target& target = targets[which];
        Misses& mine = misses[static_cast<size_t>(t)];
        const int before = mine.count;
        mine.Check(target, plain ? ReachedThroughPlainOdbc(target) : ReachedThroughTheDriver(target));
        const bool missed = mine.count != before;
        Tally& tally = tallies[which];
        ++(plain ? tally.plain : tally.logons);
        if (missed) ++(plain ? tally.plainMisses : tally.logonMisses);
      }
      // The plain connects count only while logons run beside them.
      if (!plain) stop = true;
    });
  }
  for (std::thread& thread : threads) thread.join();

  for (int t = 0; t < kLogonThreads + kPlainThreads; ++t) {
    const Misses& m = misses[static_cast<size_t>(t)];
    std::string first;
    for (const std::string& line : m.first) first += "\n  " + line;
    EXPECT_EQ(m.count, 0) << (t < kLogonThreads ? "logon" : "plain connect") << " thread " << t << ", of "
                          << m.rounds << " rounds:" << first;
  }
  for (size_t i = 0; i < targets.size(); ++i) {
    const Tally& tally = tallies[i];
    std::cout << targets[i].dsn << ": " << tally.logons << " logons (" << tally.logonMisses << " missed), "
              << tally.plain << " plain connects (" << tally.plainMisses << " missed)\n";
#ifndef _WIN32
    // Each logon and plain connect of a forwarded data source opened at least one connection there.
    if (targets[i].forwardedTo) {
      const testing::LoopbackForwarder& forwarder = forwarded.Of(targets[i]);
      std::cout << "  through the forwarder: " << forwarder.Accepted() << " connections\n";
      EXPECT_GE(forwarder.Accepted(), tally.logons + tally.plain + 2) << targets[i].dsn;
      EXPECT_EQ(forwarder.Unforwarded(), 0) << targets[i].dsn;
    }
#endif
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
