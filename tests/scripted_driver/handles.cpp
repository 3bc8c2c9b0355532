// Allocating and freeing handles, and the environment's attributes.
#include "tests/scripted_driver/handles.h"

#include <memory>

#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/names.h"

namespace ovdb::scripted {

// Replaces the records of the handle, where Error adds to them. lastResult is what
// SQLGetDiagFieldW answers for SQL_DIAG_RETURNCODE.
SQLRETURN Diagnostics::Report(const ScriptedOutcome& outcome) {
  records = outcome.records;
  lastResult = outcome.result;
  return outcome.result;
}

SQLRETURN Diagnostics::Answer(const std::optional<ScriptedOutcome>& outcome) {
  // With nothing scripted, records and lastResult stay as they are, so a caller clears the
  // diagnostics first or old records would seem to belong to this call.
  if (!outcome) return SQL_SUCCESS;
  return Report(*outcome);
}

SQLRETURN Diagnostics::Error(std::string sqlState, std::string message) {
  records.push_back({std::move(sqlState), 0, "[Scripted] " + std::move(message)});
  lastResult = SQL_ERROR;
  return SQL_ERROR;
}

// The type only picks which kind tag to test. A statement handle passed as SQL_HANDLE_DBC gives
// null, as do a null handle and an unknown type.
HandleBase* AsAnyHandle(SQLSMALLINT handleType, SQLHANDLE handle) {
  switch (handleType) {
    case SQL_HANDLE_ENV:
      return AsEnvironment(handle);
    case SQL_HANDLE_DBC:
      return AsConnection(handle);
    case SQL_HANDLE_STMT:
      return AsStatement(handle);
    case SQL_HANDLE_DESC:
      return AsDescriptor(handle);
    default:
      return nullptr;
  }
}

}  // namespace ovdb::scripted

using ovdb::scripted::AsConnection;
using ovdb::scripted::AsEnvironment;
using ovdb::scripted::AsStatement;
using ovdb::scripted::CallArgument;
using ovdb::scripted::Connection;
using ovdb::scripted::Environment;
using ovdb::scripted::Guarded;
using ovdb::scripted::Statement;

