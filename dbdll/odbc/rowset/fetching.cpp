// Fetching rows one at a time and reading the values of unbound columns.
#include <algorithm>
#include <cstring>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/rowset/still_executing.h"

namespace ovdb {
namespace {

bool Failed(SQLRETURN result) {
  return result == SQL_ERROR || result == SQL_INVALID_HANDLE;
}

// MariaDB's driver writes no length word for a value it delivers into a bound SQL_C_BIT buffer, only
// SQL_NULL_DATA for a NULL; the word would keep 0, which reads as NULL, or the mark of the last NULL.
// Each row of a result with such a column starts with the bound size, which stays only where the
// driver writes no word of its own.
void PresetLengthWords(const std::vector<CColumn>& columns, std::vector<CData>& values) {
  for (std::size_t index = 0; index < columns.size() && index < values.size(); ++index)
    values[index].lengthIndicator = static_cast<SQLLEN>(columns[index].bindSize);
}

}  // namespace

CColumn& CRowset::ColumnAt(int16_t index) {
  CColumn* column = GetColumn(index);
  if (!column) throw MakeInternalError(Text::ColumnNotInResult);
  return *column;
}

const CColumn& CRowset::ColumnAt(int16_t index) const {
  const CColumn* column = GetColumn(index);
  if (!column) throw MakeInternalError(Text::ColumnNotInResult);
  return *column;
}

CData& CRowset::DataAt(int16_t index) {
  CData* data = GetData(index);
  if (!data) throw MakeInternalError(Text::ColumnNotInResult);
  return *data;
}

SQLRETURN CRowset::FetchRow() {
  keptLongValues_.Clear();
  if (presetsLengthWords_) PresetLengthWords(columns, values);
  if (holdsWholeValues_) {
    for (CData& data : values) data.DropWhole();
    holdsWholeValues_ = false;
  }
  const SQLRETURN result = api->Fetch(statement);
  if (Failed(result)) throw MakeStatementError();
  if (Succeeded(result)) {
    ++fetchCount_;
    beforeFirstRecord_ = false;
  }
  if (result != SQL_STILL_EXECUTING) pastLastRecord_ = result == SQL_NO_DATA;
  return result;
}

SQLRETURN CRowset::AlternateFetch() {
  return SQL_ERROR;
}

void CRowset::CheckFetchResult(SQLRETURN result) {
  if (Failed(result)) throw MakeStatementError();
  if (result != SQL_NO_DATA) return;
  // The last row has been read; a failed close leaves nothing that freeing the statement would not end.
  api->CloseCursor(statement);
  cursorOpen = false;
}

void CRowset::GetColumnData(int16_t index) {
  CColumn& column = ColumnAt(index);
  CData& data = values[static_cast<std::size_t>(index)];
  // The fetch has written the value of a bound column, and the driver holds its buffer's address.
  if (column.boundToOwnBuffer || column.boundDirectly) return;
  dialect->ChooseBindingEx(column, hasLongColumn);
  // A dialect may read the column with another C type than it was bound or last read with.
  if (!column.reading.WorkedOutFor(column.cType, column.bindSize)) PrepareReading(index);
  // The driver hands a value out once; a second read of the row takes what the first one kept.
  // The buffer of the previous row is zero-filled and used again. MariaDB's driver writes a wide text
  // whole with SQLGetData only into a buffer of two bytes for each byte of its UTF-8 form, which a
  // character's four bytes can take; into a smaller one it may leave out its last units and still
  // answer that the value fitted. Bound buffers it fills whole.
  const bool widthText = column.cType == SQL_C_WCHAR && column.reading.widthInCharacters > 0;
  const uint64_t size = widthText ? 2 * uint64_t{column.bindSize} : column.bindSize;
  if (data.readAtFetch == fetchCount_ && data.Buffer() && data.Size() == size) return;
  if (!data.Reuse(size)) return;
  const auto ordinal = static_cast<SQLUSMALLINT>(column.ordinal);
  SQLRETURN result = SQL_SUCCESS;
  if (column.cType != SQL_C_NUMERIC || NumericsAsDouble()) {
    result = WhenFinished([&] {
      return widthText ? api->GetDataRaw(statement, ordinal, static_cast<SQLUSMALLINT>(column.cType),
                                         data.Buffer(), static_cast<SQLLEN>(size), &data.lengthIndicator)
                       : api->GetData(statement, ordinal, column, data);
    });
  } else {
    // Only the type, precision and scale go to the descriptor: a data pointer there would bind the
    // column to a buffer that the next read reuses or releases.
    if (!Succeeded(BindNumericDescriptor(index, false))) throw MakeStatementError();
    result = WhenFinished([&] {
      return api->GetDataRaw(statement, ordinal, static_cast<SQLUSMALLINT>(SQL_ARD_TYPE), data.Buffer(),
                             SQLLEN{sizeof(SQL_NUMERIC_STRUCT)}, &data.lengthIndicator);
    });
  }
  // SQL_NO_DATA: the value was read already in this row.
  if (!Succeeded(result) && result != SQL_NO_DATA) throw MakeStatementError();
  data.readAtFetch = fetchCount_;
  if (result == SQL_NO_DATA || !IsValueBeyondBuffer(column.reading, data)) return;
  // What the first read left in the buffer, then the rest.
  const bool text = column.cType == SQL_C_WCHAR;
  std::size_t kept = column.reading.usableBytes;
  if (text) {
    const std::size_t units = kept / sizeof(DbChar);
    std::size_t length = 0;
    for (char16_t unit = 0; length < units; ++length) {
      std::memcpy(&unit, data.Buffer() + length * sizeof(DbChar), sizeof unit);
      if (unit == u'\0') break;
    }
    kept = length * sizeof(DbChar);
  }
  const uint64_t left = data.lengthIndicator > 0 ? static_cast<uint64_t>(data.lengthIndicator) - kept : 0;
  std::vector<std::byte> whole(data.Buffer(), data.Buffer() + kept);
  if (const auto rest = ReadValueOnward(index, column.cType, left))
    whole.insert(whole.end(), rest->begin(), rest->end());
  HoldWholeValue(data, std::move(whole), text);
}

void CRowset::ReadWholeValue(int16_t index) {
  CColumn& column = ColumnAt(index);
  CData& data = DataAt(index);
  if (!IsValueBeyondBuffer(column.reading, data)) return;
  const bool text = column.cType == SQL_C_WCHAR;
  const uint64_t total = data.lengthIndicator > 0 ? static_cast<uint64_t>(data.lengthIndicator) : 0;
  std::optional<std::vector<std::byte>> whole = ReadValueOnward(index, column.cType, total);
  // A driver that does not read a bound column again would leave a wrong value.
  if (!whole) throw MakeInternalError(Text::ValueNotReadWhole);
  HoldWholeValue(data, std::move(*whole), text);
}

void CRowset::HoldWholeValue(CData& data, std::vector<std::byte> bytes, bool text) {
  if (text) bytes.resize(bytes.size() + sizeof(DbChar));
  data.HoldWhole(std::move(bytes));
  holdsWholeValues_ = true;
}

std::byte* CRowset::GetValueBuffer(uint16_t index) {
  CData* data = GetData(static_cast<int16_t>(index));
  return data ? data->Buffer() : nullptr;
}

bool CRowset::NumericsAsDouble() const {
  return dialect->numericsAsDouble;
}

void CRowset::Cancel() {
  if (!Succeeded(api->Cancel(statement))) throw MakeStatementError();
}

}  // namespace ovdb
