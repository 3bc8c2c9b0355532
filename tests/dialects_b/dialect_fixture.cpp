/*
 * Builds on a driver's file name: it registers a data source for the file, opens a connection with
 * the test's settings, and picks one function's lines out of the call log.
 */
#include "tests/dialects_b/dialect_fixture.h"

#include <algorithm>

namespace ovdb::testing {

std::u16string DataSourceFor(std::u16string_view prefix, std::u16string_view driverFile) {
  std::u16string name = std::u16string(prefix) + std::u16string(driverFile);
  std::replace(name.begin(), name.end(), u'.', u'_');
  return name;
}

std::u16string DialectTest::ScriptedAs(std::u16string_view driverFile, std::u16string_view settings) {
  const std::u16string dataSource = DataSourceFor(u"ovdb_scripted_as_", driverFile);
  RegisterDataSource(dataSource, driverFile);
  // Nothing is put between the log path and the settings, so settings that are not empty must
  // begin with a semicolon.
  return u"DSN=" + dataSource + u";Log=" + Escaped(logPath_) + std::u16string(settings);
}

std::unique_ptr<CConnection> DialectTest::OpenScriptedAs(std::u16string_view driverFile,
                                                         std::u16string_view settings) {
  std::unique_ptr<CConnection> connection = Open(ScriptedAs(driverFile, settings));
  if (!connection->isConnected) {
    ADD_FAILURE() << Why(*connection);
    return nullptr;
  }
  return connection;
}

std::vector<std::string> DialectTest::Calls(const std::string& function) const {
  std::vector<std::string> calls;
  // The tab ends the name, so "SQLGetData" does not match a longer name that starts the same.
  for (const std::string& line : CallLog())
    if (line.rfind(function + "\t", 0) == 0) calls.push_back(line);
  return calls;
}

}  // namespace ovdb::testing
