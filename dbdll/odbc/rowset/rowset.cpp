#include "dbdll/odbc/rowset/rowset.h"

#include <algorithm>
#include <exception>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/still_executing.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

// An asynchronous statement that is still running answers a close with a function sequence error.
constexpr std::u16string_view kStillRunningState = u"HY010";

// SQL_NEED_DATA fails: the driver never asks for data at execution, since no parameter is bound so.
bool ExecutionPassed(SQLRETURN result) {
  return Succeeded(result) || result == SQL_STILL_EXECUTING || result == SQL_NO_DATA;
}

void TraceStatement(TraceLevel level, std::u16string_view prefix, const std::u16string& text) {
  if (!IsTraceLevelEnabled(level)) return;
  std::u16string line(prefix);
  line += text;
  Trace(level, line);
}

}  // namespace

CRowset::CRowset(CConnection& owner) {
  AllocStatement(owner);
}

CRowset::CRowset(SQLHSTMT hostStatement, std::unique_ptr<COdbcapi> ownApi,
                 std::unique_ptr<CMagicWand> ownDialect)
    : statement(hostStatement),
      api(ownApi.get()),
      dialect(ownDialect.get()),
      ownsStatement(false),
      beforeFirstRecord_(false),
      ownedApi_(std::move(ownApi)),
      ownedDialect_(std::move(ownDialect)) {}

CRowset::~CRowset() {
  if (statementOpen || !ownsStatement) {
    try {
      Close();
    } catch (...) {
      Trace(TraceLevel::Failure, u"Fail to close the rowset");
    }
  }
  UnlinkFromConnection();
}

void CRowset::LetGoOfConnection() noexcept {
  try {
    Close();
  } catch (...) {
    Trace(TraceLevel::Failure, u"Fail to close the rowset");
  }
  UnlinkFromConnection();
  // A statement that could not be freed went with its connection.
  statement = SQL_NULL_HSTMT;
  statementOpen = false;
  connection = nullptr;
  api = nullptr;
  dialect = nullptr;
}

void CConnection::CloseRowsets() noexcept {
  while (newestRowset) newestRowset->LetGoOfConnection();
}

void CRowset::LinkToConnection() {
  olderOnConnection_ = connection->newestRowset;
  if (olderOnConnection_) olderOnConnection_->newerOnConnection_ = this;
  connection->newestRowset = this;
  linked_ = true;
}

void CRowset::UnlinkFromConnection() {
  if (!linked_) return;
  if (olderOnConnection_) olderOnConnection_->newerOnConnection_ = newerOnConnection_;
  if (newerOnConnection_)
    newerOnConnection_->olderOnConnection_ = olderOnConnection_;
  else
    connection->newestRowset = olderOnConnection_;
  olderOnConnection_ = newerOnConnection_ = nullptr;
  linked_ = false;
}

void CRowset::AllocStatement(CConnection& owner) {
  connection = &owner;
  api = owner.odbcApi;
  dialect = owner.magicWand;
  if (!api || !dialect) throw MakeInternalError(Text::NullConnectionPointer);
  SQLHANDLE handle = SQL_NULL_HANDLE;
  if (!Succeeded(api->AllocHandle(SQL_HANDLE_STMT, owner.hdbc, &handle)))
    throw MakeStatementError(SQL_HANDLE_DBC);
  statement = handle;
  statementOpen = true;
  LinkToConnection();
}

// ---- Statements ----

void CRowset::Prepare(const std::u16string& text) {
  if (!Succeeded(api->Prepare(statement, text))) throw MakeStatementError();
  statementText = text;
  prepared_ = true;
}

SQLRETURN CRowset::Execute() {
  return Run(true, statementText);
}

SQLRETURN CRowset::ExecDirect(const std::u16string& text) {
  return Run(false, text);
}

SQLRETURN CRowset::Reexecute() {
  return Run(prepared_, statementText);
}

SQLRETURN CRowset::Run(bool prepared, const std::u16string& text) {
  keptLongValues_.Clear();
  resultsEnded_ = false;
  pastLastRecord_ = false;
  const SQLRETURN result = prepared ? api->Execute(statement) : api->ExecDirect(statement, text);
  stillExecuting_ = result == SQL_STILL_EXECUTING;
  if (!ExecutionPassed(result)) {
    TraceStatement(TraceLevel::Failure, prepared ? u"SQLExecute failed: " : u"SQLExecDirect failed: ", text);
    throw MakeStatementError();
  }
  TraceStatement(TraceLevel::Detail, prepared ? u"SQLExecute succeeded: " : u"SQLExecDirect succeeded: ",
                 text);
  if (asynchronous_ && !stillExecuting_) EndAsynchronousMode();
  if (!prepared) {
    // Reexecute sends the text again, so an asynchronous start keeps it too.
    statementText = text;
    prepared_ = false;
  }
  return result;
}

std::optional<SQLSMALLINT> CRowset::CountResultColumns() {
  // After SQL_NO_DATA the statement has no result left to ask about: the driver manager answers
  // HY010 to any further question.
  if (resultsEnded_) return std::nullopt;
  for (;;) {
    SQLSMALLINT count = 0;
    if (!Succeeded(WhenFinished([&] { return api->NumResultCols(statement, &count); })))
      throw MakeStatementError();
    if (count > 0) return count;
    // Row counts and a procedure's own statements come before its result, if it has one.
    const SQLRETURN more = WhenFinished([&] { return api->MoreResults(statement); });
    if (more == SQL_NO_DATA) {
      resultsEnded_ = true;
      return std::nullopt;
    }
    if (!Succeeded(more)) throw MakeStatementError();
  }
}

