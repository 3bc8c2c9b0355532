// Logons that cannot succeed: each answers DbErr_LogonFailed with a chain that says why, and
// leaves no server handle behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// One case of the first table. The fill function writes its properties into a new HostLogon, so no
// case sees what another one set, and the reason is looked for in the joined texts of the error
// chain.
struct FailedLogon {
  const char* what;
  std::function<void(HostLogon&)> fill;
  // Part of some text of the chain.
  std::u16string reason;
};

// The braces let a value hold a semicolon: the password "wrong;Secret1" goes in as
// PWD={wrong;Secret1} and stays one value. The password is written as it is, so callers pass one
// without a closing brace.
std::u16string PostgresString(std::u16string_view port, std::u16string_view password) {
  return u"DRIVER={" + Setting16("OVDB_TEST_POSTGRES_DRIVER") + u"};SERVERNAME=127.0.0.1;PORT=" +
         std::u16string(port) + u";DATABASE=" + Setting16("OVDB_TEST_POSTGRES_DATABASE") + u";UID=" +
         Setting16("OVDB_TEST_POSTGRES_USER") + u";PWD={" + std::u16string(password) + u"}";
}

TEST(FailedLogon, AnswersLogonFailedWithTheReasonAndNoHandle) {
  const StartedDriver driver;
  // The semicolon would cut this password in two wherever it went into a connection string without
  // braces. The lambdas below refer to this variable, so it has to outlive the table. The loop
  // also looks for the whole text in the errors, to show that no message repeats the password.
  const std::u16string wrongPassword = u"wrong;Secret1";
  const FailedLogon cases[] = {
      {"wrong PostgreSQL password",
       [&](HostLogon& logon) {
         // The data source and the user come from the settings, so the password alone is wrong.
         logon.Text(u"DSN", Setting16("OVDB_TEST_POSTGRES_DSN"))
             .Text(u"User ID", Setting16("OVDB_TEST_POSTGRES_USER"))
             .Text(u"Password", wrongPassword);
       },
       u"password authentication failed"},
      {"wrong MariaDB password",
       [&](HostLogon& logon) {
         logon.Text(u"DSN", Setting16("OVDB_TEST_MARIADB_DSN"))
             .Text(u"User ID", Setting16("OVDB_TEST_MARIADB_USER"))
             .Text(u"Password", wrongPassword);
       },
       u"Access denied"},
      {"unknown DSN", [](HostLogon& logon) { logon.Text(u"DSN", u"ovdb_no_such_source"); },
       u"Data source name not found"},
      {"server down",
       [&](HostLogon& logon) {
         // The port comes from ClosedPort(), so the connection itself is turned away and the
         // server never gets to judge the password.
         logon.Text(u"Connection String", PostgresString(ClosedPort(), wrongPassword));
       },
       u"refused"},
      {"unclosed brace",
       [&](HostLogon& logon) {
         // The brace before the password is never closed, so the string ends inside the value:
         // PWD={wrong;Secret1. The password is part of the malformed text, which makes the check
         // for a leaked password count for this message too.
         logon.Text(u"Connection String",
                    u"DSN=" + Setting16("OVDB_TEST_POSTGRES_DSN") + u";PWD={" + wrongPassword);
       },
       u"Invalid connection string"},
      {"text after a closing brace",
       [&](HostLogon& logon) {
         // The value ends at the brace after "a", which leaves "b" where only a semicolon or the
         // end of the string may follow.
         logon.Text(u"Connection String", u"DSN=" + Setting16("OVDB_TEST_POSTGRES_DSN") + u";PWD={a}b");
       },
       u"Invalid connection string"},
  };
  for (const FailedLogon& failed : cases) {
    SCOPED_TRACE(failed.what);
    HostLogon logon;
    failed.fill(logon);
    // The answer is released at the end of each round, so a handle that came back by mistake is
    // logged off before the next case.
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
    EXPECT_EQ(answer.server, nullptr);
    // The next line reads through the pointer, so a missing chain ends the whole test here and the
    // cases after it do not run.
    ASSERT_NE(answer.errors, nullptr);
    EXPECT_EQ(answer.errors->code, static_cast<uint32_t>(DbErr_LogonFailed));
    const std::u16string texts = answer.AllErrorText();
    EXPECT_NE(texts.find(failed.reason), std::u16string::npos) << ToUtf8(texts);
    EXPECT_EQ(texts.find(wrongPassword), std::u16string::npos) << ToUtf8(texts);
    // The host keeps the completed logon of a failed one, to show the dialog again.
    EXPECT_NE(answer.completed, nullptr);
  }
}

// The names of the completed logon's properties, in their order.
std::string CompletedNames(const DbLogonInfo* completed) {
  std::string names;
  if (!completed || !completed->properties) return names;
  // Only the top level is walked, not the children. Entries that are null or have no name are
  // passed over, and two names come out as "DSN|User ID".
  for (uint32_t i = 0; i < completed->properties->count; ++i) {
    const DbProperty* property = completed->properties->items[i];
    if (!property || !property->name) continue;
    if (!names.empty()) names += '|';
    names += ToUtf8(property->name);
  }
  return names;
}

