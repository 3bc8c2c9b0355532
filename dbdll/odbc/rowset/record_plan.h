// What the record reader does with each binding of the host's array, worked out at the first record
// read with that array. A host reads every record of a report with the same array, so the rows after
// the first take each column's delivery from here and ask no column again; the plan holds while the
// array, its binding records, the column that each names and the binding of every column stay as they
// were when it was made.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/api/value_reading.h"
#include "ovdb/records.h"

namespace ovdb {

class CColumn;
class CData;

// How a record delivers a column's value into the host's buffer.
enum class RecordDelivery : uint8_t {
  // Not at all: the host reads the column with DbReadFieldValue.
  ByValue,
  // The fetch wrote the value there; only its null flag and type are told.
  Direct,
  // The same for a text, which is ended where the driver wrote it beyond its width or cut it.
  DirectText,
  // Converted from the column's own buffer at each record, by the column's routine.
  Converted,
  // The same for a column whose value may be read again whole first, which the general way does.
  ConvertedWhole,
};

// A binding whose column's value the record delivers.
struct PlannedField {
  // Its place in the host's array.
  uint32_t slot = 0;
  uint32_t columnIndex = 0;
  RecordDelivery delivery = RecordDelivery::ByValue;
  // The column's reading facts that a delivery needs.
  bool emptyIsNull = false;
  uint32_t hostType = DbValueType_Unset;
  const SQLLEN* lengthIndicator = nullptr;
  FieldConverter convert = nullptr;
  // A text written straight into the host's buffer is looked at only when its length is beyond
  // these bytes, its width or what the buffer holds, or unknown.
  SQLLEN textBytesSeen = 0;
  // The host's buffer that a converted value goes to.
  std::byte* hostBuffer = nullptr;
  uint32_t hostBufferSize = 0;
};

struct RecordPlan {
  // The host's array, and the rowset's binding generation and column storage it was made for.
  DbFieldBinding* const* bindings = nullptr;
  uint64_t generation = 0;
  const CColumn* columns = nullptr;
  const CData* values = nullptr;
  // The column that each binding of the array names, and the binding records themselves: a record
  // put in another's place, which may be one the rowset did not issue, makes the plan anew.
  std::vector<uint32_t> columnIndexes;
  std::vector<const DbFieldBinding*> records;
  // The bindings whose values the record delivers; the host reads the others by value.
  std::vector<PlannedField> fields;
  bool made = false;
};

}  // namespace ovdb
