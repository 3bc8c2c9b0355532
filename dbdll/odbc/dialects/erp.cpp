/*
 * Answers the shared ODBC code's questions about PeopleSoft and J.D. Edwards, and screens a
 * connection string before it goes on to the driver. The dialect classes keep no state here: they
 * return fixed names, flags and bindings, while J.D. Edwards long values go through ReadWholeValue
 * into a block or text for the caller. Logon runs down a chain: COdbcPeopleSoftApi::DriverConnect
 * rejects some strings and picks the completion mode, then COdbcERPApi::DriverConnect asks the
 * virtual IsConnectStringComplete before calling the base class.
 */
#include "dbdll/odbc/dialects/erp.h"

#include <cstring>
#include <new>

#include "dbdll/odbc/dialects/whole_value.h"
#include "platform/process.h"
#include "src/connection_string_values.h"

namespace ovdb {
namespace {

// An attribute that no data source holds, so that nothing is read as a default from it.
constexpr std::u16string_view kNoAttribute = u"NIL";

// The first read of a J.D. Edwards value is a short probe that tells its whole length.
constexpr std::size_t kProbeBytes = 15;

bool HasValue(const std::u16string& connectionString, std::u16string_view keyword) {
  return GetConnectionStringValue(connectionString, keyword).has_value();
}

}  // namespace

std::u16string CERPMagicWand::GetDatabaseKeyword() {
  return u"DBQ=";
}
void CERPMagicWand::AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) {
  catalogsSupported = true;
  ownersSupported = true;
}
// The string is not examined, so the answer is true even without DBQ; the test for DBQ itself is
// in COdbcERPApi::IsConnectStringComplete.
bool CERPMagicWand::HasDatabaseInConnectionString(std::u16string_view) {
  return true;
}

std::u16string CPeopleSoftMagicWand::GetDsnUserValueName() {
  return u"OprId";
}
std::u16string CPeopleSoftMagicWand::GetDsnUserValueName2() {
  return std::u16string(kNoAttribute);
}
std::u16string CPeopleSoftMagicWand::GetDsnDatabaseValueName() {
  return u"DBName";
}
std::u16string CPeopleSoftMagicWand::GetDsnDatabaseValueName2() {
  return std::u16string(kNoAttribute);
}
std::u16string CPeopleSoftMagicWand::GetDsnServerValueName() {
  return std::u16string(kNoAttribute);
}

// Times are bound in their own structure rather than as timestamps.
void CPeopleSoftMagicWand::ChooseBinding(CColumn& column) {
  // ODBC 2 and ODBC 3 have different codes for a time column, so both are tested; everything else
  // takes the inherited binding.
  if (column.sqlType != SQL_TIME && column.sqlType != SQL_TYPE_TIME) {
    CERPMagicWand::ChooseBinding(column);
    return;
  }
  column.cType = SQL_C_TYPE_TIME;
  column.bindSize = sizeof(SQL_TIME_STRUCT);
}

std::u16string CJDEdwardsMagicWand::GetDsnUserValueName() {
  return std::u16string(kNoAttribute);
}
std::u16string CJDEdwardsMagicWand::GetDsnUserValueName2() {
  return std::u16string(kNoAttribute);
}
std::u16string CJDEdwardsMagicWand::GetDsnDatabaseValueName() {
  return std::u16string(kNoAttribute);
}
std::u16string CJDEdwardsMagicWand::GetDsnDatabaseValueName2() {
  return std::u16string(kNoAttribute);
}
std::u16string CJDEdwardsMagicWand::GetDsnServerValueName() {
  return std::u16string(kNoAttribute);
}
// Reverses the inherited answer, which switches both qualifiers on.
void CJDEdwardsMagicWand::AdjustQualifierSupport(bool& catalogsSupported, bool& ownersSupported) {
  catalogsSupported = false;
  ownersSupported = false;
}
int32_t CJDEdwardsMagicWand::GetLongTextChunkSize(const CColumn&) {
  return -1;
}
int32_t CJDEdwardsMagicWand::GetLongBinaryChunkSize(const CColumn&) {
  return -1;
}

