/*
 * Runs one statement call through its script: Begin decides whether the work is done at all, and
 * Finish adds a scripted warning and writes the log line. A StatementCall lasts for one call, so
 * what must outlive it, the pending asynchronous call and the call counts, is kept in the
 * Statement. Begin has to come before Finish, because it clears the old diagnostics and sets the
 * outcome that Finish reads.
 */
#include "tests/scripted_driver/statement_call.h"

#include <algorithm>

namespace ovdb::scripted {

StatementCall::StatementCall(Statement& statement, std::string_view function,
                             std::optional<std::string> argument)
    : statement_(statement), function_(function), argument_(std::move(argument)) {}

std::vector<std::string> StatementCall::Targets() const {
  std::vector<std::string> targets;
  if (argument_) targets.push_back(UpperCase(function_ + "." + *argument_));
  targets.push_back(UpperCase(function_));
  return targets;
}

std::optional<std::string> StatementCall::Setting(std::string_view kind) const {
  // The target with the argument comes first, so SQLFETCH.SALES wins over SQLFETCH.
  for (const auto& target : Targets()) {
    if (auto value = statement_.connection.script.Value(std::string(kind) + "." + target)) return value;
  }
  return std::nullopt;
}

bool StatementCall::AsyncEnabled() const {
  const auto found = statement_.attributes.find(SQL_ATTR_ASYNC_ENABLE);
  return found != statement_.attributes.end() && found->second == SQL_ASYNC_ENABLE_ON;
}

// FailAt.CALL=N:RECORDS fails the Nth call of a statement; else Fail, FailOnce and Info apply.
std::optional<ScriptedOutcome> StatementCall::ScriptedOutcomeOfNewCall() {
  const auto& script = statement_.connection.script;
  for (const auto& target : Targets()) {
    const int count = ++statement_.callCounts[target];
    const auto failAt = script.Value("FailAt." + target);
    if (!failAt) continue;
    const auto colon = failAt->find(':');
    // With "3:HY000:1:lost" the third call fails with the record "HY000:1:lost". A count that does
    // not parse matches no call.
    if (ParseNumber(failAt->substr(0, colon)) == count) {
      return ParseOutcome(colon == std::string::npos ? "" : failAt->substr(colon + 1), SQL_ERROR);
    }
  }
  if (argument_) {
    // An argument that is not a number, such as a label, gets -1 and is found by its name.
    const CallArgument argument{*argument_, ParseNumber(*argument_).value_or(-1)};
    return statement_.connection.script.OutcomeFor(function_, argument);
  }
  return statement_.connection.script.OutcomeFor(function_, std::nullopt);
}

std::optional<SQLRETURN> StatementCall::Begin() {
  statement_.diagnostics.Clear();
  auto& pending = statement_.pending;
  if (pending) {
    // The pending call is left in place, so its own function can still be polled to its end.
    if (pending->function != function_) {
      statement_.diagnostics.Error("HY010", "Function sequence error");
      return SQL_ERROR;
    }
    if (pending->canceled) {
      pending.reset();
      statement_.diagnostics.Error("HY008", "Operation canceled");
      return SQL_ERROR;
    }
    if (pending->remaining > 0) {
      --pending->remaining;
      return SQL_STILL_EXECUTING;
    }
    outcome_ = pending->outcome;
    pending.reset();
  } else {
    // The outcome is settled once, when the call starts, and kept with the pending call; polls
    // therefore neither raise the call counts nor use up a FailOnce setting.
    outcome_ = ScriptedOutcomeOfNewCall();
    const auto busy = ParseNumber(Setting("Busy").value_or("0")).value_or(0);
    if (busy > 0 && AsyncEnabled()) {
      // This answer is the first of the N. With Busy at 3, two remain for the polls, and the
      // fourth call does the work.
      pending = PendingCall{function_, static_cast<int>(busy - 1), false, outcome_};
      return SQL_STILL_EXECUTING;
    }
  }
  if (outcome_ && outcome_->result != SQL_SUCCESS_WITH_INFO) return statement_.diagnostics.Report(*outcome_);
  working_ = true;
  return std::nullopt;
}

SQLRETURN StatementCall::Finish(SQLRETURN result, const LogFields& fields) {
  // A warning is added only to work that succeeded; SQL_NO_DATA or an error keeps its own result
  // and records.
  if (working_ && outcome_ && outcome_->result == SQL_SUCCESS_WITH_INFO && SQL_SUCCEEDED(result)) {
    auto& records = statement_.diagnostics.records;
    records.insert(records.end(), outcome_->records.begin(), outcome_->records.end());
    result = SQL_SUCCESS_WITH_INFO;
  }
  statement_.diagnostics.lastResult = result;
  LogStatementCall(statement_, function_, fields, result);
  return result;
}

SQLRETURN StatementCall::Fail(std::string sqlState, std::string message, const LogFields& fields) {
  return Finish(statement_.diagnostics.Error(std::move(sqlState), std::move(message)), fields);
}

void CloseCursor(Statement& statement) {
  statement.cursorOpen = false;
  statement.onRow = false;
  statement.rowsFetched = 0;
  statement.piece = {};
}

void OpenResult(Statement& statement) {
  // Resets the row position and the piece state first, so nothing of an earlier read carries over.
  // The statement's result must already be set.
  CloseCursor(statement);
  statement.cursorOpen = !statement.result->columns.empty();
}

void LogStatementCall(Statement& statement, std::string_view function, const LogFields& fields,
                      SQLRETURN result) {
  LogFields line{{"Statement", std::to_string(statement.number)}};
  line.insert(line.end(), fields.begin(), fields.end());
  statement.connection.log.Write(function, line, result);
}

}  // namespace ovdb::scripted
