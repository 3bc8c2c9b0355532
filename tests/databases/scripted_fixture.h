// The scripted driver's tests: a log file of each test's own, and the connection string that names it.
#pragma once

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/databases/odbc_session.h"

namespace ovdb::testing {

// A name that no other test, and no earlier run in the same folder, uses.
inline std::string UniqueName() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::random_device random;
  return std::string(test->name()) + "-" + std::to_string(random());
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

class ScriptedDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    logPath_ = DatabaseSetting("OVDB_TEST_DATABASES_DIR") + "/" + UniqueName() + ".log";
    RemoveFile(LocalPath(logPath_));
  }

  // A connection string to the scripted DSN with the log and the given settings.
  std::string ConnectionString(const std::string& settings) const {
    return "DSN=" + DatabaseSetting("OVDB_TEST_SCRIPTED_DSN") + ";Log=" + Braced(logPath_) + settings;
  }

  std::vector<std::string> Log() const { return Lines(ReadTextFile(LocalPath(logPath_))); }

  std::string logPath_;
};

}  // namespace ovdb::testing
