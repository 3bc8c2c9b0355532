// DB2, through the vendor-branded driver and through IBM's own CLI driver. Both bind BIGINT as a
// 64-bit integer, call stored procedures through a call escape with parameter markers and list the
// databases of the machine's DB2 CLI data sources. IBM's driver also wants its character parameters
// as narrow text.
#pragma once

#include <list>
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CMerantDB2MagicWand : public CMagicWand {
 public:
  std::u16string GetDatabaseKeyword() override;
  std::u16string GetConstantTableName() override;
  std::u16string GetTypeProfileName() override;
  ProcedureSchemaMode GetProcedureSchemaMode() override;
  void ChooseBinding(CColumn& column) override;
  bool NeedsProcedureParameterLookup() override;
  // Defined in dbdll/odbc/logon/, which may read the data sources' configuration.
  bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) override;
  bool IsMoneyBoundAsDouble(uint16_t keepBigIntAsDouble) override;
  uint32_t GetHostFieldType(const CColumn& column) override;
  uint32_t GetHostValueType(const CColumn& column) override;
};

class CIBMDB2MagicWand : public CMerantDB2MagicWand {
 public:
  void FixTableColumn(CColumn& column) override;
  void FixResultColumn(CColumn& column) override;
  // Defined in dbdll/odbc/catalog/, where catalog entries are complete.
  void NormalizeTableType(DBObject& object) override;
  bool NeedsProcedureParameterLookup() override;
  bool GetDatabaseNames(std::vector<std::u16string>& names, CConnection& connection) override;
};

// IBM's CLI driver reads SQL_CHAR parameters as narrow text of the ANSI code page.
class COdbcIBMDB2Api : public COdbcapi {
 public:
  SQLRETURN BindParameter(SQLHSTMT hstmt, SQLUSMALLINT parameter, SQLSMALLINT inputOutputType,
                          SQLSMALLINT cType, SQLSMALLINT sqlType, uint32_t columnSize,
                          SQLSMALLINT decimalDigits, SQLPOINTER value, int32_t bufferLength,
                          SQLLEN* lengthOrIndicator) override;

 private:
  // The driver keeps the address of a bound parameter until the statement is gone, and the call
  // layer cannot tell when that is, so every narrow copy lives as long as the call layer; a list never moves
  // them.
  std::list<std::string> narrowParameters_;
};

// The pieces of a DB2 connection's database list, defined with it in dbdll/odbc/logon/.
// The registered data sources of IBM's CLI driver, in the driver manager's order. Throws the
// CErrorList of a driver manager that cannot list its data sources.
std::vector<std::u16string> FindDb2CliDataSources();
// The DB2 installation folder that IBM's client registers; nothing when it is not installed.
std::optional<std::u16string> ReadDb2Path();
// Appends the "Database" attribute of the connection's DSN, when it has one; false when not.
bool ReadDsnDatabaseValue(std::vector<std::u16string>& names, CConnection& connection);

}  // namespace ovdb
