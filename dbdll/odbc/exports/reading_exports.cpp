// Fetching records and reading their values into the host's types.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <limits>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/rowset_handle.h"
#include "dbdll/odbc/rowset/field_read_plan.h"
#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/odbc/rowset/record_plan.h"
#include "dbdll/src/value_buffer.h"
#include "ovdb/exports.h"
#include "src/tracing.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr unsigned kPollMilliseconds = 10;

// The index as the rowset counts columns; -1, which names no column, for one beyond its range.
int16_t ColumnIndexOf(const DbFieldBinding& binding) {
  if (binding.columnIndex > static_cast<uint32_t>(std::numeric_limits<int16_t>::max())) return -1;
  return static_cast<int16_t>(binding.columnIndex);
}

DbResult FetchRecord(CRowset& rowset, int32_t direction, const DbReadOptions& options) {
  // The host asks for the first record without fetching it; the cursor only moves forward.
  const bool refused = direction == DbReadDirection_First && options.fetchOption == 0;
  // A statement without a result has no record; its driver would refuse the fetch.
  if (!refused && !rowset.HasResultColumns()) {
    rowset.MarkPastLastRecord();
    return DbErr_EndOfData;
  }
  for (;;) {
    const SQLRETURN result = refused ? rowset.AlternateFetch() : rowset.FetchRow();
    switch (result) {
      case SQL_SUCCESS:
      case SQL_SUCCESS_WITH_INFO:
        return DbErr_NoError;
      case SQL_NO_DATA:
        return DbErr_EndOfData;
      case SQL_STILL_EXECUTING:
        TQLib201::CSIProcess::MilliWait(kPollMilliseconds);
        break;
      default:
        return refused ? DbErr_FetchFailed : DbErr_NoError;
    }
  }
}

// Where a long value goes: a global-memory block of its bytes or a new text, in place of the host's
// buffer. A NULL value leaves the value pointer null.
void ReadLongValue(CRowset& rowset, int16_t index, const CColumn& column, void*& value, uint32_t& kind) {
  if (column.sqlType == SQL_LONGVARBINARY)
    value = rowset.ReadLongBinary(index);
  else
    value = rowset.ReadLongText(index).release();
  kind = DbValueKind_DriverMemory;
}

// Whether the binding is one that gave the column the host's buffer it delivers into. A column has
// one buffer of the host's: any other binding of it (bound before the column moved to another
// buffer, another handle's, or a record the host made itself, which has nothing beyond its eight
// bytes) reads the column by value.
bool DeliversToHostBuffer(const DbRowsetHandle& handle, const DbFieldBinding& binding,
                          const CColumn& column) {
  return handle.IsIssuedBinding(&binding) && HostBindingOf(binding).hostBuffer == column.hostBuffer;
}

// A binding made on another rowset, or by the host itself, may name a column that this result does
// not have.
DbResult RefuseUnknownColumn(const DbRowsetHandle& handle, DbErrorInfo** errors) {
  return Refuse(handle, DbErr_Unexpected, Text::ColumnNotInResult, errors);
}

// The column that the binding names, with its reading facts worked out.
const CColumn* ReadableColumn(CRowset& rowset, int16_t index) {
  const CColumn* column = rowset.GetColumn(index);
  if (column && !column->reading.ready) rowset.PrepareReading(index);
  return column;
}

// The host's buffer zero-filled before a value is converted into it. Buffers of up to 32 bytes, which
// hold every value but a text, take two overlapping stores instead of a call.
inline void ZeroFill(void* buffer, uint32_t size) {
  auto* bytes = static_cast<std::byte*>(buffer);
  if (size >= 8 && size <= 16) {
    const uint64_t zero = 0;
    std::memcpy(bytes, &zero, sizeof zero);
    std::memcpy(bytes + size - sizeof zero, &zero, sizeof zero);
  } else if (size > 16 && size <= 32) {
    const std::array<uint64_t, 2> zero{};
    std::memcpy(bytes, zero.data(), sizeof zero);
    std::memcpy(bytes + size - sizeof zero, zero.data(), sizeof zero);
  } else {
    std::memset(buffer, 0, size);
  }
}

// A value the trace shows, for the one level that would show it.
void TraceFieldValue(const CColumn& column, const void* value, uint32_t type) {
  if (!IsTraceLevelEnabled(TraceLevel::FieldValue)) return;
  if (const auto line = FieldValueTraceLine(column, value, type)) Trace(TraceLevel::FieldValue, *line);
}

