// The driver's handles. The driver manager hands back only handles that this driver made, so a
// handle is checked for null and for its kind, which guards against a handle of the wrong type.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/scripted_driver/call_log.h"
#include "tests/scripted_driver/script.h"

namespace ovdb::scripted {

// Tags that a stray pointer is unlikely to hold.
enum class HandleKind : uint32_t {
  Environment = 0x53454E56,
  Connection = 0x5344424B,
  Statement = 0x53535430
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
};

struct Statement : HandleBase {
  explicit Statement(Connection& dbc) : HandleBase(HandleKind::Statement), connection(dbc) {}
  Connection& connection;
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
HandleBase* AsAnyHandle(SQLSMALLINT handleType, SQLHANDLE handle);

}  // namespace ovdb::scripted
