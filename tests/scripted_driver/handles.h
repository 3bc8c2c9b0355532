// The driver's handles. The driver manager hands back only handles that this driver made, so a
// handle is checked for null and for its kind, which guards against a handle of the wrong type.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/scripted_driver/call_log.h"
#include "tests/scripted_driver/results.h"
#include "tests/scripted_driver/script.h"

namespace ovdb::scripted {

// Tags that a stray pointer is unlikely to hold.
enum class HandleKind : uint32_t {
  Environment = 0x53454E56,
  Connection = 0x5344424B,
  Statement = 0x53535430,
  Descriptor = 0x53444553
};

struct Diagnostics {
  void Clear() {
    records.clear();
    lastResult = SQL_SUCCESS;
  }
  // Records the outcome's diagnostics and answers its result.
  SQLRETURN Report(const ScriptedOutcome& outcome);
  // The same for a scripted outcome; SQL_SUCCESS when nothing is scripted.
  SQLRETURN Answer(const std::optional<ScriptedOutcome>& outcome);
  SQLRETURN Error(std::string sqlState, std::string message);

  std::vector<DiagnosticRecord> records;
  SQLRETURN lastResult = SQL_SUCCESS;
};

struct HandleBase {
  explicit HandleBase(HandleKind k) : kind(k) {}
  HandleKind kind;
  Diagnostics diagnostics;
};

struct Environment : HandleBase {
  Environment() : HandleBase(HandleKind::Environment) {}
  std::map<SQLINTEGER, SQLULEN> attributes;
};

// A connection attribute's value: a number, or a text for the attributes that hold one.
struct AttributeValue {
  SQLULEN number = 0;
  std::string text;
};

struct Connection : HandleBase {
  explicit Connection(Environment& env) : HandleBase(HandleKind::Connection), environment(env) {}
  Environment& environment;
  Script script;
  CallLog log;
  bool connected = false;
  std::string dataSource;
  std::string user;
  std::map<SQLINTEGER, AttributeValue> attributes;
  int statementsMade = 0;
  // Statements whose free was refused by the script; they go with the connection.
  std::set<struct Statement*> unfreedStatements;
};

// A record of the application row descriptor: where a column's value goes at each fetch, and the
// type that SQL_ARD_TYPE reads it with.
struct RowRecord {
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT precision = 0;
  SQLSMALLINT scale = 0;
  SQLPOINTER data = nullptr;
  SQLLEN capacity = 0;
  SQLLEN* indicator = nullptr;
  SQLLEN* octetLength = nullptr;
};

// The statement's implicit descriptors. Only the application row descriptor holds anything; the
// others take their fields and forget them.
struct Statement;
struct Descriptor : HandleBase {
  Descriptor(Statement& owner, std::string_view n)
      : HandleBase(HandleKind::Descriptor), statement(owner), name(n) {}
  Statement& statement;
  std::string_view name;
  std::map<SQLUSMALLINT, RowRecord> records;
};

struct BoundParameter {
  SQLSMALLINT inputOutputType = SQL_PARAM_INPUT;
  SQLSMALLINT cType = SQL_C_DEFAULT;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN columnSize = 0;
  SQLSMALLINT decimalDigits = 0;
  SQLPOINTER value = nullptr;
  SQLLEN bufferLength = 0;
  SQLLEN* indicator = nullptr;
};

// A call that answered SQL_STILL_EXECUTING and is polled by calling it again.
struct PendingCall {
  std::string function;
  int remaining = 0;
  bool canceled = false;
  std::optional<ScriptedOutcome> outcome;
};

// The value SQLGetData is handing out in pieces.
struct PieceRead {
  SQLUSMALLINT column = 0;
  SQLSMALLINT cType = SQL_C_DEFAULT;
  std::string bytes;
  std::size_t offset = 0;
  bool started = false;
  bool finished = false;
};

struct Statement : HandleBase {
  Statement(Connection& dbc, int n) : HandleBase(HandleKind::Statement), connection(dbc), number(n) {}
  Connection& connection;
  int number;
  std::string text;
  std::shared_ptr<const ResultScript> result;  // of the prepared or executed text
  bool prepared = false;
  bool cursorOpen = false;
  std::size_t rowsFetched = 0;  // the current row, counting from 1
  bool onRow = false;
  PieceRead piece;
  std::map<SQLUSMALLINT, BoundParameter> parameters;
  std::map<SQLINTEGER, SQLULEN> attributes;
  Descriptor rowDescriptor{*this, "ARD"};
  Descriptor parameterDescriptor{*this, "APD"};
  Descriptor implementationRowDescriptor{*this, "IRD"};
  Descriptor implementationParameterDescriptor{*this, "IPD"};
  std::optional<PendingCall> pending;
  std::map<std::string, int> callCounts;  // by upper-cased call target
};

// The handle as the kind asked for, or null.
template <typename T>
T* HandleAs(SQLHANDLE handle, HandleKind kind) {
  auto* base = static_cast<HandleBase*>(handle);
  if (!base || base->kind != kind) return nullptr;
  return static_cast<T*>(base);
}

inline Environment* AsEnvironment(SQLHANDLE handle) {
  return HandleAs<Environment>(handle, HandleKind::Environment);
}
inline Connection* AsConnection(SQLHANDLE handle) {
  return HandleAs<Connection>(handle, HandleKind::Connection);
}
inline Statement* AsStatement(SQLHANDLE handle) {
  return HandleAs<Statement>(handle, HandleKind::Statement);
}
inline Descriptor* AsDescriptor(SQLHANDLE handle) {
  return HandleAs<Descriptor>(handle, HandleKind::Descriptor);
}
HandleBase* AsAnyHandle(SQLSMALLINT handleType, SQLHANDLE handle);

}  // namespace ovdb::scripted