// A text that the driver wrote straight into the host's buffer ends at its declared width in
// characters, and never inside a character where the driver cut it. Only a text longer than the
// width, or cut, is looked at.
void EndDirectText(const CColumn& column, const CData& data) {
  const uint32_t width = column.reading.widthInCharacters;
  const bool beyondWidth =
      width > 0 && data.lengthIndicator > static_cast<SQLLEN>(width) * static_cast<SQLLEN>(sizeof(DbChar));
  const bool cut = IsCutByDriver(data, column.reading.usableBytes);
  if (!beyondWidth && !cut) return;
  auto* units = static_cast<char16_t*>(column.hostBuffer);
  const std::size_t room = column.hostBufferSize / sizeof(DbChar);
  if (room == 0) return;
  std::size_t length = 0;
  while (length < room - 1 && units[length] != u'\0') ++length;
  units[DeliveredTextUnits(std::u16string_view(units, length), width, room - 1, cut)] = u'\0';
}

// A value that the driver wrote straight into the host's buffer at the fetch stays there: a read
// tells its null flag and type, as DbReadRecordEx does, and ends a text where it must end.
DbResult TellDirectValue(const CColumn& column, const CData& data, uint16_t& isNull, uint32_t& type,
                         uint32_t& kind) {
  if (IsNullValue(column.reading, data)) {
    isNull = 1;
    return DbErr_NoError;
  }
  isNull = 0;
  if (column.cType == SQL_C_WCHAR) EndDirectText(column, data);
  type = column.reading.hostType;
  kind = DbValueKind_HostBuffer;
  TraceFieldValue(column, column.hostBuffer, type);
  return DbErr_NoError;
}

// The value converted by the routine into the target, its type told. One that the host's type
// cannot hold is NULL instead; a column without a conversion for its host type is an unexpected
// failure. Each way of reading has its routine at hand, a planned one among them.
[[gnu::always_inline]] inline DbResult Convert(FieldConverter convert, uint32_t hostType,
                                               const CColumn& column, const CData& data,
                                               const FieldTarget& target, uint16_t& isNull, uint32_t& type) {
  uint32_t delivered = hostType;
  switch (convert(column, data, target, delivered)) {
    case FieldConversion::Delivered:
      type = delivered;
      return DbErr_NoError;
    case FieldConversion::NotRepresentable:
      isNull = 1;
      return DbErr_NoError;
    case FieldConversion::Unsupported:
      break;
  }
  return DbErr_Unexpected;
}

DbResult ConvertInto(const CColumn& column, const CData& data, const FieldTarget& target, uint16_t& isNull,
                     uint32_t& type) {
  return Convert(column.reading.convert, column.reading.hostType, column, data, target, isNull, type);
}

// The value of a column bound to the host's buffer, converted from the column's own buffer into it.
DbResult DeliverToHostBuffer(CRowset& rowset, int16_t index, const CColumn& column, const CData& data,
                             uint16_t& isNull, uint32_t& type, uint32_t& kind) {
  const ValueReading& reading = column.reading;
  if (IsNullValue(reading, data)) {
    isNull = 1;
    return DbErr_NoError;
  }
  isNull = 0;
  if (!data.Buffer() || !column.hostBuffer) return DbErr_Unexpected;
  if (IsValueBeyondBuffer(reading, data)) rowset.ReadWholeValue(index);
  const FieldTarget target{static_cast<std::byte*>(column.hostBuffer), column.hostBufferSize, true};
  const DbResult converted = ConvertInto(column, data, target, isNull, type);
  if (converted != DbErr_NoError || isNull) return converted;
  kind = DbValueKind_HostBuffer;
  TraceFieldValue(column, column.hostBuffer, type);
  return DbErr_NoError;
}

// A value that does not fit the host's buffer, or one without a buffer: memory of the driver's own,
// never less than the conversion writes, which goes to the host with the value. Kept apart from the
// reader of every row, whose few registers it would otherwise take.
[[gnu::noinline]] DbResult ReadIntoOwnMemory(const CColumn& column, const CData& data, void*& value,
                                             uint32_t size, uint16_t& isNull, uint32_t& type,
                                             uint32_t& kind) {
  ValueBuffer buffer(value, size);
  buffer.EnsureValueBuffer(RequiredValueSize(column, data));
  // The host's size or the required size, whichever the buffer has; a value beyond 4 GB is cut there.
  const auto capacity =
      static_cast<uint32_t>(std::min<std::size_t>(buffer.capacity(), std::numeric_limits<uint32_t>::max()));
  const FieldTarget target{reinterpret_cast<std::byte*>(buffer.data()), capacity, false};

  const DbResult converted = ConvertInto(column, data, target, isNull, type);
  if (converted != DbErr_NoError) return converted;
  if (isNull) {
    value = nullptr;
    return DbErr_NoError;
  }
  kind = buffer.IsOwn() ? DbValueKind_DriverMemory : DbValueKind_HostBuffer;
  if (buffer.IsOwn()) value = buffer.Release();
  TraceFieldValue(column, value, type);
  return DbErr_NoError;
}

