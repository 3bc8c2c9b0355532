// SQLGetInfo: the script's answer, else the connection's own value or the type's default.
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsConnection;
using ovdb::scripted::CallArgument;
using ovdb::scripted::Connection;
using ovdb::scripted::FindInfoType;
using ovdb::scripted::Guarded;
using ovdb::scripted::InfoKind;
using ovdb::scripted::InfoType;
using ovdb::scripted::ParseNumber;
using ovdb::scripted::WriteWideBytes;

namespace {

// The text of an information type, found in order: the script's entry under the name, the script's
// entry under the number, the connection's own value, the table default. Numeric types also come
// back as text here, and SQLGetInfoW converts them afterwards.
std::string Answer(const Connection& dbc, const InfoType& type) {
  auto scripted = dbc.script.Value("GetInfo." + std::string(type.name));
  if (!scripted) scripted = dbc.script.Value("GetInfo." + std::to_string(type.id));
  if (scripted) return *scripted;
  switch (type.id) {
    case SQL_DATA_SOURCE_NAME:
      return dbc.dataSource;
    case SQL_USER_NAME:
      return dbc.user;
    // The catalog set on this connection wins over the one the script gives as an attribute; with
    // neither, the name is empty.
    case SQL_DATABASE_NAME: {
      const auto catalog = dbc.attributes.find(SQL_ATTR_CURRENT_CATALOG);
      if (catalog != dbc.attributes.end()) return catalog->second.text;
      return dbc.script.Value("Attr.SQL_ATTR_CURRENT_CATALOG").value_or("");
    }
    default:
      return std::string(type.defaultValue);
  }
}

}  // namespace

SQLRETURN SQL_API SQLGetInfoW(SQLHDBC handle, SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity,
                              SQLSMALLINT* length) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const InfoType* type = FindInfoType(infoType);
    // A type outside the table goes by its number, so the script lookup and the log still have
    // something to call it.
    const std::string name = type ? std::string(type->name) : std::to_string(infoType);
    // The scripted outcome is asked for first, so a scripted failure takes precedence over HY096
    // for an unknown type. Past that check a successful result implies a non-null type, which the
    // dereference below relies on.
    const auto outcome = dbc->script.OutcomeFor("SQLGetInfo", CallArgument{name, infoType});
    SQLRETURN result = dbc->diagnostics.Answer(outcome);
    if (SQL_SUCCEEDED(result) && !type)
      result = dbc->diagnostics.Error("HY096", "Information type out of range");
    if (SQL_SUCCEEDED(result)) {
      const auto answer = Answer(*dbc, *type);
      if (type->kind == InfoKind::Text) {
        SQLLEN full = 0;
        if (!WriteWideBytes(answer, value, capacity, &full)) {
          dbc->diagnostics.records.push_back({"01004", 0, "[Scripted] String data, right truncated"});
          result = SQL_SUCCESS_WITH_INFO;
        }
        // The length is reported after a truncation too, so it must stay outside the branch above.
        if (length) *length = static_cast<SQLSMALLINT>(full);
      } else {
        // An answer that is no number is reported as 0.
        const auto number = ParseNumber(answer).value_or(0);
        if (type->kind == InfoKind::UInt16) {
          if (value) *static_cast<SQLUSMALLINT*>(value) = static_cast<SQLUSMALLINT>(number);
          if (length) *length = sizeof(SQLUSMALLINT);
        } else {
          if (value) *static_cast<SQLUINTEGER*>(value) = static_cast<SQLUINTEGER>(number);
          if (length) *length = sizeof(SQLUINTEGER);
        }
      }
    }
    dbc->log.Write("SQLGetInfo", {{"InfoType", name}}, result);
    return result;
  });
}
