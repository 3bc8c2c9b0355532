// Oracle, through the DataDirect-style drivers (COracleMagicWand), Oracle's own driver
// (COOracleMagicWand) and Microsoft's (CMSOracleMagicWand): NUMBER columns read as integers or
// doubles, national character types, no catalogs in names, "dual" for constant expressions, and
// procedures whose result is known only after they ran.
#pragma once

#include <string>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class COracleMagicWand : public CMagicWand {
 public:
  std::u16string GetDefaultStringLiteral() override;
  std::u16string GetConstantTableName() override;

  void FixTableColumn(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) override;

  bool WantsColumnPrecision() override;
  std::u16string GetTypeProfileName() override;
  ProcedureSchemaMode GetProcedureSchemaMode() override;
  // LONG RAW values come in pieces of 1024 bytes.
  int32_t GetLongBinaryChunkSize(const CColumn& column) override;
};

class COOracleMagicWand : public COracleMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;
  std::u16string GetDsnServerValueName() override;
  std::u16string GetDefaultTimestampLiteral() override;

  void FixProcedureParameter(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;

  // The column's default binding, never the numeric structure; an INTEGER buffer holds at least the
  // column's size.
  void ChooseBinding(CColumn& column) override;
  // Oracle's driver delivers LONG columns as narrow text.
  bool ReturnsNarrowLongText(const CColumn& column) override;
};

class CMSOracleMagicWand : public COracleMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;
  // Lists system views as system tables. Defined with the catalog's table lists.
  void NormalizeTableType(DBObject& object) override;
  bool WantsColumnPrecision() override;
  std::u16string GetTypeProfileName() override;
  // Keeps only entries that have an owner. Defined with the catalog's table lists.
  bool AcceptTableEntry(const DBObject& object) override;
};

// Microsoft's Oracle driver matches a table pattern only when it is quoted.
class COdbcMSOracleApi : public COdbcapi {
 public:
  SQLRETURN Tables(SQLHSTMT hstmt, const std::u16string& catalog, const std::u16string& schema,
                   const std::u16string& table, const std::u16string& tableType) override;
};

}  // namespace ovdb