// A long value, or a column that the binding left unbound, read before it is delivered.
[[gnu::noinline]] void ReadLongColumn(CRowset& rowset, int16_t index, const CColumn& column, void*& value,
                                      uint32_t& type, uint32_t& kind) {
  type = column.reading.hostType;
  ReadLongValue(rowset, index, column, value, kind);
}

[[gnu::noinline]] void ReadUnboundColumn(CRowset& rowset, int16_t index) {
  rowset.GetColumnData(index);
}

// A value that is not NULL, in the column's own buffer, converted into the host's buffer when it
// is large enough and into memory of the driver's otherwise. Part of the reader of every value, which
// a call of its own would make slower.
[[gnu::always_inline]] inline DbResult DeliverByValue(const CColumn& column, const CData& data, void*& value,
                                                      uint32_t size, uint16_t& isNull, uint32_t& type,
                                                      uint32_t& kind) {
  if (!value || size < RequiredValueSize(column, data))
    return ReadIntoOwnMemory(column, data, value, size, isNull, type, kind);

  ZeroFill(value, size);
  const FieldTarget target{static_cast<std::byte*>(value), size, false};
  const DbResult converted = ConvertInto(column, data, target, isNull, type);
  if (converted != DbErr_NoError) return converted;
  if (isNull) {
    value = nullptr;
    return DbErr_NoError;
  }
  kind = DbValueKind_HostBuffer;
  TraceFieldValue(column, value, type);
  return DbErr_NoError;
}

// A column that delivers into the buffer of another binding, read through this one: the value by
// value, into the memory that this read gives, as for a column without the host's buffer. One that
// the driver writes straight into that other buffer is copied from there.
[[gnu::noinline]] DbResult ReadBesideHostBuffer(CRowset& rowset, int16_t index, const CColumn& column,
                                                void*& value, uint32_t size, uint16_t& isNull, uint32_t& type,
                                                uint32_t& kind) {
  const CData* data = rowset.GetData(index);
  if (!data) return DbErr_Unexpected;
  if (IsNullValue(column.reading, *data)) {
    isNull = 1;
    value = nullptr;
    return DbErr_NoError;
  }
  isNull = 0;
  if (!column.boundDirectly) {
    if (!data->Buffer()) return DbErr_Unexpected;
    if (IsValueBeyondBuffer(column.reading, *data)) rowset.ReadWholeValue(index);
    return DeliverByValue(column, *data, value, size, isNull, type, kind);
  }
  if (!column.hostBuffer) return DbErr_Unexpected;
  if (column.cType == SQL_C_WCHAR) EndDirectText(column, *data);
  CData copy;
  if (!copy.Allocate(column.bindSize)) return DbErr_Unexpected;
  std::memcpy(copy.Buffer(), column.hostBuffer, std::min(column.bindSize, column.hostBufferSize));
  copy.lengthIndicator = data->lengthIndicator;
  return DeliverByValue(column, copy, value, size, isNull, type, kind);
}

// The current record's value of the column at that index, read first where the binding left it
// unbound. A host that sized its buffer for the column gets every value there, zero-filled first.
DbResult ReadColumnValue(const DbRowsetHandle& handle, CRowset& rowset, const DbFieldBinding& binding,
                         int16_t index, const CColumn& column, void*& value, uint32_t size, uint16_t& isNull,
                         uint32_t& type, uint32_t& kind) {
  const ValueReading& reading = column.reading;
  if (reading.isLong) {
    ReadLongColumn(rowset, index, column, value, type, kind);
    return DbErr_NoError;
  }

  // Whether the fetch wrote the value is the column's to say: a record of the host's own may claim
  // a column bound that is read at each record.
  if (!column.boundToOwnBuffer && !column.boundDirectly) ReadUnboundColumn(rowset, index);
  const CData* data = rowset.GetData(index);
  if (!data) return DbErr_Unexpected;
  if (column.boundToHost) {
    if (!DeliversToHostBuffer(handle, binding, column))
      return ReadBesideHostBuffer(rowset, index, column, value, size, isNull, type, kind);
    if (column.boundDirectly) return TellDirectValue(column, *data, isNull, type, kind);
    return DeliverToHostBuffer(rowset, index, column, *data, isNull, type, kind);
  }
  if (IsNullValue(reading, *data)) {
    isNull = 1;
    value = nullptr;
    return DbErr_NoError;
  }
  isNull = 0;
  // A column that the driver writes straight into the host's buffer has no buffer of its own.
  if (!data->Buffer()) return DbErr_Unexpected;
  if (IsValueBeyondBuffer(reading, *data)) rowset.ReadWholeValue(index);
  return DeliverByValue(column, *data, value, size, isNull, type, kind);
}

