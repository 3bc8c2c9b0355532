// No password reaches the trace, whatever the logon does with it. A program of its own: the driver
// binds the logger once for the life of the process.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/library.h"
#include "platform/testing/registry_fixture.h"
#include "tests/logon/host_logon.h"
#include "tests/support/test_databases.h"

namespace ovdb::logon_testing {
namespace {

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports";

// The passwords of the run hold ";"; a string split at it would show either half.
std::vector<std::string> Fragments(const std::string& password) {
  std::vector<std::string> parts{password};
  const std::size_t separator = password.find(';');
  if (separator != std::string::npos) {
    parts.push_back(password.substr(0, separator));
    parts.push_back(password.substr(separator + 1));
  }
  return parts;
}

// What the trace writes after each "Password = " and "PWD=", to the end of the line or the next ",".
std::vector<std::string> MasksAfter(const std::string& trace, const std::string& label) {
  std::vector<std::string> masks;
  for (std::size_t at = trace.find(label); at != std::string::npos; at = trace.find(label, at + 1)) {
    const std::size_t begin = at + label.size();
    masks.push_back(trace.substr(begin, trace.find_first_of(",\r\n", begin) - begin));
  }
  return masks;
}

// Passwords of one character and of many, with the characters that end or enclose a value and one
// beyond the BMP.
const std::u16string kAwkwardPasswords[] = {u"\u00A7", u"Kq;Zv8w", u"ab}c{d}", u"P\U0001F600w;}Jx",
                                            u"a much longer password of forty characters!"};

TEST(PasswordTrace, NoLogonWritesAPasswordAtTheHighestLevel) {
  const std::filesystem::path bin =
      std::filesystem::path(std::u16string(platform::ModuleFileName(platform::ThisModule()))).parent_path();
  const std::filesystem::path logFile = std::filesystem::temp_directory_path() / "ovdb_logon_trace_test.log";
  std::filesystem::remove(logFile);
  testing::SetVariable("OVLOGGER_FILE", logFile.string());
  testing::SetVariable("OVLOGGER_LEVEL", "20");
  platform::testing::ScopedRegistry registry;
  registry.Set(platform::RegistryRoot::LocalMachine, kLoggerKey, u"CommonFiles", (bin / "").u16string());

  const std::string postgresPassword = Setting("OVDB_TEST_POSTGRES_PASSWORD");
  const std::string mariadbPassword = Setting("OVDB_TEST_MARIADB_PASSWORD");
  const std::u16string wrongPassword = u"Wrong;Horse7";
  const std::u16string windowsPassword = u"Windows;Battery9";
  const std::string quotedPassword = Setting("OVDB_TEST_QUOTED_USER_PASSWORD");
  const std::u16string runOnPassword = u"Sekrit13";
  {
    const StartedDriver driver(2);
    HostLogon byDsn;
    byDsn.Text(u"DSN", Setting16("OVDB_TEST_POSTGRES_DSN"))
        .Text(u"User ID", Setting16("OVDB_TEST_POSTGRES_USER"))
        .Text(u"Password", ToUtf16(postgresPassword));
    EXPECT_EQ(LogOn(byDsn.get()).result, static_cast<DbResult>(DbErr_NoError));

    HostLogon wrong;
    wrong.Text(u"DSN", Setting16("OVDB_TEST_MARIADB_DSN"))
        .Text(u"User ID", Setting16("OVDB_TEST_MARIADB_USER"))
        .Text(u"Password", wrongPassword);
    const LogonAnswer refusal = LogOn(wrong.get());
    EXPECT_EQ(refusal.result, static_cast<DbResult>(DbErr_LogonFailed));
    // The server's refusal reaches the host without the password as well.
    EXPECT_FALSE(refusal.AllErrorText().empty());
    for (const std::string& fragment : Fragments(ToUtf8(wrongPassword)))
      EXPECT_EQ(ToUtf8(refusal.AllErrorText()).find(fragment), std::string::npos)
          << ToUtf8(refusal.AllErrorText());

    HostLogon byString;
    byString.Text(u"Connection String",
                  u"DRIVER={" + Setting16("OVDB_TEST_MARIADB_DRIVER") + u"};SERVER=127.0.0.1;PORT=" +
                      Setting16("OVDB_TEST_MARIADB_PORT") + u";UID=" + Setting16("OVDB_TEST_MARIADB_USER") +
                      u";PWD={" + ToUtf16(mariadbPassword) + u"}");
    EXPECT_EQ(LogOn(byString.get()).result, static_cast<DbResult>(DbErr_NoError));

    // Operating-system authentication for another account, under names other than the usual ones.
    HostLogon trusted;
    trusted.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"))
        .Boolean(u"Trusted_Connection", true)
        .Text(u"user id", u"someone_else")
        .Text(u"PWD", windowsPassword);
    const LogonAnswer answer = LogOn(trusted.get());
    EXPECT_EQ(answer.AllErrorText().find(windowsPassword), std::u16string::npos);

    // A user that begins with a quote, on a real server and through a refused SQLConnect, whose
    // line is written at the lowest level.
    HostLogon quoted;
    quoted.Text(u"DSN", Setting16("OVDB_TEST_MARIADB_DSN"))
        .Text(u"User ID", Setting16("OVDB_TEST_QUOTED_USER"))
        .Text(u"Password", ToUtf16(quotedPassword));
    EXPECT_EQ(LogOn(quoted.get()).result, static_cast<DbResult>(DbErr_NoError));
    const std::string refusedScript = Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/'cs_trace.script";
    std::ofstream(refusedScript, std::ios::binary) << "Fail.SQLConnect=28000:1:refused\n";
    HostLogon refused;
    refused.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
        .Text(u"User ID", u"'cs_trace")
        .Text(u"Password", ToUtf16(quotedPassword))
        .Text(u"Database", u"t")
        .Boolean(u"UseDSNProperties", true);
    EXPECT_EQ(LogOn(refused.get()).result, static_cast<DbResult>(DbErr_NoError));
    std::filesystem::remove(refusedScript);

    // Whatever their length and characters, the passwords leave the same mark in the trace.
    for (const std::u16string& password : kAwkwardPasswords) {
      HostLogon scripted;
      scripted.Text(u"DSN", Setting16("OVDB_TEST_SCRIPTED_DSN"))
          .Text(u"User ID", u"length_" + ToUtf16(std::to_string(password.size())))
          .Text(u"Password", password);
      EXPECT_EQ(LogOn(scripted.get()).result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(password);
      HostLogon runOnUser;
      runOnUser.Text(u"Connection String",
                     u"DSN=" + Setting16("OVDB_TEST_SCRIPTED_DSN") + u";UID=a PWD=" +
                         (password.find(u';') == std::u16string::npos ? password : u"\u00A7\u00A7"));
      EXPECT_EQ(LogOn(runOnUser.get()).result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(password);
    }

    // A ";" forgotten between the user and the password.
    HostLogon runOn;
    runOn.Text(u"Connection String",
               u"DRIVER={" + Setting16("OVDB_TEST_SCRIPTED_DRIVER") + u"};UID=a PWD=" + runOnPassword);
    EXPECT_EQ(LogOn(runOn.get()).result, static_cast<DbResult>(DbErr_NoError));
  }

  const std::string trace = ReadFileText(logFile.string());
  EXPECT_NE(trace.find("succeeded"), std::string::npos) << "the logger wrote nothing:\n" << trace;
  // The users as the drivers read them, with nothing of the password.
  for (const std::string& line : {"User ID = " + Setting("OVDB_TEST_QUOTED_USER") + ", Password = (hidden)",
                                  "SQLConnect failed: DSN = " + Setting("OVDB_TEST_SCRIPTED_DSN") +
                                      ", User ID = 'cs_trace, Password = (hidden)",
                                  std::string("User ID = a PWD=(hidden), Password = ")}) {
    EXPECT_NE(trace.find(line), std::string::npos) << line << " not in the trace:\n" << trace;
  }
  std::vector<std::string> passwords{postgresPassword,        mariadbPassword, ToUtf8(wrongPassword),
                                     ToUtf8(windowsPassword), quotedPassword,  ToUtf8(runOnPassword)};
  for (const std::u16string& password : kAwkwardPasswords) passwords.push_back(ToUtf8(password));
  for (const std::string& password : passwords) {
    for (const std::string& fragment : Fragments(password)) {
      EXPECT_EQ(trace.find(fragment), std::string::npos) << fragment << " in the trace:\n" << trace;
    }
  }
  // Every password, given or written into a user by mistake, is one and the same mark: nothing of
  // its length shows. A logon without a password shows none.
  std::vector<std::string> masks = MasksAfter(trace, "Password = ");
  const std::vector<std::string> runOn = MasksAfter(trace, "PWD=");
  masks.insert(masks.end(), runOn.begin(), runOn.end());
  std::sort(masks.begin(), masks.end());
  masks.erase(std::unique(masks.begin(), masks.end()), masks.end());
  masks.erase(std::remove(masks.begin(), masks.end(), std::string()), masks.end());
  EXPECT_EQ(masks, std::vector<std::string>{"(hidden)"}) << trace;
  testing::SetVariable("OVLOGGER_LEVEL", "");
  std::filesystem::remove(logFile);
}

}  // namespace
}  // namespace ovdb::logon_testing