// A host shows the dialog again with the completed logon of a failed one, so it comes back under
// the names of a completed logon, whatever made the logon fail.
TEST(FailedLogon, HandsBackTheLogonUnderTheNamesOfACompletedOne) {
  const StartedDriver driver;
  // A null extraName adds no property, and a null password stands for the right one from the
  // settings. The second case therefore has only its odd name to fail on.
  const struct {
    const char* what;
    const char16_t* extraName;
    const char16_t* password;
    const char* names;
  } cases[] = {
      {"a wrong password", nullptr, u"wrong", "DSN|User ID|Password|UseDSNProperties"},
      {"a name that cannot be a keyword", u"Po;rt", nullptr, "DSN|User ID|Password|Po;rt|UseDSNProperties"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostLogon logon;
    logon.Text(u"DSN", Setting16("OVDB_TEST_POSTGRES_DSN"))
        .Text(u"User ID", Setting16("OVDB_TEST_POSTGRES_USER"))
        .Text(u"Password",
              c.password ? std::u16string(c.password) : Setting16("OVDB_TEST_POSTGRES_PASSWORD"));
    if (c.extraName) logon.Text(c.extraName, u"5432");
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
    // The whole text is compared, so a missing, additional or reordered name fails.
    // UseDSNProperties is expected although the test never sets it.
    EXPECT_EQ(CompletedNames(answer.completed), c.names);
  }
}

// Each of the first three calls leaves out one required pointer: the logon, the place for the
// completed logon, then the place for the server handle. The error pointer is null in all three,
// so the result code alone has to report the mistake.
TEST(FailedLogon, RefusesMissingArgumentsAndEmptyLogons) {
  const StartedDriver driver;
  HostLogon logon;
  logon.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
  DbServerHandle* server = nullptr;
  DbLogonInfo* completed = nullptr;
  EXPECT_EQ(DbLogonServer(nullptr, &completed, nullptr, nullptr, u"en", &server, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbLogonServer(logon.get(), nullptr, nullptr, nullptr, u"en", &server, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbLogonServer(logon.get(), &completed, nullptr, nullptr, u"en", nullptr, nullptr),
            static_cast<DbResult>(DbErr_InvalidArgument));

  // This record is well formed but holds no property, so it counts as a failed logon and not as a
  // bad argument. Unlike the failures above, it hands back no completed logon.
  const HostLogon empty;
  const LogonAnswer answer = LogOn(empty.get());
  EXPECT_EQ(answer.result, static_cast<DbResult>(DbErr_LogonFailed));
  EXPECT_EQ(answer.server, nullptr);
  EXPECT_EQ(answer.completed, nullptr);
}

// Logons that a user can type or a host can save, each answered with a code the header gives for
// it and a text that says what is wrong; none leaves a handle behind.
TEST(FailedLogon, OrdinaryMistakesAnswerWithAReason) {
  const StartedDriver driver;
  // Like FailedLogon, but each row also carries its expected result, which is compared with both
  // the returned code and the code in the chain.
  struct Mistake {
    const char* what;
    std::function<void(HostLogon&)> fill;
    DbResult result;
    std::u16string reason;
  };
  // In the first row the word "lite" names no data source, and the dsn property beside it is not
  // expected to fill the gap.
  const Mistake cases[] = {
      {"a connection string that names no data source beside a DSN",
       [](HostLogon& logon) { logon.Text(u"Connection String", u"lite").Text(u"dsn", u"x"); },
       DbErr_LogonFailed, u"Cannot find DSN in connection string"},
      {"a connection string of a word", [](HostLogon& logon) { logon.Text(u"Connection String", u"lite"); },
       DbErr_LogonFailed, u"Cannot find DSN in connection string"},
      {"an empty connection string", [](HostLogon& logon) { logon.Text(u"Connection String", u""); },
       DbErr_LogonFailed, u"Cannot find DSN in connection string"},
      {"a dialog's logon without its connection string",
       [](HostLogon& logon) { logon.Boolean(u"Use Connection String", true).Text(u"Server", u"somewhere"); },
       DbErr_LogonFailed, u"Cannot find DSN in connection string"},
      {"an empty DSN", [](HostLogon& logon) { logon.Text(u"DSN", u""); }, DbErr_LogonFailed, u""},
      {"no property at all", [](HostLogon&) {}, DbErr_LogonFailed, u"Cannot find DSN in connection string"},
  };
  for (const Mistake& mistake : cases) {
    SCOPED_TRACE(mistake.what);
    HostLogon logon;
    mistake.fill(logon);
    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, mistake.result);
    EXPECT_EQ(answer.server, nullptr);
    EXPECT_NE(answer.errors, nullptr);
    // Skipping the case instead of asserting lets the remaining rows run when one has no chain.
    if (!answer.errors) continue;
    EXPECT_EQ(answer.errors->code, static_cast<uint32_t>(mistake.result));
    const std::u16string texts = answer.AllErrorText();
    EXPECT_NE(texts.find(mistake.reason), std::u16string::npos) << ToUtf8(texts);
  }
}

// Asking for a name needs a handle, while logging off and freeing accept null. The destructor of
// LogonAnswer relies on the latter, because it makes those calls after failed logons too.
TEST(FailedLogon, ServerNameNeedsAHandle) {
  DbChar* name = nullptr;
  EXPECT_EQ(DbFetchServerName(nullptr, &name, nullptr), static_cast<DbResult>(DbErr_InvalidArgument));
  EXPECT_EQ(DbLogoffServer(nullptr, nullptr), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(DbFreeLogonInfo(nullptr), static_cast<DbResult>(DbErr_NoError));
}

}  // namespace
}  // namespace ovdb::logon_testing