FieldRoute RouteOf(const CColumn& column) {
  if (column.boundDirectly) return column.cType == SQL_C_WCHAR ? FieldRoute::DirectText : FieldRoute::Direct;
  return column.boundToHost ? FieldRoute::ToHostBuffer : FieldRoute::IntoReadBuffer;
}

// The plan of reading a column that the driver fetches with each record, for the reads after this
// one. A long column is read its own way every time.
void PlanFieldRead(CRowset& rowset, int16_t index, const CColumn& column) {
  if (column.reading.isLong || static_cast<std::size_t>(index) >= rowset.fieldReads.size()) return;
  // A column that is not fetched with each record is read anew each time.
  if (!column.boundToOwnBuffer && !column.boundDirectly) return;
  CData* data = rowset.GetData(index);
  if (!data) return;
  const ValueReading& reading = column.reading;
  PlannedFieldRead read;
  read.generation = rowset.BindingGeneration();
  read.column = &column;
  read.data = data;
  read.convert = reading.convert;
  read.hostType = reading.hostType;
  read.requiredSize = reading.requiredSize;
  read.route = RouteOf(column);
  read.emptyIsNull = reading.emptyIsNull;
  read.readsWholeBeyondBuffer = reading.readsWholeBeyondBuffer;
  const bool direct = read.route == FieldRoute::Direct || read.route == FieldRoute::DirectText;
  const bool buffers = data->Buffer() && (read.route != FieldRoute::ToHostBuffer || column.hostBuffer);
  read.quick = direct || (buffers && reading.convert && !reading.readsWholeBeyondBuffer &&
                          ConvertsWithoutAllocating(column.sqlType, column.cType));
  rowset.fieldReads[static_cast<std::size_t>(index)] = read;
}

// The value converted by a planned routine that throws nothing into the target, its type told.
DbResult ConvertQuickly(const PlannedFieldRead& plan, const FieldTarget& target, uint16_t& isNull,
                        uint32_t& type, uint32_t& kind) noexcept {
  const DbResult converted =
      Convert(plan.convert, plan.hostType, *plan.column, *plan.data, target, isNull, type);
  if (converted == DbErr_NoError && !isNull) {
    kind = DbValueKind_HostBuffer;
    TraceFieldValue(*plan.column, target.buffer, type);
  }
  return converted;
}

// A quick plan's read, which ReadPlannedValue would make the same, without a guard. False, having
// written nothing, for a read into memory of the driver's own, which the guarded way makes.
bool ReadQuickly(const PlannedFieldRead& plan, void*& value, uint32_t size, uint16_t& isNull, uint32_t& type,
                 uint32_t& kind, DbResult& answer) noexcept {
  const CData& data = *plan.data;
  const SQLLEN length = data.lengthIndicator;
  const bool null = length == SQL_NULL_DATA || (length == 0 && plan.emptyIsNull);
  switch (plan.route) {
    case FieldRoute::Direct:
    case FieldRoute::DirectText:
      answer = TellDirectValue(*plan.column, data, isNull, type, kind);
      return true;
    case FieldRoute::ToHostBuffer:
      // A buffer let go of since, which only a binding of the host's own makes, is refused the general way.
      if (!data.Buffer()) return false;
      isNull = null ? 1 : 0;
      answer = DbErr_NoError;
      if (!null) {
        const FieldTarget target{static_cast<std::byte*>(plan.column->hostBuffer),
                                 plan.column->hostBufferSize, true};
        answer = ConvertQuickly(plan, target, isNull, type, kind);
      }
      return true;
    case FieldRoute::IntoReadBuffer:
      break;
  }
  if (null) {
    isNull = 1;
    value = nullptr;
    answer = DbErr_NoError;
    return true;
  }
  if (!value || size < plan.requiredSize || !data.Buffer()) return false;
  isNull = 0;
  ZeroFill(value, size);
  answer = ConvertQuickly(plan, FieldTarget{static_cast<std::byte*>(value), size, false}, isNull, type, kind);
  if (isNull) value = nullptr;
  return true;
}