SQLSMALLINT CRowset::FindResultWithColumns() {
  const std::optional<SQLSMALLINT> count = CountResultColumns();
  if (!count) throw MakeInternalError(Text::NoResultColumns);
  return *count;
}

bool CRowset::LooksForResultColumns() {
  resultFound_ = CountResultColumns().has_value();
  return resultFound_;
}

void CRowset::SetCursorOpen(bool open) {
  cursorOpen = open;
  markedBusy_ = open;
  if (connection) connection->busy = open ? 1 : 0;
}

void CRowset::SetExecuteMode(bool bindBesideLongColumns) {
  executedInMode2 = bindBesideLongColumns;
}

void CRowset::SetAsyncEnable(bool on) {
  if (!connection || connection->asyncMode != SQL_AM_STATEMENT) return;
  const SQLRETURN result = api->SetStmtAttr(
      statement, SQL_ATTR_ASYNC_ENABLE, IntegerAttribute(on ? SQL_ASYNC_ENABLE_ON : SQL_ASYNC_ENABLE_OFF), 0);
  if (!Succeeded(result)) throw MakeStatementError();
  asynchronous_ = on;
}

// Only the execution runs asynchronously for the host; fetches and reads are waited for here in any
// case. unixODBC keeps a statement whose fetch it saw answer SQL_STILL_EXECUTING in its executing
// state when that fetch at last answers SQL_NO_DATA, and from then on answers HY010 to closing the
// cursor, to freeing the statement and to switching asynchronous mode off, so the statement would
// stay allocated for as long as the connection lives. With asynchronous mode off once the execution
// has finished, no later call is polled and the driver manager's state follows the calls. A driver
// that refuses to switch it off still has its polled calls waited for.
void CRowset::EndAsynchronousMode() {
  if (Succeeded(
          api->SetStmtAttr(statement, SQL_ATTR_ASYNC_ENABLE, IntegerAttribute(SQL_ASYNC_ENABLE_OFF), 0)))
    asynchronous_ = false;
}

void CRowset::SetMaxRows(uint32_t maxRows) {
  if (maxRows == 0) return;
  // A driver that cannot limit the rows still runs the statement.
  api->SetStmtAttr(statement, SQL_ATTR_MAX_ROWS, IntegerAttribute(maxRows), 0);
}

// ---- Closing ----

void CRowset::Close() {
  keptLongValues_.Clear();
  if (!ownsStatement) {
    // The host goes on fetching from its statement, which must not write into buffers freed with
    // this rowset.
    if (api) UnbindColumns();
    parameters_.clear();
    ownedDialect_.reset();
    ownedApi_.reset();
    dialect = nullptr;
    api = nullptr;
    return;
  }
  if (!statementOpen) {
    parameters_.clear();
    return;
  }
  if (!api) throw MakeInternalError(Text::NullConnectionPointer);
  // The cursor may have been closed at the last row already; the connection is free again all the same.
  if (markedBusy_ && !cursorOpen) SetCursorOpen(false);
  // A statement that ran on while it was closed may fail at its end; it is freed all the same, or
  // it would stay allocated on the connection for as long as the connection lives.
  std::exception_ptr closeFailure;
  try {
    CloseCursor();
  } catch (...) {
    closeFailure = std::current_exception();
  }
  FreeStatement();
  // Polling a prepared statement to its end executes it with its parameters, so their copies go
  // only with the statement.
  parameters_.clear();
  if (closeFailure) std::rethrow_exception(closeFailure);
}

void CRowset::CloseCursor() {
  if (!cursorOpen) return;
  SQLRETURN result = api->CloseCursor(statement);
  SetCursorOpen(false);
  if (Succeeded(result)) return;

  const CErrorList failure = MakeStatementError();
  const auto stillRunning =
      std::find_if(failure.errors.begin(), failure.errors.end(),
                   [](const CError& error) { return error.sqlState == kStillRunningState; });
  // Any other failure leaves nothing open that freeing the statement would not end.
  if (stillRunning == failure.errors.end()) return;
  TraceStatement(TraceLevel::Failure, u"Close rowset failed: ", stillRunning->message);
  // Only a statement that last answered SQL_STILL_EXECUTING is polled: the poll of a finished one
  // would run it once more.
  while (stillExecuting_) {
    TQLib201::CSIProcess::MilliWait(kStillExecutingWaitMs);
    Reexecute();
  }
  result = api->CloseCursor(statement);
  if (!Succeeded(result)) throw MakeStatementError();
}

void CRowset::FreeStatement() {
  SQLHANDLE handle = statement;
  if (!Succeeded(api->FreeHandle(SQL_HANDLE_STMT, handle))) throw MakeStatementError();
  statement = SQL_NULL_HSTMT;
  statementOpen = false;
}

CErrorList CRowset::MakeStatementError(SQLSMALLINT handleType, SQLHENV henv, SQLHDBC hdbc,
                                       SQLHSTMT hstmt) const {
  if (connection) {
    if (henv == SQL_NULL_HENV) henv = connection->henv;
    if (hdbc == SQL_NULL_HDBC && (handleType == SQL_HANDLE_DBC || handleType == SQL_HANDLE_STMT))
      hdbc = connection->hdbc;
  }
  if (hstmt == SQL_NULL_HSTMT && handleType == SQL_HANDLE_STMT) hstmt = statement;
  return CollectDiagnostics(static_cast<SQLUSMALLINT>(handleType), henv, hdbc, hstmt, api);
}

}  // namespace ovdb
