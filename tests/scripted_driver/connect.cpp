// Connecting, disconnecting and ending transactions.
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsConnection;
using ovdb::scripted::CallArgument;
using ovdb::scripted::CompletionName;
using ovdb::scripted::CompletionTypeName;
using ovdb::scripted::Connection;
using ovdb::scripted::FromWide;
using ovdb::scripted::Guarded;
using ovdb::scripted::HandleTypeName;
using ovdb::scripted::SplitConnectionString;
using ovdb::scripted::UpperCase;
using ovdb::scripted::WriteWide;

namespace {

// Reads the script's log setting and reports what went wrong while reading the script; a test
// whose script names a missing file should hear of it rather than pass for the wrong reason.
SQLRETURN StartScript(Connection& dbc) {
  // The settings must already be in the script when this runs. The log file is set before the
  // problems are looked at, so that a connection refused because of them is still logged by the
  // caller.
  dbc.log.SetFile(dbc.script.Value("Log").value_or(""));
  for (const auto& problem : dbc.script.Problems()) dbc.diagnostics.Error("HY000", problem);
  // Testing for any record at all works because both callers clear the diagnostics first; a
  // leftover record would make a good script look broken.
  if (!dbc.diagnostics.records.empty()) return SQL_ERROR;
  return SQL_SUCCESS;
}

// The key must be given in upper case, because only the name from the string is converted before
// comparing. The first match wins, so a later repeat of the same name is ignored. A missing key
// and an empty value both give an empty string.
std::string PairValue(std::string_view connectionString, std::string_view key) {
  for (const auto& [name, value] : SplitConnectionString(connectionString)) {
    if (UpperCase(name) == key) return value;
  }
  return {};
}

}  // namespace

SQLRETURN SQL_API SQLConnectW(SQLHDBC handle, SQLWCHAR* dsnText, SQLSMALLINT dsnLength, SQLWCHAR* userText,
                              SQLSMALLINT userLength, SQLWCHAR* passwordText, SQLSMALLINT passwordLength) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const auto dsn = FromWide(dsnText, dsnLength);
    const auto user = FromWide(userText, userLength);
    const auto password = FromWide(passwordText, passwordLength);
    SQLRETURN result = SQL_ERROR;
    // A second connect is refused before the script is touched, so the open connection keeps its
    // settings.
    if (dbc->connected) {
      dbc->diagnostics.Error("08002", "Connection name in use");
    } else {
      // The handle may have been through an earlier attempt, so its settings are cleared before
      // the new ones are added. StartScript has to come last, as it reads what the two Add calls
      // supplied.
      dbc->script.ClearSettings();
      dbc->script.AddDsnAttributes(dsn);
      dbc->script.AddUserScript(user);
      result = StartScript(*dbc);
      if (result == SQL_SUCCESS) {
        // The script is asked for an outcome only when it was read without problems. Otherwise the
        // SQL_ERROR from StartScript stands.
        result = dbc->diagnostics.Answer(dbc->script.OutcomeFor("SQLConnect", std::nullopt));
      }
    }
    dbc->log.Write("SQLConnect", {{"DSN", dsn}, {"UID", user}, {"PWD", password}}, result);
    // A scripted success with information also counts as connected. On failure the three members
    // keep their previous values.
    if (SQL_SUCCEEDED(result)) {
      dbc->connected = true;
      dbc->dataSource = dsn;
      dbc->user = user;
    }
    return result;
  });
}

SQLRETURN SQL_API SQLDriverConnectW(SQLHDBC handle, SQLHWND window, SQLWCHAR* inText, SQLSMALLINT inLength,
                                    SQLWCHAR* outText, SQLSMALLINT outCapacity, SQLSMALLINT* outLength,
                                    SQLUSMALLINT completion) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const auto in = FromWide(inText, inLength);
    SQLRETURN result = SQL_ERROR;
    if (dbc->connected) {
      dbc->diagnostics.Error("08002", "Connection name in use");
    } else {
      dbc->script.ClearSettings();
      dbc->script.AddConnectionString(in);
      result = StartScript(*dbc);
      if (result == SQL_SUCCESS) {
        // The completion mode is passed by name and by number, so a script can answer one mode
        // differently from another.
        result = dbc->diagnostics.Answer(
            dbc->script.OutcomeFor("SQLDriverConnect", CallArgument{CompletionName(completion), completion}));
      }
    }
    if (SQL_SUCCEEDED(result)) {
      SQLLEN full = 0;
      // The application gets the script's "Completed" setting if there is one, otherwise its own
      // input string. If that is cut short the connection is still made, but the result becomes
      // SQL_SUCCESS_WITH_INFO.
      if (!WriteWide(dbc->script.Value("Completed").value_or(in), outText, outCapacity, &full)) {
        dbc->diagnostics.records.push_back({"01004", 0, "[Scripted] String data, right truncated"});
        result = SQL_SUCCESS_WITH_INFO;
      }
      if (outLength) *outLength = static_cast<SQLSMALLINT>(full);
      dbc->connected = true;
      // Taken from the string passed in, not from the completed one: "DSN=a;UID=b" gives data
      // source "a" and user "b".
      dbc->dataSource = PairValue(in, "DSN");
      dbc->user = PairValue(in, "UID");
    }
    // Logged after the output string is written, since a truncation there changes the result.
    dbc->log.Write(
        "SQLDriverConnect",
        {{"Completion", CompletionName(completion)}, {"Window", window ? "set" : "null"}, {"In", in}},
        result);
    return result;
  });
}

SQLRETURN SQL_API SQLDisconnect(SQLHDBC handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* dbc = AsConnection(handle);
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const SQLRETURN result = dbc->diagnostics.Answer(dbc->script.OutcomeFor("SQLDisconnect", std::nullopt));
    // A scripted failure leaves the handle connected, so connecting again on it still answers
    // 08002.
    if (SQL_SUCCEEDED(result)) dbc->connected = false;
    dbc->log.Write("SQLDisconnect", {}, result);
    return result;
  });
}

SQLRETURN SQL_API SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completionType) {
  return Guarded([&]() -> SQLRETURN {
    // Transactions are ended on a connection handle only; other handle types get
    // SQL_INVALID_HANDLE. No transaction state is kept here, so the scripted outcome is the whole
    // effect.
    auto* dbc = handleType == SQL_HANDLE_DBC ? AsConnection(handle) : nullptr;
    if (!dbc) return SQL_INVALID_HANDLE;
    dbc->diagnostics.Clear();
    const auto name = CompletionTypeName(completionType);
    const SQLRETURN result =
        dbc->diagnostics.Answer(dbc->script.OutcomeFor("SQLEndTran", CallArgument{name, completionType}));
    dbc->log.Write("SQLEndTran", {{"HandleType", HandleTypeName(handleType)}, {"CompletionType", name}},
                   result);
    return result;
  });
}