DbResult ReadFieldValue(const DbRowsetHandle& handle, CRowset& rowset, const DbFieldBinding& binding,
                        void*& value, uint32_t size, uint16_t& isNull, uint32_t& type, uint32_t& kind,
                        DbErrorInfo** errors) {
  if (!rowset.dialect) return DbErr_Unexpected;
  // After the last record the buffers still hold its values, which are no record's now.
  if (rowset.PastLastRecord()) return DbErr_EndOfData;
  // Before the first one they hold nothing: a NULL read there would be a value the result lacks.
  if (rowset.BeforeFirstRecord())
    return Refuse(handle, DbErr_Unexpected, Text::FirstRecordNotFetched, errors);
  const int16_t index = ColumnIndexOf(binding);
  const CColumn* column = ReadableColumn(rowset, index);
  if (!column) return RefuseUnknownColumn(handle, errors);
  if (binding.bound != 0) PlanFieldRead(rowset, index, *column);
  return ReadColumnValue(handle, rowset, binding, index, *column, value, size, isNull, type, kind);
}

// What ReadFieldValue reads, by the column's plan. A value that the general way reads whole first,
// or a column without a buffer of its own, goes that way.
DbResult ReadPlannedValue(const DbRowsetHandle& handle, CRowset& rowset, const DbFieldBinding& binding,
                          const PlannedFieldRead& plan, int16_t index, void*& value, uint32_t size,
                          uint16_t& isNull, uint32_t& type, uint32_t& kind) {
  const CColumn& column = *plan.column;
  const CData& data = *plan.data;
  switch (plan.route) {
    case FieldRoute::Direct:
    case FieldRoute::DirectText:
      return TellDirectValue(column, data, isNull, type, kind);
    case FieldRoute::ToHostBuffer:
      return DeliverToHostBuffer(rowset, index, column, data, isNull, type, kind);
    case FieldRoute::IntoReadBuffer:
      break;
  }
  const SQLLEN length = data.lengthIndicator;
  if (length == SQL_NULL_DATA || (length == 0 && plan.emptyIsNull)) {
    isNull = 1;
    value = nullptr;
    return DbErr_NoError;
  }
  const bool whole =
      plan.readsWholeBeyondBuffer && (data.HoldsWhole() || IsCutByDriver(data, column.reading.usableBytes));
  if (!data.Buffer() || whole)
    return ReadColumnValue(handle, rowset, binding, index, column, value, size, isNull, type, kind);
  isNull = 0;
  if (!value || size < plan.requiredSize)
    return ReadIntoOwnMemory(column, data, value, size, isNull, type, kind);
  ZeroFill(value, size);
  const FieldTarget target{static_cast<std::byte*>(value), size, false};
  const DbResult converted = Convert(plan.convert, plan.hostType, column, data, target, isNull, type);
  if (converted != DbErr_NoError) return converted;
  if (isNull) {
    value = nullptr;
    return DbErr_NoError;
  }
  kind = DbValueKind_HostBuffer;
  TraceFieldValue(column, value, type);
  return DbErr_NoError;
}

// The record after the one read before, for both record exports; once it is read, the delivery of
// its values runs under the same guard.
template <typename Delivery>
DbResult ReadRecord(DbRowsetHandle* handle, int32_t direction, const DbReadOptions* options,
                    DbErrorInfo** errors, Delivery&& deliver) {
  if (!handle) return DbErr_InvalidArgument;
  if (!options) return Refuse(*handle, DbErr_InvalidArgument, Text::ReadOptionsMissing, errors);
  CRowset* rowset = handle->Rowset();
  if (!rowset) return Refuse(*handle, DbErr_Unexpected, Text::RowsetClosed, errors);
  if (direction < DbReadDirection_First || direction > DbReadDirection_Last)
    return Refuse(*handle, DbErr_Unexpected, Text::ReadDirectionUnknown, errors);
  if (direction != DbReadDirection_First && direction != DbReadDirection_Next)
    return Refuse(*handle, DbErr_NotSupported, Text::ReadDirectionNotSupported, errors);
  return Guarded(DbErr_DatabaseFailure, handle->GetLocale(), errors, [&]() -> DbResult {
    const DbResult fetched = FetchRecord(*rowset, direction, *options);
    if (fetched == DbErr_FetchFailed) return Refuse(*handle, fetched, Text::FirstRecordNotFetched, errors);
    if (fetched != DbErr_NoError) return fetched;
    return deliver(*rowset);
  });
}

