// Preparing and executing statements, cancel, closing the cursor, and the statement's attributes.
#include <memory>

#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/parameters.h"
#include "tests/scripted_driver/statement_call.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsStatement;
using ovdb::scripted::CloseCursor;
using ovdb::scripted::FindResult;
using ovdb::scripted::Guarded;
using ovdb::scripted::LogFields;
using ovdb::scripted::OpenResult;
using ovdb::scripted::ResultScript;
using ovdb::scripted::ScriptError;
using ovdb::scripted::Statement;
using ovdb::scripted::StatementAttributeName;
using ovdb::scripted::StatementCall;

namespace {

// The label of the statement's text, which names its calls in a script.
std::optional<std::string> Label(const Statement& stmt) {
  // No label exists until a text has been taken, so calls made before that reach the script
  // without one.
  if (!stmt.result) return std::nullopt;
  return stmt.result->label;
}

// Reads the result that the script gives the text; a broken script is the call's error.
struct Lookup {
  // Null with an empty problem means that the script has nothing for the text. Null with a problem
  // means that the script itself could not be used.
  std::shared_ptr<const ResultScript> result;
  std::string problem;
};

// The error is kept as text instead of being reported here, because the caller needs the lookup
// before it can create the StatementCall that reports it. Exceptions other than ScriptError pass
// through to Guarded.
Lookup LookUp(const Statement& stmt, const std::string& text) {
  try {
    return {FindResult(stmt.connection.script, text), {}};
  } catch (const ScriptError& error) {
    // The fixed prefix keeps the problem from being empty even when the error has no message;
    // TakeText tells the two null results apart by that.
    return {nullptr, "the script is wrong: " + error.message};
  }
}

// Appends the parameter values behind the fields passed in, so a Text field stays first in the
// log.
LogFields WithParameters(LogFields fields, const Statement& stmt) {
  const auto values = ovdb::scripted::ParameterValues(stmt);
  fields.insert(fields.end(), values.begin(), values.end());
  return fields;
}

// SQLExecDirect and SQLPrepare: the text's result, or why there is none.
SQLRETURN TakeText(Statement& stmt, StatementCall& call, const std::string& text, const Lookup& lookup,
                   const LogFields& fields) {
  // This check must come first: a broken script also leaves the result null and would otherwise be
  // answered as 42000, as if the text were merely not scripted.
  if (!lookup.problem.empty()) return call.Fail("HY000", lookup.problem, fields);
  if (!lookup.result) return call.Fail("42000", "No result is scripted for this statement", fields);
  if (stmt.cursorOpen) return call.Fail("24000", "Invalid cursor state", fields);
  // The statement changes only after every check has passed. A refused text therefore leaves the
  // former text, result and prepared flag in place.
  stmt.text = text;
  stmt.result = lookup.result;
  // Success only tells the caller to go on; the caller still has to finish the call. The failures
  // above have already gone through call.Fail, so callers return them unchanged.
  return SQL_SUCCESS;
}

}  // namespace

SQLRETURN SQL_API SQLPrepareW(SQLHSTMT handle, SQLWCHAR* textPointer, SQLINTEGER length) {
  // The return type is spelled out because the lambda returns both the plain integer
  // SQL_INVALID_HANDLE and SQLRETURN values, from which no single type can be deduced.
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    const auto text = ovdb::scripted::FromWide(textPointer, length);
    const auto lookup = LookUp(*stmt, text);
    // The label comes from the new text's lookup, not from Label, which would still name the text
    // the statement held before.
    StatementCall call(*stmt, "SQLPrepare",
                       lookup.result ? std::optional<std::string>(lookup.result->label) : std::nullopt);
    const LogFields fields = {{"Text", text}};
    // An early answer wins over a lookup problem and ends the call before the text is taken, so
    // the statement is not changed by it.
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    if (const auto failed = TakeText(*stmt, call, text, lookup, fields); failed != SQL_SUCCESS) return failed;
    // SQLExecute insists on this flag, so it is set only once the text and its result are in
    // place.
    stmt->prepared = true;
    return call.Finish(SQL_SUCCESS, fields);
  });
}

