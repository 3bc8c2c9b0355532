// Shared by the tests that open connections: the settings of the test databases, a registry of the
// test's own for the driver's settings, the scripted driver's call log and the logger's file.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "platform/testing/registry_fixture.h"
#include "tests/support/test_databases.h"
#include "tqlib/tqlib.h"

namespace ovdb::testing {

std::u16string Wide(std::string_view text);
// The value written so that a connection string keeps it whole.
std::u16string Escaped(std::string_view value);
std::vector<std::string> ReadLines(const std::string& path);

// What Connect left behind when it failed, for a failure message.
std::string Why(const CConnection& connection);

class ConnectionTest : public ::testing::Test {
 protected:
  ConnectionTest();
  ~ConnectionTest() override;

  // One of the driver's settings, as the registry holds it.
  void Setting(std::u16string_view name, std::u16string_view value);
  // Under Wine the driver reads the ODBC keys from Wine's registry, which holds none: the data
  // source is registered there with its driver's file. On Linux the driver manager's own
  // configuration already says it.
  void RegisterDataSource(std::u16string_view dataSource, std::u16string_view driverFile);
  void RegisterDriver(std::u16string_view driverName, std::u16string_view driverFile);
  // Traces up to the level into a file of the test's own, read back by TraceLines.
  void StartTracing(int level);
  std::vector<std::string> TraceLines() const;

  // A new connection, initialised and connected with the string.
  std::unique_ptr<CConnection> Open(const std::u16string& connectionString, bool useDsnProperties = false);

  // The scripted data source with a call log of the test's own and the given settings.
  std::u16string Scripted(std::u16string_view settings) const;
  std::vector<std::string> CallLog() const { return ReadLines(LocalPath(logPath_)); }
  // A name no other test and no earlier run uses.
  std::string UniqueName() const;

  platform::testing::ScopedRegistry registry_;
  std::string logPath_;
  std::string tracePath_;
  bool tracing_ = false;
};

// Whether a line of the log starts with the text.
bool HasLineStartingWith(const std::vector<std::string>& lines, std::string_view start);
// Where the first line starting with the text stands; the number of lines when none does.
std::size_t LineIndex(const std::vector<std::string>& lines, std::string_view start);

}  // namespace ovdb::testing
