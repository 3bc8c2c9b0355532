// XML data sources. The driver hands user and password on to a data provider, which wants them
// under its own property names.
#pragma once

#include <string>
#include <string_view>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CXMLMagicWand : public CMagicWand {
 public:
  void FixTableColumn(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  bool HasDatabaseInConnectionString(std::u16string_view connectionString) override;
};

class COdbcapi_xml : public COdbcapi {
 public:
  // With UID, PWD and DSN given, and a data provider configured for the DSN, the string becomes
  // the DSN with the user and the password under the provider's property names; otherwise it goes
  // unchanged.
  SQLRETURN DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in, std::u16string& out,
                          SQLUSMALLINT& completion) override;
};

// The name under which the DSN's "Extended Properties" key lists one of the data providers that
// the XML driver works with; empty when it lists none.
std::u16string GetXmlProviderPrefix(std::u16string_view dsn);

// The connection string for the data provider of that prefix, or the string unchanged.
std::u16string RewriteXmlConnectionString(const std::u16string& connectionString);

}  // namespace ovdb
