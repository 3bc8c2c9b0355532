// How a read of one field's value delivers it, worked out at the first read of the column on a
// record. A host reads the same columns of every record, so the reads after the first take the
// column's way from here and go straight to its conversion; an entry holds while the rowset's
// binding generation is the one it was made at, which every change of a column's binding or
// reading facts moves on.
#pragma once

#include <cstdint>

#include "dbdll/odbc/api/value_reading.h"

namespace ovdb {

class CColumn;
class CData;

enum class FieldRoute : uint8_t {
  // The value stays where the fetch wrote it, in the host's buffer; the read tells its null flag
  // and type.
  Direct,
  // The same for a text, which is ended where the driver wrote it beyond its width or cut it.
  DirectText,
  // Converted from the column's own buffer into the buffer that the host bound to it.
  ToHostBuffer,
  // Converted from the column's own buffer into the buffer that the read gives.
  IntoReadBuffer,
};

struct PlannedFieldRead {
  // 0 for no entry: the rowset's generations start at 1.
  uint64_t generation = 0;
  const CColumn* column = nullptr;
  CData* data = nullptr;
  FieldConverter convert = nullptr;
  uint32_t hostType = 0;
  // What a read buffer must hold for the conversion to write into it.
  uint32_t requiredSize = 0;
  FieldRoute route = FieldRoute::IntoReadBuffer;
  bool emptyIsNull = false;
  // A value cut at the end of the column's buffer is read again whole, which the general way does.
  bool readsWholeBeyondBuffer = false;
  // Nothing that the read does may throw, so that it needs no guard: a value written straight into
  // the host's buffer, or one converted by a routine that allocates nothing and is never read again
  // whole. A read into memory of the driver's own is never quick.
  bool quick = false;
};

}  // namespace ovdb