SQLRETURN SQL_API SQLExecute(SQLHSTMT handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLExecute", Label(*stmt));
    // Parameter values are collected at execution, not at preparation, and before Begin, so that
    // an early answer is logged with them too.
    const auto fields = WithParameters({}, *stmt);
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    // Tested before the cursor: after SQLExecDirect the statement is not prepared, so SQLExecute
    // answers HY010 even while that cursor is open.
    if (!stmt->prepared) return call.Fail("HY010", "Function sequence error", fields);
    if (stmt->cursorOpen) return call.Fail("24000", "Invalid cursor state", fields);
    // The prepared flag stays set, so the same text can be executed again once its cursor is
    // closed.
    OpenResult(*stmt);
    return call.Finish(SQL_SUCCESS, fields);
  });
}

SQLRETURN SQL_API SQLExecDirectW(SQLHSTMT handle, SQLWCHAR* textPointer, SQLINTEGER length) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    const auto text = ovdb::scripted::FromWide(textPointer, length);
    const auto lookup = LookUp(*stmt, text);
    StatementCall call(*stmt, "SQLExecDirect",
                       lookup.result ? std::optional<std::string>(lookup.result->label) : std::nullopt);
    const auto fields = WithParameters({{"Text", text}}, *stmt);
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    if (const auto failed = TakeText(*stmt, call, text, lookup, fields); failed != SQL_SUCCESS) return failed;
    // Drops any earlier preparation, since the result now belongs to this text. After preparing A
    // and directly executing B, SQLExecute answers HY010 instead of running B again.
    stmt->prepared = false;
    OpenResult(*stmt);
    return call.Finish(SQL_SUCCESS, fields);
  });
}

// Marks a call that is still executing as canceled: its next poll answers HY008. With nothing
// running there is nothing to do.
SQLRETURN SQL_API SQLCancel(SQLHSTMT handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    // Cancel acts on another call that may be pending on the same statement, so it clears the
    // diagnostics, asks for its outcome and writes its log entry itself, without a StatementCall.
    stmt->diagnostics.Clear();
    const auto outcome = stmt->connection.script.OutcomeFor("SQLCancel", std::nullopt);
    const SQLRETURN result = stmt->diagnostics.Answer(outcome);
    const std::string running = stmt->pending ? stmt->pending->function : "none";
    // A cancel that the script makes fail leaves the running call unmarked. SQL_SUCCEEDED also
    // accepts success with info.
    if (SQL_SUCCEEDED(result) && stmt->pending) stmt->pending->canceled = true;
    ovdb::scripted::LogStatementCall(*stmt, "SQLCancel", {{"Running", running}}, result);
    return result;
  });
}

SQLRETURN SQL_API SQLCloseCursor(SQLHSTMT handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLCloseCursor", Label(*stmt));
    if (const auto early = call.Begin()) return call.Finish(*early, {});
    // Closing without an open cursor is an error here, whereas SQLFreeStmt with SQL_CLOSE accepts
    // it.
    if (!stmt->cursorOpen) return call.Fail("24000", "Invalid cursor state", {});
    CloseCursor(*stmt);
    return call.Finish(SQL_SUCCESS, {});
  });
}

SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT handle, SQLUSMALLINT option) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    // The option's name takes the place of the text's label, so a script can tell SQL_CLOSE from
    // SQL_UNBIND.
    StatementCall call(*stmt, "SQLFreeStmt", ovdb::scripted::FreeStmtOptionName(option));
    const LogFields fields = {{"Option", ovdb::scripted::FreeStmtOptionName(option)}};
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    switch (option) {
      case SQL_CLOSE:
        CloseCursor(*stmt);
        break;
      case SQL_UNBIND:
        // Column bindings are the records of the row descriptor; clearing them leaves the cursor
        // and the parameters alone.
        stmt->rowDescriptor.records.clear();
        break;
      case SQL_RESET_PARAMS:
        stmt->parameters.clear();
        break;
      default:
        // SQL_DROP ends here as well, as it has no case of its own.
        return call.Fail("HY092", "Invalid attribute/option identifier", fields);
    }
    return call.Finish(SQL_SUCCESS, fields);
  });
}

