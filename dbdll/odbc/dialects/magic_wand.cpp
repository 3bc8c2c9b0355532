/*
 * Provides the default answers about connection keywords, literals, column types and bindings,
 * which a dialect overrides where its database differs. Most methods return a constant or do
 * nothing. The state that matters is the pair of ODBC versions, which selects the type profile and
 * so must be set before GetTypeProfileName is called, and numericsAsDouble, which steers
 * ChooseBinding. Connection strings are read in two ways: user and password from parsed pairs, the
 * database by a plain text search.
 */
#include "dbdll/odbc/dialects/magic_wand.h"

#include <array>

#include "src/connection_string_scanner.h"
#include "src/connection_string_values.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The value the driver means (braces and doubled "}" undone) of the first pair whose whole key is
// the keyword; empty when there is none.
std::u16string UnescapedPairValue(std::u16string_view connectionString, std::u16string_view keyword) {
  for (const ConnectionStringPair& pair : ScanConnectionString(connectionString)) {
    // A fragment without "=" is skipped, and the first match wins over later duplicates. The
    // caller cannot tell a missing keyword from one with an empty value.
    if (pair.hasEquals && TQLib201::EqualsNoCase(pair.key, keyword)) return UnescapedValue(pair);
  }
  return {};
}

}  // namespace

// Reads at most two leading digits: "03.51" gives 3, "10.5" gives 10, and "8.1" gives 8 because
// the point ends the loop. Empty text, or text that starts with another character, gives 0.
uint32_t MajorVersionNumber(std::u16string_view version) {
  uint32_t number = 0;
  for (char16_t c : version.substr(0, 2)) {
    if (c < u'0' || c > u'9') break;
    number = number * 10 + static_cast<uint32_t>(c - u'0');
  }
  return number;
}

std::u16string CMagicWand::GetUserIdFromConnectionString(std::u16string_view connectionString) {
  return UnescapedPairValue(connectionString, u"UID");
}

std::u16string CMagicWand::GetPasswordFromConnectionString(std::u16string_view connectionString) {
  return UnescapedPairValue(connectionString, u"PWD");
}

// The keyword methods include the "=", whereas the GetDsn names below are bare attribute names;
// overrides have to keep to the same form.
std::u16string CMagicWand::GetUserIdKeyword() {
  return u"UID=";
}
std::u16string CMagicWand::GetPasswordKeyword() {
  return u"PWD=";
}
std::u16string CMagicWand::GetDatabaseKeyword() {
  return u"DATABASE=";
}

std::u16string CMagicWand::GetDsnUserValueName() {
  return u"LogonID";
}
std::u16string CMagicWand::GetDsnUserValueName2() {
  return u"UID";
}
std::u16string CMagicWand::GetDsnDatabaseValueName() {
  return u"Database";
}
std::u16string CMagicWand::GetDsnDatabaseValueName2() {
  return u"DB";
}
std::u16string CMagicWand::GetDsnServerValueName() {
  return u"SRVR";
}

// Each default literal ends with a comma, and an override must supply it too, as Access does with
// "FALSE,".
std::u16string CMagicWand::GetDefaultStringLiteral() {
  return u"' ',";
}
std::u16string CMagicWand::GetDefaultBooleanLiteral() {
  return u"0,";
}
// The date and time defaults use ODBC escape sequences, which the driver translates into its
// database's own syntax.
std::u16string CMagicWand::GetDefaultDateLiteral() {
  return u"{d '1899-12-31'},";
}
std::u16string CMagicWand::GetDefaultTimeLiteral() {
  return u"{t '00:00:00'},";
}
std::u16string CMagicWand::GetDefaultTimestampLiteral() {
  return u"{ts '1899-12-31 00:00:00'},";
}
std::u16string CMagicWand::GetConstantTableName() {
  return {};
}

// Both flags keep the values the caller passed in.
void CMagicWand::AdjustQualifierSupport(bool&, bool&) {}

bool CMagicWand::WantsColumnPrecision() {
  return false;
}
bool CMagicWand::SupportsMultipleActiveStatements() {
  return true;
}

std::u16string CMagicWand::GetTypeProfileName() {
  // The older of the two sides decides: a "03.80" driver under a "02.50" driver manager gets the
  // ODBC 2 profile. A version that is still empty counts as 0 and has the same effect.
  const bool odbc2 =
      MajorVersionNumber(driverOdbcVersion) < 3 || MajorVersionNumber(driverManagerOdbcVersion) < 3;
  return std::u16string(odbc2 ? kTypeProfileOdbc2 : kTypeProfileOdbc3);
}

