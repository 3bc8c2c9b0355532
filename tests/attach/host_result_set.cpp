/*
 * Plays the host's side of COM: a result set and its connection answer calls that arrive through
 * hand-built method tables. Each call brings an interface pointer, which is turned back into the
 * counted object and leads from there to the HostResultSet with the scripted answers and the
 * handles. Both objects share the code for queries and counting. Their counts start at one for the
 * test's own reference, rise with each interface handed out, and must be back at one when the host
 * is destroyed.
 */
#include "tests/attach/host_result_set.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace ovdb::attach_testing {
namespace {

using platform::ComMethod;

template <typename Method>
ComMethod Entry(Method method) {
  // The cast drops the signature, so the compiler no longer checks it: a function must stand at
  // the position where the caller expects exactly its parameters.
  return reinterpret_cast<ComMethod>(method);
}

// Unused positions stay null: the driver calls none of them.
template <std::size_t Size>
struct MethodTable {
  std::array<ComMethod, Size> methods{};
};

}  // namespace

HostResultSet::HostResultSet(SQLHSTMT statement, SQLHDBC connection)
    : statement_(statement),
      connectionHandle_(connection),
      resultSet_{{nullptr}, this, false, 1},
      connection_{{nullptr}, this, true, 1} {
  // Sized to end at the highest position filled, so 52 gives 53 entries. Static, because the
  // objects keep a pointer into it.
  static const MethodTable<kConnectionPosition + 1> resultSetTable = [] {
    MethodTable<kConnectionPosition + 1> table;
    table.methods[platform::kComQueryInterfacePosition] = Entry(&QueryInterface);
    table.methods[platform::kComAddRefPosition] = Entry(&AddRef);
    table.methods[platform::kComReleasePosition] = Entry(&Release);
    table.methods[kStatementHandlePosition] = Entry(&GetStatementHandle);
    table.methods[kConnectionPosition] = Entry(&GetConnection);
    return table;
  }();
  static const MethodTable<kConnectionHandlePosition + 1> connectionTable = [] {
    MethodTable<kConnectionHandlePosition + 1> table;
    table.methods[platform::kComQueryInterfacePosition] = Entry(&QueryInterface);
    table.methods[platform::kComAddRefPosition] = Entry(&AddRef);
    table.methods[platform::kComReleasePosition] = Entry(&Release);
    table.methods[kConnectionHandlePosition] = Entry(&GetConnectionHandle);
    return table;
  }();
  resultSet_.face.methods = resultSetTable.methods.data();
  connection_.face.methods = connectionTable.methods.data();
}

HostResultSet::~HostResultSet() {
  EXPECT_EQ(resultSet_.references, 1) << "references to the result set left";
  EXPECT_EQ(connection_.references, 1) << "references to the connection left";
}

HostResultSet::CountedObject& HostResultSet::Object(ComInterface* self) {
  // Valid only while face is the first member of CountedObject, so that both share one address.
  return *reinterpret_cast<CountedObject*>(self);
}

// The result is nulled first, so a refusal leaves no stale pointer, and only success counts a
// reference.
HResult HostResultSet::QueryInterface(ComInterface* self, const ComGuid* id, ComInterface** result) {
  CountedObject& object = Object(self);
  HostResultSet& host = *object.host;
  *result = nullptr;
  bool known = *id == kUnknownId;
  if (object.isConnection) {
    known = known || *id == kConnectionId;
  } else if (*id == kResultSetId && host.isResultSet) {
    // The count is read before it rises: the first query sees 0 and passes, the second sees 1 and
    // gets the scripted answer if there is one.
    if (host.resultSetQueries_++ > 0 && host.laterQueryAnswer) return *host.laterQueryAnswer;
    known = true;
  }
  if (!known) return platform::HResult_NoInterface;
  ++object.references;
  *result = self;
  return platform::HResult_Ok;
}

uint32_t HostResultSet::AddRef(ComInterface* self) {
  return static_cast<uint32_t>(++Object(self).references);
}

uint32_t HostResultSet::Release(ComInterface* self) {
  CountedObject& object = Object(self);
  // One reference is the test's, so a count of 1 on entry leaves nothing for the driver to
  // release. The count still drops, and nothing is freed at zero because the objects are members
  // of the host.
  EXPECT_GT(object.references, 1) << "the driver released a reference it did not hold";
  return static_cast<uint32_t>(--object.references);
}

HResult HostResultSet::GetStatementHandle(ComInterface* self, void* handle) {
  const HostResultSet& host = *Object(self).host;
  if (platform::ComFailed(host.statementAnswer)) return host.statementAnswer;
  return host.WriteHandle(handle, host.statement_);
}

HResult HostResultSet::GetConnection(ComInterface* self, ComInterface** result) {
  HostResultSet& host = *Object(self).host;
  *result = nullptr;
  if (platform::ComFailed(host.connectionAnswer)) return host.connectionAnswer;
  if (host.connectionMissing) return platform::HResult_Ok;
  // This reference belongs to the caller, who must release it.
  ++host.connection_.references;
  *result = &host.connection_.face;
  return platform::HResult_Ok;
}

HResult HostResultSet::GetConnectionHandle(ComInterface* self, void* handle) {
  const HostResultSet& host = *Object(self).host;
  if (platform::ComFailed(host.connectionHandleAnswer)) return host.connectionHandleAnswer;
  return host.WriteHandle(handle, host.connectionHandle_);
}

HResult HostResultSet::WriteHandle(void* slot, void* handle) const {
  if (handleWord == HandleWord::Pointer) {
    std::memcpy(slot, &handle, sizeof handle);
    return platform::HResult_Ok;
  }
  const auto address = reinterpret_cast<uintptr_t>(handle);
  // A larger address is reported as a failure and then cut to its low 32 bits.
  EXPECT_LE(address, uintptr_t{UINT32_MAX}) << "a handle beyond the host's 32-bit word";
  const auto word = static_cast<uint32_t>(address);
  std::memcpy(slot, &word, sizeof word);
  return platform::HResult_Ok;
}

}  // namespace ovdb::attach_testing