// The driver manager holds the handles until it frees them here.
SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT handleType, SQLHANDLE input, SQLHANDLE* output) {
  return Guarded([&]() -> SQLRETURN {
    // Past this check the output is set to null first, so each failure below leaves the caller a
    // null handle and not an old value.
    if (!output) return SQL_ERROR;
    *output = SQL_NULL_HANDLE;
    if (handleType == SQL_HANDLE_ENV) {
      *output = new Environment();
      return SQL_SUCCESS;
    }
    if (handleType == SQL_HANDLE_DBC) {
      auto* env = AsEnvironment(input);
      if (!env) return SQL_INVALID_HANDLE;
      env->diagnostics.Clear();
      // Held by a unique_ptr until the log is written: if that throws, the connection is freed and
      // the output is still null. release() then hands ownership to the caller.
      auto connection = std::make_unique<Connection>(*env);
      connection->log.Write("SQLAllocHandle", {{"HandleType", "SQL_HANDLE_DBC"}}, SQL_SUCCESS);
      *output = connection.release();
      return SQL_SUCCESS;
    }
    if (handleType == SQL_HANDLE_STMT) {
      auto* dbc = AsConnection(input);
      if (!dbc) return SQL_INVALID_HANDLE;
      dbc->diagnostics.Clear();
      // There is no statement to hold the error yet, so it is recorded on the connection, where
      // the caller can read it.
      if (!dbc->connected) return dbc->diagnostics.Error("08003", "Connection not open");
      // Statement numbers start at 1 and are not reused within a connection, so log lines of a
      // freed statement can't be confused with those of a later one.
      auto* stmt = new Statement(*dbc, ++dbc->statementsMade);
      // A statement starts with its connection's asynchronous mode.
      if (const auto async = dbc->attributes.find(SQL_ATTR_ASYNC_ENABLE); async != dbc->attributes.end())
        stmt->attributes[SQL_ATTR_ASYNC_ENABLE] = async->second.number;
      *output = stmt;
      dbc->log.Write("SQLAllocHandle",
                     {{"HandleType", "SQL_HANDLE_STMT"}, {"Statement", std::to_string(stmt->number)}},
                     SQL_SUCCESS);
      return SQL_SUCCESS;
    }
    return SQL_ERROR;
  });
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT handleType, SQLHANDLE handle) {
  return Guarded([&]() -> SQLRETURN {
    if (auto* env = handleType == SQL_HANDLE_ENV ? AsEnvironment(handle) : nullptr) {
      delete env;
      return SQL_SUCCESS;
    }
    if (auto* dbc = handleType == SQL_HANDLE_DBC ? AsConnection(handle) : nullptr) {
      dbc->diagnostics.Clear();
      // A scripted failure is answered, but the handle goes all the same: the driver manager frees
      // its driver handle while it disconnects and does not come back for it.
      const auto outcome =
          dbc->script.OutcomeFor("SQLFreeHandle", CallArgument{"SQL_HANDLE_DBC", SQL_HANDLE_DBC});
      const SQLRETURN result = dbc->diagnostics.Answer(outcome);
      // The log is a member of the connection, so this line has to be written before the delete.
      // The result was copied out for the same reason.
      dbc->log.Write("SQLFreeHandle", {{"HandleType", "SQL_HANDLE_DBC"}}, result);
      // These statements hold a reference to the connection and so are deleted before it.
      for (Statement* unfreed : dbc->unfreedStatements) delete unfreed;
      delete dbc;
      return result;
    }
    if (auto* stmt = handleType == SQL_HANDLE_STMT ? AsStatement(handle) : nullptr) {
      stmt->diagnostics.Clear();
      // Taken before the statement is deleted. The script and log are the connection's, while the
      // outcome's records go to the statement, where they can be read if the free is refused.
      Connection& dbc = stmt->connection;
      const SQLRETURN result = stmt->diagnostics.Answer(
          dbc.script.OutcomeFor("SQLFreeHandle", CallArgument{"SQL_HANDLE_STMT", SQL_HANDLE_STMT}));
      dbc.log.Write("SQLFreeHandle",
                    {{"Statement", std::to_string(stmt->number)}, {"HandleType", "SQL_HANDLE_STMT"}}, result);
      // A refused free leaves the statement, as the driver manager does with its own.
      if (!SQL_SUCCEEDED(result)) {
        // The handle stays valid and may be freed again. Being a set, this keeps one entry however
        // often the free is refused.
        dbc.unfreedStatements.insert(stmt);
        return result;
      }
      // Drops the entry of an earlier refusal, if there was one; left in, the statement would be
      // deleted a second time with its connection.
      dbc.unfreedStatements.erase(stmt);
      delete stmt;
      return result;
    }
    // Also the answer for SQL_HANDLE_DESC: descriptors are members of their statement and go with
    // it, so they are not freed here.
    return SQL_INVALID_HANDLE;
  });
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER) {
  return Guarded([&]() -> SQLRETURN {
    auto* env = AsEnvironment(handle);
    if (!env) return SQL_INVALID_HANDLE;
    env->diagnostics.Clear();
    // An integer attribute travels in the pointer argument itself, so the pointer is stored as a
    // number and never followed.
    env->attributes[attribute] = reinterpret_cast<SQLULEN>(value);
    return SQL_SUCCESS;
  });
}

SQLRETURN SQL_API SQLGetEnvAttr(SQLHENV handle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                SQLINTEGER* length) {
  return Guarded([&]() -> SQLRETURN {
    auto* env = AsEnvironment(handle);
    if (!env) return SQL_INVALID_HANDLE;
    env->diagnostics.Clear();
    const auto found = env->attributes.find(attribute);
    // Until it is set, the ODBC version reads as SQL_OV_ODBC3 and other attributes as 0; a stored
    // value replaces either.
    SQLULEN number = attribute == SQL_ATTR_ODBC_VERSION ? SQL_OV_ODBC3 : 0;
    if (found != env->attributes.end()) number = found->second;
    if (value) *static_cast<SQLINTEGER*>(value) = static_cast<SQLINTEGER>(number);
    if (length) *length = sizeof(SQLINTEGER);
    return SQL_SUCCESS;
  });
}
