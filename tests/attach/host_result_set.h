// A host's result-set object and its connection object, laid out as the host's COM library lays them
// out, around ODBC handles that the test allocated itself. Each object counts its references, so
// that a test can tell that the driver released every one it took; the test holds one of each.
#pragma once

#include <cstddef>
#include <optional>

#include "dbdll/odbc/api/odbc_headers.h"
#include "platform/com.h"

namespace ovdb::attach_testing {

using platform::ComGuid;
using platform::ComInterface;
using platform::HResult;

inline constexpr ComGuid kResultSetId = {
    0x5E71F04F, 0x551F, 0x11CF, {0x81, 0x52, 0x00, 0xAA, 0x00, 0xA4, 0x0C, 0x25}};
inline constexpr ComGuid kConnectionId = {
    0x5E71F04D, 0x551F, 0x11CF, {0x81, 0x52, 0x00, 0xAA, 0x00, 0xA4, 0x0C, 0x25}};
inline constexpr ComGuid kUnknownId = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The positions of the properties in the two method tables.
inline constexpr std::size_t kStatementHandlePosition = 24;
inline constexpr std::size_t kConnectionPosition = 52;
inline constexpr std::size_t kConnectionHandlePosition = 20;

// How the objects hand out a handle: as the host's 32-bit word, or as a whole pointer.
enum class HandleWord { Host32, Pointer };

class HostResultSet {
 public:
  HostResultSet(SQLHSTMT statement, SQLHDBC connection);
  HostResultSet(const HostResultSet&) = delete;
  HostResultSet& operator=(const HostResultSet&) = delete;
  // Fails the test when a reference besides the test's own is left.
  ~HostResultSet();

  ComInterface* Interface() { return &resultSet_.face; }
  int References() const { return resultSet_.references; }
  int ConnectionReferences() const { return connection_.references; }

  // What the test scripts.
  // False: QueryInterface knows only IUnknown.
  bool isResultSet = true;
  // The answer to every query for the result-set interface after the first one.
  std::optional<HResult> laterQueryAnswer;
  HResult statementAnswer = platform::HResult_Ok;
  HResult connectionAnswer = platform::HResult_Ok;
  // The connection property succeeds without an object.
  bool connectionMissing = false;
  HResult connectionHandleAnswer = platform::HResult_Ok;
  HandleWord handleWord = HandleWord::Pointer;

 private:
  // The interface pointer is the object's address: its first word points to its method table.
  struct CountedObject {
    ComInterface face;
    HostResultSet* host;
    bool isConnection;
    int references;
  };

  static CountedObject& Object(ComInterface* self);
  static HResult QueryInterface(ComInterface* self, const ComGuid* id, ComInterface** result);
  static uint32_t AddRef(ComInterface* self);
  static uint32_t Release(ComInterface* self);
  static HResult GetStatementHandle(ComInterface* self, void* handle);
  static HResult GetConnection(ComInterface* self, ComInterface** result);
  static HResult GetConnectionHandle(ComInterface* self, void* handle);
  HResult WriteHandle(void* slot, void* handle) const;

  SQLHSTMT statement_;
  SQLHDBC connectionHandle_;
  int resultSetQueries_ = 0;
  CountedObject resultSet_;
  CountedObject connection_;
};

}  // namespace ovdb::attach_testing
