// The generated table read twice: whole, by a bare ODBC loop of the test's own, and through the
// driver's exports as a host reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/ovdb.h"
#include "tests/value_round_trip/generated_table.h"

namespace ovdb::round_trip {

// One value as the bare loop read it: text as UTF-16, binary as bytes, doubles as doubles, and
// every other value as the text the database writes for it.
struct Cell {
  bool null = false;
  std::u16string text;
  std::string bytes;
  double real = 0;
};
using Rows = std::vector<std::vector<Cell>>;

// The rows of a query, each column read whole with SQLGetData in the form its kind asks for.
// Empty, with the reason in *failure, when a call fails.
Rows ReadBare(SQLHDBC connection, const std::string& sql, const std::vector<ColumnKind>& columns,
              std::string* failure);

// One value as the host received it.
struct HostValue {
  DbResult result = DbErr_Unexpected;
  std::string errorText;
  uint16_t isNull = 0;
  uint32_t type = 777;
  uint32_t kind = 777;
  bool pointerNull = false;
  // Delivered into a buffer the host bound (DbReadRecordEx), of that type and size.
  bool bound = false;
  uint32_t requestType = DbValueType_Unset;
  // The size of the host's buffer, 0 for none, and whether the value stayed in it.
  uint32_t hostSize = 0;
  bool inHostBuffer = false;
  // A text that filled the host's buffer without a terminator.
  bool unterminated = false;
  std::vector<std::byte> bytes;
};
using HostRows = std::vector<std::vector<HostValue>>;

// How the host reads each column.
enum class HostPath {
  // Bound by DbBindToFieldEx into buffers of nBytesInField and the field's host type (numbers into
  // doubles of 8 bytes), read by DbReadRecordEx; DbReadFieldValue for what was not bound.
  Bound,
  // Read by DbReadFieldValue only, with buffers of no size, of nBytesInField and too small for
  // the value in turn from row to row.
  Unbound,
};

struct HostReading {
  HostRows rows;
  std::vector<DbFieldInfo> fields;
  std::vector<std::u16string> fieldNames;
  std::vector<uint16_t> boundFlags;
  std::string failure;
};

// keepBigIntAsDouble is the query option of that name.
HostReading ReadThroughDriver(DbServerHandle* server, const std::u16string& sql, HostPath path,
                              bool keepBigIntAsDouble);

// The sizes the unbound path offers in turn: none, the reported one, and one too small.
uint32_t UnboundSize(std::size_t row, uint32_t reportedSize, uint32_t hostType);

}  // namespace ovdb::round_trip
