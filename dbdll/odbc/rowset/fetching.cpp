// Fetching rows one at a time and reading the values of unbound columns.
#include "dbdll/odbc/dialects/magic_wand.h"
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
  const SQLRETURN result = api->Fetch(statement);
  if (Failed(result)) throw MakeStatementError();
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
  dialect->ChooseBindingEx(column, hasLongColumn);
  // A dialect may read the column with another C type than it was bound or last read with.
  if (!column.reading.WorkedOutFor(column.cType, column.bindSize)) PrepareReading(index);
  // The buffer of the previous row is zero-filled and used again.
  if (!data.Reuse(column.bindSize)) return;
  const auto ordinal = static_cast<SQLUSMALLINT>(column.ordinal);
  SQLRETURN result = SQL_SUCCESS;
  if (column.cType != SQL_C_NUMERIC || NumericsAsDouble()) {
    result = WhenFinished([&] { return api->GetData(statement, ordinal, column, data); });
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
