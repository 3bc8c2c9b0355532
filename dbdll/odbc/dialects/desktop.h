// The desktop databases: FoxPro and ProvideX (the class they share), Access, Lotus Notes and
// Pervasive. None of them has catalogs or owners in its names, and each names its tables by file.
#pragma once

#include <string>

#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CPCMagicWand : public CMagicWand {
 public:
  void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) override;
  ProcedureSchemaMode GetProcedureSchemaMode() override;
  bool HasDatabaseInConnectionString(std::u16string_view connectionString) override;
};

class CAccessMagicWand : public CPCMagicWand {
 public:
  std::u16string GetDefaultBooleanLiteral() override;
  void FixTableColumn(CColumn& column) override;
  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  bool WantsColumnPrecision() override;
  std::u16string GetTypeProfileName() override;
  // Exact numbers are always bound as SQL_C_NUMERIC, so that Currency keeps its four decimals.
  void ChooseBinding(CColumn& column) override;
  bool TablesIncludeProcedures() override;
};

class CLotusMagicWand : public CPCMagicWand {
 public:
  std::u16string GetTypeProfileName() override;
  int32_t GetLongTextChunkSize(const CColumn& column) override;
  bool ReturnsNarrowLongText(const CColumn& column) override;
  // Throws the statement's diagnostics when the driver fails to deliver the text.
  HostText ReadLongText(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) override;
};

class CPervasiveMagicWand : public CPCMagicWand {
 public:
  void FixTableColumn(CColumn& column) override;
  ProcedureSchemaMode GetProcedureSchemaMode() override;
};

}  // namespace ovdb
