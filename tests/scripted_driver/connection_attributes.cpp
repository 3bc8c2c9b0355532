// Connection attributes: set ones are remembered and answered; the script gives the others.
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsConnection;
using ovdb::scripted::AttributeName;
using ovdb::scripted::AttributeValue;
using ovdb::scripted::CallArgument;
using ovdb::scripted::Connection;
using ovdb::scripted::FromWide;
using ovdb::scripted::Guarded;
using ovdb::scripted::IsTextAttribute;
using ovdb::scripted::ParseNumber;
using ovdb::scripted::WriteWideBytes;

namespace {

// Looks in three places, and the first hit wins: a value set by the application, then the script
// under the attribute's name, then the script under its number, such as "Attr.102".
AttributeValue CurrentValue(const Connection& dbc, SQLINTEGER attribute) {
  if (const auto found = dbc.attributes.find(attribute); found != dbc.attributes.end()) return found->second;
  AttributeValue value;
  auto scripted = dbc.script.Value("Attr." + AttributeName(attribute));
  if (!scripted) scripted = dbc.script.Value("Attr." + std::to_string(attribute));
  if (scripted) {
    // Both members are filled because the caller decides by IsTextAttribute which one to read.
    // Text that is not a number gives 0.
    value.text = *scripted;
    value.number = static_cast<SQLULEN>(ParseNumber(*scripted).value_or(0));
  } else if (attribute == SQL_ATTR_AUTOCOMMIT) {
    // ODBC connections start in autocommit mode, so this attribute needs a default of its own. The
    // others fall back to empty text or 0.
    value.number = SQL_AUTOCOMMIT_ON;
  }
  return value;
}

}  // namespace

SQLRETURN SQL_API SQLSetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                     SQLINTEGER length) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    AttributeValue given;
    std::string shown;
    if (IsTextAttribute(attribute)) {
      // The length arrives in bytes but FromWide counts characters, so 20 bytes become 10 two-byte
      // characters. SQL_NTS has to bypass the division: it is -3, and halving it would give -1,
      // which no longer means null-terminated.
      given.text = FromWide(static_cast<SQLWCHAR*>(value),
                            length == SQL_NTS ? SQL_NTS : length / static_cast<SQLINTEGER>(sizeof(SQLWCHAR)));
      shown = given.text;
    } else {
      // A numeric attribute is passed in the pointer itself, which must not be followed.
      given.number = reinterpret_cast<SQLULEN>(value);
      shown = std::to_string(given.number);
    }
    const auto name = AttributeName(attribute);
    const auto outcome = dbc->script.OutcomeFor("SQLSetConnectAttr", CallArgument{name, attribute});
    const SQLRETURN result = dbc->diagnostics.Answer(outcome);
    // A value that the script refuses is not remembered, so a later read still gives the earlier
    // one. SQLDisconnect does not clear the stored values.
    if (SQL_SUCCEEDED(result)) dbc->attributes[attribute] = given;
    dbc->log.Write("SQLSetConnectAttr", {{name, shown}}, result);
    return result;
  });
}

SQLRETURN SQL_API SQLGetConnectAttrW(SQLHDBC handle, SQLINTEGER attribute, SQLPOINTER value,
                                     SQLINTEGER capacity, SQLINTEGER* length) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const auto name = AttributeName(attribute);
    const auto outcome = dbc->script.OutcomeFor("SQLGetConnectAttr", CallArgument{name, attribute});
    SQLRETURN result = dbc->diagnostics.Answer(outcome);
    // After a scripted failure neither the value nor the length is written.
    if (SQL_SUCCEEDED(result)) {
      const auto current = CurrentValue(*dbc, attribute);
      if (IsTextAttribute(attribute)) {
        SQLLEN full = 0;
        if (!WriteWideBytes(current.text, value, capacity, &full)) {
          dbc->diagnostics.records.push_back({"01004", 0, "[Scripted] String data, right truncated"});
          result = SQL_SUCCESS_WITH_INFO;
        }
        if (length) *length = static_cast<SQLINTEGER>(full);
      } else {
        // Numbers are delivered as 32 bits, so the caller's variable must have that size; capacity
        // is not consulted on this path. The length is reported even when the value pointer is
        // null.
        if (value) *static_cast<SQLUINTEGER*>(value) = static_cast<SQLUINTEGER>(current.number);
        if (length) *length = sizeof(SQLUINTEGER);
      }
    }
    dbc->log.Write("SQLGetConnectAttr", {{"Attribute", name}}, result);
    return result;
  });
}