// The record's values of the columns bound to the host's buffers, each binding's column asked
// afresh: the way of a record read with an array that has no plan.
DbResult DeliverRecord(const DbRowsetHandle& handle, CRowset& rowset, DbFieldBinding** bindings,
                       uint32_t count, uint16_t* nullFlags, uint32_t* types, uint32_t* kinds,
                       DbErrorInfo** errors) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!bindings[i]) return Refuse(handle, DbErr_InvalidArgument, Text::ReadBindingsMissing, errors);
    // A binding the host freed, or one of another handle's, is refused before it is read.
    if (!handle.IsIssuedBinding(bindings[i]))
      return Refuse(handle, DbErr_Unexpected, Text::ReadBindingNotIssued, errors);
    const int16_t index = ColumnIndexOf(*bindings[i]);
    const CColumn* column = ReadableColumn(rowset, index);
    if (!column) return RefuseUnknownColumn(handle, errors);
    // The host reads any other column with DbReadFieldValue, and so a column bound again through
    // the bindings from before.
    if (!column->boundToHost || HostBindingOf(*bindings[i]).hostBuffer != column->hostBuffer) continue;
    const CData* data = rowset.GetData(index);
    if (!data) return DbErr_Unexpected;
    if (column->boundDirectly) {
      // The fetch has written the value; only its null flag and type are left to tell, and where
      // the driver wrote a text beyond its width or cut it, where it ends.
      nullFlags[i] = IsNullValue(column->reading, *data) ? 1 : 0;
      types[i] = column->reading.hostType;
      if (column->cType == SQL_C_WCHAR && nullFlags[i] == 0) EndDirectText(*column, *data);
      continue;
    }
    const DbResult delivered =
        DeliverToHostBuffer(rowset, index, *column, *data, nullFlags[i], types[i], kinds[i]);
    if (delivered != DbErr_NoError) return delivered;
  }
  return DbErr_NoError;
}

RecordDelivery DeliveryOf(const CColumn& column, const CData& data) {
  if (!column.boundToHost) return RecordDelivery::ByValue;
  if (column.boundDirectly)
    return column.cType == SQL_C_WCHAR ? RecordDelivery::DirectText : RecordDelivery::Direct;
  // A column without either buffer is refused the general way.
  const bool straight = !column.reading.readsWholeBeyondBuffer && data.Buffer() && column.hostBuffer;
  return straight ? RecordDelivery::Converted : RecordDelivery::ConvertedWhole;
}

// The longest text that EndDirectText leaves as the driver wrote it: one within the column's width
// that the driver did not cut.
SQLLEN TextBytesSeen(const ValueReading& reading) {
  const auto usable = static_cast<SQLLEN>(reading.usableBytes);
  const auto width = static_cast<SQLLEN>(reading.widthInCharacters) * static_cast<SQLLEN>(sizeof(DbChar));
  return reading.widthInCharacters > 0 ? std::min(usable, width) : usable;
}

// The plan of the array, after a record that DeliverRecord delivered whole; an array with a binding
// that it would refuse, or memory that runs out, leaves none, and its records go the general way.
void MakeRecordPlan(CRowset& rowset, DbFieldBinding** bindings, uint32_t count) noexcept {
  RecordPlan& plan = rowset.recordPlan;
  plan.made = false;
  plan.columnIndexes.clear();
  plan.records.clear();
  plan.fields.clear();
  try {
    plan.columnIndexes.reserve(count);
    plan.records.reserve(count);
    plan.fields.reserve(count);
  } catch (...) {
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    const DbFieldBinding* binding = bindings[i];
    if (!binding) return;
    const int16_t index = ColumnIndexOf(*binding);
    const CColumn* column = rowset.GetColumn(index);
    const CData* data = rowset.GetData(index);
    if (!column || !data || !column->reading.ready) return;
    plan.columnIndexes.push_back(binding->columnIndex);
    plan.records.push_back(binding);
    // DeliverRecord has found every binding of the array among the handle's live ones.
    if (HostBindingOf(*binding).hostBuffer != column->hostBuffer) continue;
    const RecordDelivery delivery = DeliveryOf(*column, *data);
    if (delivery == RecordDelivery::ByValue) continue;
    const ValueReading& reading = column->reading;
    plan.fields.push_back(PlannedField{i, binding->columnIndex, delivery, reading.emptyIsNull,
                                       reading.hostType, &data->lengthIndicator, reading.convert,
                                       TextBytesSeen(reading), static_cast<std::byte*>(column->hostBuffer),
                                       column->hostBufferSize});
  }
  plan.bindings = bindings;
  plan.generation = rowset.BindingGeneration();
  plan.columns = rowset.columns.data();
  plan.values = rowset.values.data();
  plan.made = true;
}

