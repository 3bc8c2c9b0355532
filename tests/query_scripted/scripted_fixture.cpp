/*
 * Runs a test against a scripted driver and reads back what that driver was sent. LogOn writes the
 * script file and passes its path and the log's to the logon; Calls then filters the log's lines,
 * and Returns cuts each one down to the answer. The log is read afresh at each query, so counts
 * grow until ForgetCalls deletes the file.
 */
#include "tests/query_scripted/scripted_fixture.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/test_databases.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting;
using logon_testing::ToUtf8;

// Needs a running test, since current_test_info() is null outside one. The suite's name is left
// out, so the prefix must keep equally named tests of different suites apart.
std::string TestFileName(const char* prefix, const char* suffix) {
  return std::string(prefix) + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

}  // namespace

ScriptedLogonTest::ScriptedLogonTest(const char* prefix)
    : log_(TestFileName(prefix, ".log").c_str()),
      scriptPath_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + TestFileName(prefix, ".script")) {}

ScriptedLogonTest::~ScriptedLogonTest() {
  // Members declared after logon_ are destroyed before it, so it is ended here while the log and
  // script path still exist.
  logon_.reset();
  std::remove(testing::LocalPath(scriptPath_).c_str());
}

void ScriptedLogonTest::LogOn(const std::vector<std::string>& script) {
  logon_.reset();
  std::ofstream file(testing::LocalPath(scriptPath_), std::ios::binary | std::ios::trunc);
  for (const std::string& line : script) file << line << "\n";
  // Flushes the script to disk before the logon below.
  file.close();
  logon_testing::HostLogon logon;
  logon.Text(u"DSN", logon_testing::Setting16("OVDB_TEST_SCRIPTED_DSN"))
      .Text(u"Log", log_.Path())
      .Text(u"Script", logon_testing::ToUtf16(scriptPath_));
  logon_.emplace(logon_testing::LogOn(logon.get()));
  // A failed ASSERT returns from this function only; callers need ASSERT_NO_FATAL_FAILURE to stop
  // as well.
  ASSERT_EQ(logon_->result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(logon_->AllErrorText());
}

void ScriptedLogonTest::ForgetCalls() {
  std::remove(testing::LocalPath(ToUtf8(log_.Path())).c_str());
}

std::vector<std::string> ScriptedLogonTest::Calls(const std::string& function,
                                                  const std::string& field) const {
  std::vector<std::string> calls;
  std::istringstream lines(log_.Text());
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(function + "\t", 0) != 0) continue;
    // The tabs on both sides keep "Column=1" from matching "Column=12".
    if (!field.empty() && line.find("\t" + field + "\t") == std::string::npos) continue;
    calls.push_back(line.substr(function.size() + 1));
  }
  return calls;
}

std::vector<std::string> ScriptedLogonTest::Returns(const std::string& function,
                                                    const std::string& field) const {
  std::vector<std::string> returns;
  for (const std::string& call : Calls(function, field))
    returns.push_back(call.substr(call.rfind("Return=") + 7));
  return returns;
}

std::vector<std::string> With(std::vector<std::string> script, const std::vector<std::string>& more) {
  script.insert(script.end(), more.begin(), more.end());
  return script;
}

}  // namespace ovdb::query_testing
