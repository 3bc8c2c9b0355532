// Informix, through the DataDirect-style driver (CMerantInformixMagicWand) and Informix's own CLI
// driver (CInformixInformixMagicWand): money columns, result columns and parameters without names,
// parameters without sizes, DATETIME and INTERVAL columns read as text, its large-object type
// codes, "sysusers" for constant expressions, and its own list of databases.
#pragma once

#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "src/string_ids.h"

namespace ovdb {

class CMerantInformixMagicWand : public CMagicWand {
 public:
  std::u16string GetDefaultBooleanLiteral() override;
  std::u16string GetConstantTableName() override;

  void FixTableColumn(CColumn& column) override;
  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  std::u16string GetTypeProfileName() override;

  // Defined with the logon dialog's lists.
  bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) override;

  // A column without a name is named by the text (such as "expression:") followed by its ordinal.
  virtual void NameUnnamedColumn(CColumn& column, Text prefix);
};

class CInformixInformixMagicWand : public CMerantInformixMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;

  void FixTableColumn(CColumn& column) override;
  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) override;
  bool WantsColumnPrecision() override;
};

// The CLI driver reports BLOB and CLOB columns with type codes of its own; they become the long
// binary and long text types.
void MapInformixLobType(CColumn& column);

// The DataDirect-style Informix driver wants every name of SQLProcedureColumns as a text, and no
// column pattern.
class COdbcInformixApi : public COdbcapi {
 public:
  SQLRETURN ProcedureColumns(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                             const std::u16string& procedure, const std::u16string& column) override;
};

}  // namespace ovdb
