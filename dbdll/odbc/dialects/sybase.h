// Sybase, through the DataDirect-style drivers and Sybase's own: money and small date-time columns,
// unsigned TINYINT, procedure parameters of unknown decimal type, its "DB=" keyword, right outer
// joins that its drivers do not report, and its own list of databases.
#pragma once

#include <string>
#include <vector>

#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CSybaseMagicWand : public CMagicWand {
 public:
  std::u16string GetDatabaseKeyword() override;

  void FixTableColumn(CColumn& column) override;
  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;

  std::u16string GetTypeProfileName() override;
  ProcedureSchemaMode GetProcedureSchemaMode() override;
  uint32_t GetExtraOuterJoinCapabilities() override;

  // Defined with the logon dialog's lists.
  bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) override;
};

}  // namespace ovdb
