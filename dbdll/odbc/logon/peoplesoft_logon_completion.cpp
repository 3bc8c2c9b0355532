// A PeopleSoft logon takes what its properties leave empty from the data source's configuration.
#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/dialects/erp.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr char16_t kVendorType[] = u"VendorType";
constexpr std::u16string_view kPeopleSoftVendor = u"PeopleSoft ODBC";
constexpr std::u16string_view kApplicationServer = u"APPSRV";

}  // namespace

std::optional<std::u16string> ReadPeopleSoftDatabase(CPeopleSoftMagicWand& dialect, std::u16string_view dsn) {
  const std::optional<std::u16string> type =
      ServerIdentifier::ReadDsnValue(dsn, dialect.GetDsnDbTypeValueName(), DsnValuePath::Keep);
  if (!type) return std::nullopt;
  const std::u16string nameAttribute = TQLib201::EqualsNoCase(*type, kApplicationServer)
                                           ? dialect.GetDsnAppNameValueName()
                                           : dialect.GetDsnDatabaseValueName();
  const std::optional<std::u16string> name =
      ServerIdentifier::ReadDsnValue(dsn, nameAttribute, DsnValuePath::Keep);
  if (!name) return std::nullopt;
  return *type + u"/" + *name;
}

bool CPeopleSoftMagicWand::CompleteLogonProperties(std::u16string_view dsnName,
                                                   DbPropertyCollection& properties) {
  if (DbProperty* vendor = FindProperty(properties, kVendorType, false)) {
    if (GetPropertyText(*vendor).empty()) SetPropertyString(*vendor, kPeopleSoftVendor);
  } else {
    std::u16string text(kPeopleSoftVendor);
    TypedValuePtr value = NewTypedValue(DbValueType_String);
    InitTypedValueWith(*value, DbValueType_String, text.data(), true);
    AddProperty(properties, kVendorType, nullptr, nullptr, DbValueType_String, 0, value.get());
  }
  if (dsnName.empty()) return true;
  DbProperty* database = FindProperty(properties, u"Database", false);
  if (!database || !GetPropertyText(*database).empty()) return true;
  if (const std::optional<std::u16string> name = ReadPeopleSoftDatabase(*this, dsnName))
    SetPropertyString(*database, *name);
  return true;
}

}  // namespace ovdb