// A null result stands for both a missing and an empty value, so the allocation below is never
// asked for zero bytes. The caller receives the block unlocked and has to free it.
platform::GlobalHandle CJDEdwardsMagicWand::ReadLongBinary(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) {
  const std::optional<std::string> bytes = ReadWholeValue(api, hstmt, column, SQL_C_BINARY, kProbeBytes);
  if (!bytes || bytes->empty()) return nullptr;
  platform::GlobalHandle block = platform::AllocateGlobalMemoryForOverwrite(bytes->size());
  void* content = platform::LockGlobalMemory(block);
  // The handle does not free itself, so the block is released by hand before the exception leaves.
  if (!content) {
    platform::FreeGlobalMemory(block);
    throw std::bad_alloc();
  }
  std::memcpy(content, bytes->data(), bytes->size());
  platform::UnlockGlobalMemory(block);
  return block;
}

HostText CJDEdwardsMagicWand::ReadLongText(COdbcapi& api, SQLHSTMT hstmt, uint16_t column) {
  const std::optional<std::string> narrow = ReadWholeValue(api, hstmt, column, SQL_C_CHAR, kProbeBytes);
  if (!narrow) return nullptr;
  const std::u16string wide = platform::FromAnsi(*narrow);
  // Tested after the conversion, so that text which converts to nothing also counts as no value.
  if (wide.empty()) return nullptr;
  return NewHostText(wide);
}

// Fails without calling the driver, which leaves DriverConnect as this class's way to log on.
SQLRETURN COdbcERPApi::Connect(SQLHDBC, const std::u16string&, const std::u16string&, const std::u16string&) {
  return SQL_ERROR;
}

SQLRETURN COdbcERPApi::DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in,
                                     std::u16string& out, SQLUSMALLINT& completion) {
  try {
    // Only a logon that may not prompt needs a complete string; in the other modes the driver can
    // ask for the rest. "DBQ=X;UID=u" fails here under SQL_DRIVER_NOPROMPT but passes under
    // SQL_DRIVER_COMPLETE.
    if (completion == SQL_DRIVER_NOPROMPT && !IsConnectStringComplete(in)) return SQL_ERROR;
  } catch (...) {
    // A failure while parsing becomes an ODBC return code, with out and completion left unchanged.
    return SQL_ERROR;
  }
  return COdbcapi::DriverConnect(hdbc, window, in, out, completion);
}

bool COdbcERPApi::IsConnectStringComplete(const std::u16string& connectionString) {
  return HasValue(connectionString, u"DBQ") && HasValue(connectionString, u"UID") &&
         HasValue(connectionString, u"PWD");
}

bool COdbcPeopleSoftApi::IsConnectStringComplete(const std::u16string& connectionString) {
  return HostMayShowDialogs() || COdbcERPApi::IsConnectStringComplete(connectionString);
}

SQLRETURN COdbcPeopleSoftApi::DriverConnect(SQLHDBC hdbc, SQLHWND window, const std::u16string& in,
                                            std::u16string& out, SQLUSMALLINT& completion) {
  try {
    // Applies in every completion mode, even when dialogs are allowed: "UID=u;PWD=p" is refused,
    // while "UID=u" alone goes on.
    if (HasValue(in, u"UID") && HasValue(in, u"PWD") && !HasValue(in, u"DBQ")) return SQL_ERROR;
  } catch (...) {
    return SQL_ERROR;
  }
  // Passed on as a local copy, so the caller's completion keeps its value whatever the lower
  // layers write to it.
  SQLUSMALLINT chosen = HostMayShowDialogs() ? SQLUSMALLINT{SQL_DRIVER_COMPLETE} : completion;
  return COdbcERPApi::DriverConnect(hdbc, window, in, out, chosen);
}

}  // namespace ovdb
