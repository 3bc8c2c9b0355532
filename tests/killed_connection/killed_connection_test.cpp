// A server that drops the connection while the host is still reading rows: the reading export
// answers the failure with the server's diagnostics, and the rowset and the logon still close.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::ChainText;
using logon_testing::HostLogon;
using logon_testing::LogonAnswer;
using logon_testing::Setting16;
using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

constexpr int kRowsBeforeKill = 5;

struct KillProfile {
  const char* name;
  // The reader's data source and the settings' prefix for the user and password.
  const char* readerDsnSetting;
  const char* prefix;
  // Whether the driver fetches the rows from the server while they are read. MariaDB's driver holds
  // the whole result once it has executed, so only its next statement meets the lost connection.
  bool streamsRows;
  // A query of that many rows whose first column is the server's id of its own connection.
  const char16_t* longQuery;
  int rows;
  // The statement, run on another connection, that ends the connection of that id.
  std::u16string (*killStatement)(int64_t id);
  // A part of the diagnostics of the lost connection: the server's own message where it sends one
  // before closing, else the server's name that MariaDB's driver puts in every message.
  const char* serverMessage;
};

std::u16string Number(int64_t value) {
  return ToUtf16(std::to_string(value));
}

const KillProfile kPostgres{
    "PostgreSQL", "OVDB_TEST_POSTGRES_CURSOR_DSN", "OVDB_TEST_POSTGRES", true,
    u"SELECT pg_backend_pid(), g FROM generate_series(1, 1000000) AS g", 1000000,
    // The timeout makes the call wait until the session has ended.
    [](int64_t id) { return u"SELECT pg_terminate_backend(" + Number(id) + u", 10000)"; },
    "terminating connection due to administrator command"};

const KillProfile kMariaDb{"MariaDB",
                           "OVDB_TEST_MARIADB_DSN",
                           "OVDB_TEST_MARIADB",
                           false,
                           u"SELECT CONNECTION_ID(), seq FROM seq_1_to_10000",
                           10000,
                           [](int64_t id) { return u"KILL CONNECTION " + Number(id); },
                           "-MariaDB"};

LogonAnswer LogOnTo(const KillProfile& profile, const char* dsnSetting) {
  const std::string prefix = profile.prefix;
  HostLogon logon;
  logon.Text(u"DSN", Setting16(dsnSetting))
      .Text(u"User ID", Setting16((prefix + "_USER").c_str()))
      .Text(u"Password", Setting16((prefix + "_PASSWORD").c_str()));
  return logon_testing::LogOn(logon.get());
}

// The first column of the current record as a whole number, whichever integer type the server
// gave it.
std::optional<int64_t> ReadId(DbRowsetHandle* rowset, const DbFieldBinding* binding) {
  const ReadValue value = Read(rowset, binding, 0);
  if (value.result != DbErr_NoError || value.isNull == 1) return std::nullopt;
  if (value.bytes.size() == sizeof(int32_t)) {
    int32_t id = 0;
    std::memcpy(&id, value.bytes.data(), sizeof id);
    return id;
  }
  if (value.bytes.size() == sizeof(int64_t)) {
    int64_t id = 0;
    std::memcpy(&id, value.bytes.data(), sizeof id);
    return id;
  }
  return std::nullopt;
}

// Ends the reader's session from another connection.
void Kill(DbServerHandle* killer, const KillProfile& profile, int64_t id) {
  DbRowsetHandle* answer = nullptr;
  Errors errors;
  ASSERT_EQ(DbExecuteQuery(killer, DbExecuteMode_Direct, nullptr, nullptr, profile.killStatement(id).c_str(),
                           nullptr, &answer, nullptr, &errors.head),
            0u)
      << ToUtf8(errors.Text());
  EXPECT_EQ(DbCloseRowset(answer, nullptr), 0u);
}

struct ReadEnd {
  DbResult result = DbErr_NoError;
  int rows = 0;
};