// The plan was made for this array, whose bindings name the same columns still, and no column's
// binding has changed since.
bool PlanHolds(const CRowset& rowset, DbFieldBinding* const* bindings, uint32_t count) {
  const RecordPlan& plan = rowset.recordPlan;
  if (!plan.made || plan.bindings != bindings || plan.columnIndexes.size() != count ||
      plan.generation != rowset.BindingGeneration() || plan.columns != rowset.columns.data() ||
      plan.values != rowset.values.data())
    return false;
  const uint32_t* columnIndexes = plan.columnIndexes.data();
  const DbFieldBinding* const* records = plan.records.data();
  for (uint32_t i = 0; i < count; ++i) {
    const DbFieldBinding* binding = bindings[i];
    if (binding != records[i] || binding->columnIndex != columnIndexes[i]) return false;
  }
  return true;
}

// The record's values by the plan: what DeliverRecord delivers, with each column's way decided.
DbResult DeliverPlannedRecord(CRowset& rowset, uint16_t* nullFlags, uint32_t* types, uint32_t* kinds) {
  const RecordPlan& plan = rowset.recordPlan;
  for (const PlannedField& field : plan.fields) {
    const uint32_t i = field.slot;
    const SQLLEN length = *field.lengthIndicator;
    const bool null = length == SQL_NULL_DATA || (length == 0 && field.emptyIsNull);
    switch (field.delivery) {
      case RecordDelivery::ByValue:
        break;
      case RecordDelivery::Direct:
      case RecordDelivery::DirectText:
        nullFlags[i] = null ? 1 : 0;
        types[i] = field.hostType;
        if (field.delivery == RecordDelivery::DirectText && !null &&
            (length == SQL_NO_TOTAL || length > field.textBytesSeen))
          EndDirectText(plan.columns[field.columnIndex], plan.values[field.columnIndex]);
        break;
      case RecordDelivery::Converted: {
        if (null) {
          nullFlags[i] = 1;
          break;
        }
        nullFlags[i] = 0;
        const CColumn& column = plan.columns[field.columnIndex];
        const FieldTarget target{field.hostBuffer, field.hostBufferSize, true};
        if (Convert(field.convert, field.hostType, column, plan.values[field.columnIndex], target,
                    nullFlags[i], types[i]) != DbErr_NoError)
          return DbErr_Unexpected;
        if (nullFlags[i] == 0) {
          kinds[i] = DbValueKind_HostBuffer;
          TraceFieldValue(column, field.hostBuffer, types[i]);
        }
        break;
      }
      case RecordDelivery::ConvertedWhole: {
        const DbResult delivered = DeliverToHostBuffer(
            rowset, static_cast<int16_t>(field.columnIndex), plan.columns[field.columnIndex],
            plan.values[field.columnIndex], nullFlags[i], types[i], kinds[i]);
        if (delivered != DbErr_NoError) return delivered;
        break;
      }
    }
  }
  return DbErr_NoError;
}

// After DbReadRecord's fetch, where a binding gave a buffer of the host's (a host that gave none
// reads every value itself, and its records cost nothing more), the value of every column converted
// into the host's buffer is put there, as the fetch put those bound directly: each binding whose
// *bound was 1 holds the record's value. A NULL leaves the buffer as it was, as it does one bound
// directly; DbReadFieldValue tells it. DbReadRecordEx converts only the bindings of its array, and
// leaves the others to DbReadFieldValue.
[[gnu::noinline]] DbResult FillConvertedBuffers(CRowset& rowset) {
  if (!rowset.dialect) return DbErr_Unexpected;
  for (std::size_t at = 0; at < rowset.columns.size(); ++at) {
    const CColumn& column = rowset.columns[at];
    if (!column.boundToHost || !column.reading.ready) continue;
    if (column.boundDirectly) {
      // The fetch wrote the value; a text is still to be ended at its width, as a record read with
      // the binding in its array ends it.
      if (column.cType == SQL_C_WCHAR && !IsNullValue(column.reading, rowset.values[at]))
        EndDirectText(column, rowset.values[at]);
      continue;
    }
    uint16_t isNull = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    const DbResult delivered =
        DeliverToHostBuffer(rowset, static_cast<int16_t>(at), column, rowset.values[at], isNull, type, kind);
    if (delivered != DbErr_NoError) return delivered;
  }
  return DbErr_NoError;
}

