// The ERP systems, PeopleSoft and J.D. Edwards, whose drivers name the database with DBQ. A
// PeopleSoft logon is completed from its data source; the J.D. Edwards driver delivers a long value
// only whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

class CERPMagicWand : public CMagicWand {
 public:
  std::u16string GetDatabaseKeyword() override;
  void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) override;
  bool HasDatabaseInConnectionString(std::u16string_view connectionString) override;
};

class CPeopleSoftMagicWand : public CERPMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;
  std::u16string GetDsnUserValueName2() override;
  std::u16string GetDsnDatabaseValueName() override;
  std::u16string GetDsnDatabaseValueName2() override;
  std::u16string GetDsnServerValueName() override;
  void ChooseBinding(CColumn& column) override;
  // Fills an empty "VendorType" and an empty "Database" from the data source. Defined in
  // dbdll/odbc/logon/, which may read the data source's configuration.
  bool CompleteLogonProperties(std::u16string_view dsnName, DbPropertyCollection& properties) override;

  // The data source's attributes that name the kind of database and the application server.
  std::u16string GetDsnDbTypeValueName() const { return u"DBType"; }
  std::u16string GetDsnAppNameValueName() const { return u"AppName"; }
};

// The database of a PeopleSoft data source as "type/name": the application server's name for an
// APPSRV data source, else its database's. Nothing when the data source lacks either part.
std::optional<std::u16string> ReadPeopleSoftDatabase(CPeopleSoftMagicWand& dialect, std::u16string_view dsn);

class CJDEdwardsMagicWand : public CERPMagicWand {
 public:
  std::u16string GetDsnUserValueName() override;
  std::u16string GetDsnUserValueName2() override;
  std::u16string GetDsnDatabaseValueName() override;
  std::u16string GetDsnDatabaseValueName2() override;
  std::u16string GetDsnServerValueName() override;
  void AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) override;
  int32_t GetLongTextChunkSize(const CColumn& column) override;
  int32_t GetLongBinaryChunkSize(const CColumn& column) override;
  // An empty value counts as none. Both throw the statement's diagnostics when a read fails.
  platform::GlobalHandle ReadLongBinary(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) override;
  HostText ReadLongText(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) override;
};

// The J.D. Edwards driver: its SQLConnect fails, and it cannot connect without prompting unless the
// string names the database, the user and the password.
class COdbcERPApi : public COdbcapi {
 public:
  SQLRETURN Connect(SQLHDBC hdbc, const std::u16string& dsn, const std::u16string& user,
                    const std::u16string& password) override;
  SQLRETURN DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in, std::u16string& out,
                          SQLUSMALLINT& completion) override;
  // Whether DBQ, UID and PWD all have values.
  virtual bool IsConnectStringComplete(const std::u16string& connectionString);
};

// The PeopleSoft driver: a host that may show dialogs lets it prompt for what is missing, and a
// user and a password without a database never reach it.
class COdbcPeopleSoftApi : public COdbcERPApi {
 public:
  SQLRETURN DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in, std::u16string& out,
                          SQLUSMALLINT& completion) override;
  bool IsConnectStringComplete(const std::u16string& connectionString) override;

 private:
  // Whether the host said at start-up that it may show dialogs. Defined in dbdll/odbc/exports/
  // with the process's state.
  static bool HostMayShowDialogs();
};

}  // namespace ovdb
