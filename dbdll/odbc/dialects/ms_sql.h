// SQL Server: money and small date-time columns that its driver describes as plain decimals and
// timestamps, wide character columns sized by their precision, exact numbers bound as the ODBC
// numeric structure, one statement at a time per connection, and its own list of databases.
#pragma once

#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CMSMagicWand : public CMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;
  std::u16string GetDsnDatabaseValueName2() override;
  std::u16string GetDsnServerValueName() override;

  void FixTableColumn(CColumn& column) override;
  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;

  bool WantsColumnPrecision() override;
  bool SupportsMultipleActiveStatements() override;
  std::u16string GetTypeProfileName() override;

  // Exact numbers are always bound as the ODBC numeric structure; an unbound read follows the
  // caller's wish, which stays in numericsAsDouble for later binding and reading.
  void ChooseBinding(CColumn& column) override;
  void ChooseBindingEx(CColumn& column, bool numericsAsDoubleWanted) override;
  bool CanBindWithLongColumns() override;

  // Defined with the logon dialog's lists.
  bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) override;
};

// The SQL Server driver lists a procedure under its name with a group number, such as "Sales;1",
// and finds it only under the bare name.
class COdbcMSSQLApi : public COdbcapi {
 public:
  SQLRETURN Procedures(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                       const std::u16string& procedure) override;
  // Drops a ";" suffix of at most one character: "p;1" and "p;" give "p", "p;12" stays.
  std::u16string NormalizeProcedureName(const std::u16string& name) override;
};

}  // namespace ovdb