// A statement has one result set at most.
SQLRETURN SQL_API SQLMoreResults(SQLHSTMT handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLMoreResults", Label(*stmt));
    if (const auto early = call.Begin()) return call.Finish(*early, {});
    // The current result is given up before the answer, so the cursor does not stay open after
    // SQL_NO_DATA.
    CloseCursor(*stmt);
    return call.Finish(SQL_NO_DATA, {});
  });
}

SQLRETURN SQL_API SQLRowCount(SQLHSTMT handle, SQLLEN* count) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLRowCount", Label(*stmt));
    if (const auto early = call.Begin()) return call.Finish(*early, {});
    if (!stmt->result) return call.Fail("HY010", "Function sequence error", {});
    // The count pointer may be null; the log still gets the number.
    if (count) *count = stmt->result->rowCount;
    return call.Finish(SQL_SUCCESS, {{"Count", std::to_string(stmt->result->rowCount)}});
  });
}

namespace {

SQLRETURN SetAttribute(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value) {
  auto* stmt = AsStatement(handle);
  if (!stmt) return SQL_INVALID_HANDLE;
  const auto name = StatementAttributeName(attribute);
  // The pointer argument carries the number itself and is not dereferenced.
  const auto number = reinterpret_cast<SQLULEN>(value);
  StatementCall call(*stmt, "SQLSetStmtAttr", name);
  const LogFields fields = {{name, std::to_string(number)}};
  if (const auto early = call.Begin()) return call.Finish(*early, fields);
  // Stored without checking the attribute or its value; a later call for the same attribute
  // replaces the number, and GetAttribute reads it back.
  stmt->attributes[attribute] = number;
  return call.Finish(SQL_SUCCESS, fields);
}

SQLRETURN GetAttribute(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER* length) {
  auto* stmt = AsStatement(handle);
  if (!stmt) return SQL_INVALID_HANDLE;
  const auto name = StatementAttributeName(attribute);
  StatementCall call(*stmt, "SQLGetStmtAttr", name);
  const LogFields fields = {{"Attribute", name}};
  if (const auto early = call.Begin()) return call.Finish(*early, fields);
  // Stays null for attributes that are not descriptors, which are then answered from the stored
  // numbers.
  ovdb::scripted::Descriptor* descriptor = nullptr;
  switch (attribute) {
    case SQL_ATTR_APP_ROW_DESC:
      descriptor = &stmt->rowDescriptor;
      break;
    case SQL_ATTR_APP_PARAM_DESC:
      descriptor = &stmt->parameterDescriptor;
      break;
    case SQL_ATTR_IMP_ROW_DESC:
      descriptor = &stmt->implementationRowDescriptor;
      break;
    case SQL_ATTR_IMP_PARAM_DESC:
      descriptor = &stmt->implementationParameterDescriptor;
      break;
    default:
      break;
  }
  if (descriptor) {
    // The handle is the address of the statement's own descriptor, not of a copy, so changes made
    // through it reach the statement.
    if (value) *static_cast<SQLHDESC*>(value) = descriptor;
    if (length) *length = sizeof(SQLHDESC);
    return call.Finish(SQL_SUCCESS, fields);
  }
  const auto found = stmt->attributes.find(attribute);
  // An attribute that was never set reads as 0, except the row array size, whose ODBC default is
  // one row. After it is set to 10, the stored 10 replaces the 1.
  SQLULEN number = attribute == SQL_ATTR_ROW_ARRAY_SIZE ? 1 : 0;
  if (found != stmt->attributes.end()) number = found->second;
  // Writes a full SQLULEN whatever the attribute, so the caller's variable must be that wide.
  if (value) *static_cast<SQLULEN*>(value) = number;
  if (length) *length = sizeof(SQLULEN);
  return call.Finish(SQL_SUCCESS, fields);
}

}  // namespace

// The driver manager asks with either form for the implicit descriptors; none of the attributes
// here is a text.
SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return Guarded([&] { return SetAttribute(handle, attribute, value); });
}
SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return Guarded([&] { return SetAttribute(handle, attribute, value); });
}
// The buffer length is ignored, as the answer is a handle or a number of fixed size.
SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                  SQLINTEGER* length) {
  return Guarded([&] { return GetAttribute(handle, attribute, value, length); });
}
SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER* length) {
  return Guarded([&] { return GetAttribute(handle, attribute, value, length); });
}
