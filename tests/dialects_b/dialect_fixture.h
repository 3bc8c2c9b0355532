// The scripted driver and MariaDB's driver under the file names of the dialects' own drivers.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {

class DialectTest : public ConnectionTest {
 protected:
  // The data source of the scripted driver installed as the file (e.g. "NSQL32.DLL"), with a call
  // log of the test's own and the settings.
  std::u16string ScriptedAs(std::u16string_view driverFile, std::u16string_view settings);
  // A connection to it, or null (and a test failure) when it does not open.
  std::unique_ptr<CConnection> OpenScriptedAs(std::u16string_view driverFile, std::u16string_view settings);
  // The lines of the call log that record calls of the function.
  std::vector<std::string> Calls(const std::string& function) const;
};

// The data source's name for the driver file: its dot made an underscore.
std::u16string DataSourceFor(std::u16string_view prefix, std::u16string_view driverFile);

}  // namespace ovdb::testing