// The reads that the quick way leaves: those that may throw, and each column's first read.
[[gnu::noinline]] DbResult ReadFieldValueGuarded(const DbRowsetHandle& handle, CRowset& rowset,
                                                 const DbFieldBinding& binding, const PlannedFieldRead* plan,
                                                 void*& value, uint32_t size, uint16_t& isNull,
                                                 uint32_t& type, uint32_t& kind, DbErrorInfo** errors) {
  return Guarded(DbErr_DatabaseFailure, handle.GetLocale(), errors, [&] {
    if (plan)
      return ReadPlannedValue(handle, rowset, binding, *plan, static_cast<int16_t>(binding.columnIndex),
                              value, size, isNull, type, kind);
    return ReadFieldValue(handle, rowset, binding, value, size, isNull, type, kind, errors);
  });
}

}  // namespace
}  // namespace ovdb

DbResult DbReadRecord(DbRowsetHandle* handle, int32_t direction, void* /*reserved*/,
                      const DbReadOptions* options, DbErrorInfo** errors) {
  return ovdb::ReadRecord(handle, direction, options, errors, [&](ovdb::CRowset& rowset) -> DbResult {
    if (!handle->HasHostBindings()) return DbErr_NoError;
    return ovdb::FillConvertedBuffers(rowset);
  });
}

DbResult DbReadRecordEx(DbRowsetHandle* handle, int32_t direction, void* /*reserved*/,
                        const DbReadOptions* options, DbFieldBinding** bindings, uint32_t* /*reserved2*/,
                        uint32_t* /*reserved3*/, uint32_t count, uint16_t* nullFlags, uint32_t* types,
                        uint32_t* kinds, DbErrorInfo** errors) {
  // Refused before the fetch, which would otherwise pass over a record the host never sees.
  if (count > 0 && (!bindings || !nullFlags || !types || !kinds)) {
    if (!handle) return DbErr_InvalidArgument;
    return ovdb::Refuse(*handle, DbErr_InvalidArgument, ovdb::Text::ReadBindingsMissing, errors);
  }
  return ovdb::ReadRecord(handle, direction, options, errors, [&](ovdb::CRowset& rowset) -> DbResult {
    if (!rowset.dialect) return DbErr_Unexpected;
    // The plan holds only bindings that were live when it was made, and a binding released since has
    // dropped it: the array is looked at again, its entries among the handle's live bindings, only
    // when the plan is made anew.
    if (ovdb::PlanHolds(rowset, bindings, count))
      return ovdb::DeliverPlannedRecord(rowset, nullFlags, types, kinds);
    const DbResult delivered =
        ovdb::DeliverRecord(*handle, rowset, bindings, count, nullFlags, types, kinds, errors);
    if (delivered == DbErr_NoError) ovdb::MakeRecordPlan(rowset, bindings, count);
    return delivered;
  });
}

DbResult DbReadFieldValue(DbRowsetHandle* handle, const DbFieldBinding* binding, uint32_t /*reserved1*/,
                          uint32_t /*reserved2*/, void** value, uint32_t size, uint16_t* isNull,
                          uint32_t* type, uint32_t* kind, DbErrorInfo** errors) {
  if (!handle || !binding || !value || !isNull || !type || !kind) return DbErr_InvalidArgument;
  ovdb::CRowset* rowset = handle->Rowset();
  if (!rowset) return ovdb::Refuse(*handle, DbErr_Unexpected, ovdb::Text::RowsetClosed, errors);
  const ovdb::PlannedFieldRead* plan =
      binding->bound != 0 ? rowset->PlannedReadOf(binding->columnIndex) : nullptr;
  // A column's plan to deliver into the host's buffer is that of the binding that gave it the buffer;
  // any other binding of the column reads it by value, the general way.
  if (plan && plan->route != ovdb::FieldRoute::IntoReadBuffer &&
      !ovdb::DeliversToHostBuffer(*handle, *binding, *plan->column))
    plan = nullptr;
  if (plan && plan->quick) {
    DbResult answer = DbErr_NoError;
    if (ovdb::ReadQuickly(*plan, *value, size, *isNull, *type, *kind, answer)) return answer;
  }
  return ovdb::ReadFieldValueGuarded(*handle, *rowset, *binding, plan, *value, size, *isNull, *type, *kind,
                                     errors);
}
