// A short-lived ODBC environment of its own, for what needs the driver manager but no connection:
// the lists of data sources and of file DSNs. Connections never use it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/api/odbc_headers.h"

namespace ovdb {

class CEnvironment {
 public:
  // Throws a CErrorList when the environment cannot be had for ODBC 3.
  CEnvironment();
  CEnvironment(const CEnvironment&) = delete;
  CEnvironment& operator=(const CEnvironment&) = delete;
  virtual ~CEnvironment();

  // Appends the name and the description of every data source, in the driver manager's order.
  // Throws a CErrorList when the driver manager fails; what was appended before stays.
  void EnumerateDataSources(std::vector<std::u16string>& names, std::vector<std::u16string>& descriptions);

  // Appends the names, without folder, of the files ending in ".dsn" (in any case) in the default
  // file-DSN folder, in the order of their names. Nothing when there is no such folder.
  void ListFileDsnFiles(std::vector<std::u16string>& names);

  CErrorList GetErrors();

 private:
  SQLHENV henv_ = SQL_NULL_HENV;
};

// The folder where file DSNs are kept unless a path says otherwise; nothing when none is configured.
std::optional<std::u16string> GetDefaultFileDsnDirectory();

}  // namespace ovdb
