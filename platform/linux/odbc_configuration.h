// ODBC's configuration on Linux. Windows keeps it under the registry keys
// "Software\ODBC\ODBC.INI\<data source>" (the user's and the machine's) and
// "Software\ODBC\ODBCINST.INI\<driver>" (the machine's); unixODBC keeps the same values in its
// files odbc.ini (the user's and the system's) and odbcinst.ini. Reading those keys reads the files
// where the driver manager finds them, so that the driver sees the data sources and drivers that
// the driver manager sees.
#pragma once

#include <optional>
#include <string_view>

#include "platform/registry.h"

namespace ovdb::platform {

enum class OdbcKeyKind { DataSource, Driver, FileDsnSettings };

struct OdbcKey {
  OdbcKeyKind kind = OdbcKeyKind::DataSource;
  // The data source or the driver, a view of the key path.
  std::u16string_view name;
};

// The key of one data source or one driver, or the key of the file-DSN settings ("ODBC File DSN");
// nothing for every other key.
std::optional<OdbcKey> FindOdbcKey(std::u16string_view keyPath);

// Text values only. A data source's "Driver" that names a driver rather than a file (unixODBC
// allows both) answers that driver's file. Drivers are the machine's: the user's root has none.
// "ODBC File DSN" has one value, "DefaultDSNDir": unixODBC's folder of file DSNs, in both roots.
std::optional<RegistryValue> ReadOdbcConfigurationValue(RegistryRoot root, const OdbcKey& key,
                                                        std::u16string_view valueName);

}  // namespace ovdb::platform
