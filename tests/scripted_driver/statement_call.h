// One call on a statement: what the script makes of it (polls of an asynchronous call, a failure,
// a warning) and its line in the call log.
//
// Scripts name a statement call as CALL or CALL.ARGUMENT; the argument of a call that executes or
// reads a result is the label of its statement's text, that of a column call the column's number.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/scripted_driver/handles.h"

namespace ovdb::scripted {

class StatementCall {
 public:
  StatementCall(Statement& statement, std::string_view function, std::optional<std::string> argument);

  // The answer that stands in for the call's work: SQL_STILL_EXECUTING while the scripted polls
  // last, the error of a scripted failure or of a canceled call. Nothing when the work is to be done.
  std::optional<SQLRETURN> Begin();
  // The work's answer, with a scripted warning's records added, written to the log.
  SQLRETURN Finish(SQLRETURN result, const LogFields& fields);
  SQLRETURN Fail(std::string sqlState, std::string message, const LogFields& fields);
  // The value of KIND.CALL.ARGUMENT, or else of KIND.CALL.
  std::optional<std::string> Setting(std::string_view kind) const;

 private:
  std::vector<std::string> Targets() const;
  std::optional<ScriptedOutcome> ScriptedOutcomeOfNewCall();
  bool AsyncEnabled() const;

  Statement& statement_;
  std::string function_;
  std::optional<std::string> argument_;
  std::optional<ScriptedOutcome> outcome_;
  bool working_ = false;
};

// Leaves the statement's result without a current row.
void CloseCursor(Statement& statement);
// Opens the cursor of the statement's result, before its first row; a result without columns has
// none.
void OpenResult(Statement& statement);

// Writes a statement call's line: the statement's number, then the fields.
void LogStatementCall(Statement& statement, std::string_view function, const LogFields& fields,
                      SQLRETURN result);

}  // namespace ovdb::scripted