// Fetches until a fetch does not succeed.
ReadEnd ReadOn(DbRowsetHandle* rowset, Errors& errors) {
  const DbReadOptions options{0, 1, 0};
  ReadEnd end;
  while ((end.result = DbReadRecord(rowset, DbReadDirection_Next, nullptr, &options, &errors.head)) ==
         DbErr_NoError) {
    ++end.rows;
  }
  return end;
}

void ExpectLostConnection(const Errors& errors, DbResult code, const char* serverMessage) {
  ASSERT_NE(errors.head, nullptr);
  EXPECT_EQ(errors.head->code, code);
  EXPECT_NE(ChainText(errors.head).find(serverMessage), std::string::npos) << ChainText(errors.head);
}

class KilledConnectionTest : public ::testing::TestWithParam<const KillProfile*> {
 protected:
  logon_testing::StartedDriver driver_{1};
};

TEST_P(KilledConnectionTest, ReadingAnswersTheServersErrorAndClosingStillWorks) {
  const KillProfile& profile = *GetParam();
  LogonAnswer reader = LogOnTo(profile, profile.readerDsnSetting);
  ASSERT_EQ(reader.result, 0u) << ToUtf8(reader.AllErrorText());
  LogonAnswer killer = LogOnTo(profile, (std::string(profile.prefix) + "_DSN").c_str());
  ASSERT_EQ(killer.result, 0u) << ToUtf8(killer.AllErrorText());

  DbRowsetHandle* opened = nullptr;
  Errors openErrors;
  ASSERT_EQ(DbExecuteQuery(reader.server, DbExecuteMode_Direct, nullptr, nullptr, profile.longQuery, nullptr,
                           &opened, nullptr, &openErrors.head),
            0u)
      << ToUtf8(openErrors.Text());
  Rowset rowset(opened);
  std::optional<int64_t> id;
  {
    const Binding idColumn = Bind(rowset.get(), 1);
    ASSERT_TRUE(idColumn);
    for (int row = 0; row < kRowsBeforeKill; ++row) {
      ASSERT_EQ(Fetch(rowset.get()), 0u);
      if (row == 0) id = ReadId(rowset.get(), idColumn.get());
    }
  }
  ASSERT_TRUE(id) << "the query did not answer its connection's id";
  Kill(killer.server, profile, *id);

  Errors readErrors;
  const ReadEnd end = ReadOn(rowset.get(), readErrors);
  if (profile.streamsRows) {
    // The rows of the cursor's last batch may still come; the next batch fails.
    EXPECT_EQ(end.result, static_cast<DbResult>(DbErr_DatabaseFailure)) << "after " << end.rows << " rows";
    ExpectLostConnection(readErrors, DbErr_DatabaseFailure, profile.serverMessage);
  } else {
    EXPECT_EQ(end.result, static_cast<DbResult>(DbErr_EndOfData));
    EXPECT_EQ(end.rows, profile.rows - kRowsBeforeKill);
    EXPECT_EQ(readErrors.head, nullptr);
  }

  // Closing talks to a connection that is gone: it may say so, but it releases the rowset.
  Errors closeErrors;
  const DbResult closed = DbCloseRowset(rowset.release(), &closeErrors.head);
  EXPECT_TRUE(closed == DbErr_NoError || closed == DbErr_DatabaseFailure) << closed;
  EXPECT_EQ(closed == DbErr_NoError, closeErrors.head == nullptr);

  if (!profile.streamsRows) {
    DbRowsetHandle* next = nullptr;
    Errors nextErrors;
    EXPECT_EQ(DbExecuteQuery(reader.server, DbExecuteMode_Direct, nullptr, nullptr, u"SELECT 1", nullptr,
                             &next, nullptr, &nextErrors.head),
              static_cast<DbResult>(DbErr_ExecuteFailed));
    EXPECT_EQ(next, nullptr);
    ExpectLostConnection(nextErrors, DbErr_ExecuteFailed, profile.serverMessage);
  }
  // Both logoffs happen in the answers' destructors, which expect 0.
}

INSTANTIATE_TEST_SUITE_P(Databases, KilledConnectionTest, ::testing::Values(&kPostgres, &kMariaDb),
                         [](const auto& param) { return std::string(param.param->name); });

}  // namespace
}  // namespace ovdb::query_testing