void CMagicWand::SetDriverOdbcVersion(std::u16string_view version) {
  driverOdbcVersion = version;
}
std::u16string CMagicWand::GetDriverOdbcVersion() {
  return driverOdbcVersion;
}
void CMagicWand::SetDriverManagerOdbcVersion(std::u16string_view version) {
  driverManagerOdbcVersion = version;
}
std::u16string CMagicWand::GetDriverManagerOdbcVersion() {
  return driverManagerOdbcVersion;
}

void CMagicWand::FixTableColumn(CColumn&) {}
void CMagicWand::FixProcedureParameter(CColumn&) {}
void CMagicWand::FixResultColumn(CColumn&) {}

void CMagicWand::ChooseBinding(CColumn& column) {
  const bool exactNumber =
      column.sqlType == SQL_NUMERIC || column.sqlType == SQL_DECIMAL || column.sqlType == SqlType_Currency;
  // The numeric structure holds the digits exactly, which a double cannot do for every decimal
  // value. A dialect that needs this clears numericsAsDouble before calling, as CAccessMagicWand
  // does.
  if (!numericsAsDouble && exactNumber) {
    column.cType = SQL_C_NUMERIC;
    column.bindSize = sizeof(SQL_NUMERIC_STRUCT);
    return;
  }
  column.SetDefaultBindType();
}
// Ignores the flag and goes through the virtual ChooseBinding, so a dialect that overrides only
// that method is still honoured here.
void CMagicWand::ChooseBindingEx(CColumn& column, bool) {
  ChooseBinding(column);
}

// One byte of binary and two characters of text tell the total length of a long value.
int32_t CMagicWand::GetLongTextChunkSize(const CColumn&) {
  return 4;
}
int32_t CMagicWand::GetLongBinaryChunkSize(const CColumn&) {
  return 1;
}
bool CMagicWand::ReturnsNarrowLongText(const CColumn&) {
  return false;
}

uint32_t CMagicWand::GetHostFieldType(const CColumn& column) {
  return HostTypeFromSqlType(column.Facts());
}
uint32_t CMagicWand::GetHostValueType(const CColumn& column) {
  return HostTypeFromCType(column.Facts());
}

ProcedureSchemaMode CMagicWand::GetProcedureSchemaMode() {
  return ProcedureSchemaMode::DescribeThenExecute;
}

bool CMagicWand::HasDatabaseInConnectionString(std::u16string_view connectionString) {
  // The keywords are searched as text anywhere in the string, so "DB=" is also found inside
  // "XDB=" and "DATABASE=" wins over a later "DB=".
  static constexpr std::array<std::u16string_view, 4> kKeywords = {u"DATABASE=", u"DBALIAS=", u"DB=",
                                                                   u"DBQ="};
  // The keywords are in capitals, so the string is raised to match them in any case.
  const std::u16string upper = TQLib201::ToUpper(connectionString);
  for (std::u16string_view keyword : kKeywords) {
    const std::size_t at = upper.find(keyword);
    if (at == std::u16string::npos) continue;
    const std::size_t valueStart = at + keyword.size();
    // The first keyword found settles the answer, even when its value is empty:
    // "DATABASE=;DB=sales" gives false. The length test comes first because a keyword may end the
    // string, leaving no character to look at.
    return valueStart < upper.size() && upper[valueStart] != u';';
  }
  return false;
}

bool CMagicWand::TablesIncludeProcedures() {
  return false;
}
bool CMagicWand::CanBindWithLongColumns() {
  return false;
}
uint32_t CMagicWand::GetExtraOuterJoinCapabilities() {
  return 0;
}
bool CMagicWand::NeedsProcedureParameterLookup() {
  return false;
}

// Leaves the list untouched; a dialect with its own source of database names overrides this.
bool CMagicWand::GetDatabaseNames(std::vector<std::u16string>&, CConnection&) {
  return false;
}
// Reports success with the properties unchanged, since by default there is nothing to complete.
bool CMagicWand::CompleteLogonProperties(std::u16string_view, DbPropertyCollection&) {
  return true;
}

// Both long readers deliver nothing by default. A dialect whose driver needs values read whole
// overrides them, as CJDEdwardsMagicWand does for both and CLotusMagicWand for text.
platform::GlobalHandle CMagicWand::ReadLongBinary(COdbcapi&, SQLHSTMT, uint16_t) {
  return nullptr;
}
HostText CMagicWand::ReadLongText(COdbcapi&, SQLHSTMT, uint16_t) {
  return {};
}

// Any nonzero setting counts as yes; CMerantDB2MagicWand overrides this to refuse regardless of
// the setting.
bool CMagicWand::IsMoneyBoundAsDouble(uint16_t keepBigIntAsDouble) {
  return keepBigIntAsDouble != 0;
}

}  // namespace ovdb
