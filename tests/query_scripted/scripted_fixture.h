// A test that logs on through the exports to the scripted data source: the script the driver plays,
// written to a file of the test's own, and the log of every call the driver was sent.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"

namespace ovdb::query_testing {

class ScriptedLogonTest : public ::testing::Test {
 protected:
  // The script and the log are named for the running test, after the prefix.
  explicit ScriptedLogonTest(const char* prefix);

 public:
  ~ScriptedLogonTest() override;

 protected:
  // Logs off any earlier logon, writes the script and logs on with it; the test fails when the
  // logon fails. The log keeps the calls of earlier logons until they are forgotten.
  void LogOn(const std::vector<std::string>& script);
  void ForgetCalls();

  DbServerHandle* server() const { return logon_->server; }

  // The log's lines of one function, each without its name, in the order of the calls; with a field
  // (such as "Column=2"), only the lines that hold it.
  std::vector<std::string> Calls(const std::string& function, const std::string& field = "") const;
  // The driver's answers to those calls.
  std::vector<std::string> Returns(const std::string& function, const std::string& field = "") const;

  // Started first and stopped last.
  logon_testing::StartedDriver driver_{1};
  std::optional<logon_testing::LogonAnswer> logon_;
  logon_testing::CallLog log_;

 private:
  std::string scriptPath_;
};

// The script with more lines after it.
std::vector<std::string> With(std::vector<std::string> script, const std::vector<std::string>& more);

// The texts of the chain, head first, joined with " / ".
using logon_testing::ChainText;

}  // namespace ovdb::query_testing
