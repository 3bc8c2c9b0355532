// Describing a result's columns and binding them: into the rowset's own buffers, straight into the
// host's, or into the rowset's with a conversion into the host's at each read.
#include <algorithm>
#include <array>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/field_value.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/rowset/still_executing.h"
#include "src/tracing.h"

namespace ovdb {
namespace {

// The data source's type name, in characters with the terminator.
constexpr std::size_t kTypeNameChars = 128;

bool IsIntegerType(SQLSMALLINT sqlType) {
  return sqlType == SQL_INTEGER || sqlType == SQL_BIGINT || sqlType == SQL_SMALLINT || sqlType == SQL_TINYINT;
}

// Host types that the driver writes in the host's own form.
bool IsDirectHostType(uint32_t type) {
  switch (type) {
    case DbValueType_Int8:
    case DbValueType_UInt8:
    case DbValueType_Int16:
    case DbValueType_UInt16:
    case DbValueType_Int32:
    case DbValueType_UInt32:
    case DbValueType_String:
      return true;
    default:
      return false;
  }
}

constexpr uint32_t kEightBytes = 8;

}  // namespace

int16_t CRowset::DescribeColumns() {
  if (described && columnCount > 0) return columnCount;
  const SQLSMALLINT count = FindResultWithColumns();
  std::vector<CColumn> described_columns(static_cast<std::size_t>(count));
  std::vector<CData> buffers(static_cast<std::size_t>(count));
  std::vector<PlannedFieldRead> reads(static_cast<std::size_t>(count));
  columns = std::move(described_columns);
  values = std::move(buffers);
  fieldReads = std::move(reads);
  columnCount = count;
  hasLongColumn = false;
  for (int16_t index = 0; index < count; ++index) {
    DescribeColumn(index);
    if (IsLongColumn(index)) hasLongColumn = true;
  }
  described = true;
  ++bindingGeneration_;
  return columnCount;
}

void CRowset::DescribeColumn(int16_t index) {
  CColumn& column = ColumnAt(index);
  column.ordinal = static_cast<SQLSMALLINT>(index + 1);
  const auto ordinal = static_cast<SQLUSMALLINT>(column.ordinal);
  SQLULEN columnSize = 0;
  if (!Succeeded(WhenFinished([&] {
        return api->DescribeCol(statement, ordinal, column.name, &column.nameLength, &column.sqlType,
                                &columnSize, &column.decimalDigits, &column.nullable);
      })))
    throw MakeStatementError();
  column.columnSize = columnSize;

  const auto numericAttribute = [&](SQLUSMALLINT field) {
    SQLLEN number = 0;
    if (!Succeeded(WhenFinished(
            [&] { return api->ColAttribute(statement, ordinal, field, nullptr, 0, nullptr, &number); })))
      throw MakeStatementError();
    return number;
  };
  if (dialect->WantsColumnPrecision())
    column.precision = static_cast<uint32_t>(numericAttribute(SQL_DESC_PRECISION));

  std::array<char16_t, kTypeNameChars> typeName{};
  SQLSMALLINT typeNameBytes = 0;
  if (!Succeeded(WhenFinished([&] {
        return api->ColAttribute(statement, ordinal, SQL_DESC_TYPE_NAME, typeName.data(),
                                 static_cast<SQLSMALLINT>(sizeof typeName), &typeNameBytes, nullptr);
      })))
    throw MakeStatementError();
  typeName.back() = u'\0';
  column.typeName = typeName.data();

  if (IsIntegerType(column.sqlType)) column.isUnsigned = numericAttribute(SQL_DESC_UNSIGNED) == SQL_TRUE;
  column.keepBigIntAsDouble = keepBigIntAsDouble;
  if (connection) column.driverOdbcMajor = connection->driverOdbcMajor;
  dialect->FixResultColumn(column);
}

bool CRowset::IsLongColumn(int16_t index) const {
  const CColumn* column = GetColumn(index);
  if (!column) return false;
  return column->sqlType == SQL_LONGVARBINARY || column->sqlType == SQL_LONGVARCHAR ||
         column->sqlType == SQL_WLONGVARCHAR;
}

bool CRowset::CanBindColumn(int16_t index) const {
  if (!hasLongColumn) return true;
  if (!dialect->CanBindWithLongColumns() || !executedInMode2) return false;
  return !IsLongColumn(index);
}

void CRowset::BindColumn(int16_t index) {
  CColumn& column = ColumnAt(index);
  dialect->ChooseBinding(column);
  PrepareReading(index);
  if (!AllocateColumnBuffer(index)) return;
  NoteBound(column.ordinal);
  // The driver goes on writing a column bound straight into the host's buffer there; the column's
  // own buffer takes over when the host lets go of it.
  if (column.boundDirectly) return;
  BindOwnBuffer(index);
}

void CRowset::BindOwnBuffer(int16_t index) {
  CColumn& column = ColumnAt(index);
  CData& data = values[static_cast<std::size_t>(index)];
  column.boundToOwnBuffer = false;
  if (!Succeeded(api->BindCol(statement, static_cast<SQLUSMALLINT>(column.ordinal), column, data)))
    throw MakeStatementError();
  column.boundToOwnBuffer = true;
  if (column.cType == SQL_C_NUMERIC && !NumericsAsDouble() && !Succeeded(BindNumericDescriptor(index)))
    throw MakeStatementError();
}

void CRowset::BindAllColumns() {
  for (int16_t index = 0; index < columnCount; ++index) BindColumn(index);
}

FieldBindingChoice CRowset::ChooseFieldBinding(const CColumn& column,
                                               const DbFieldBindingRequest& request) const {
  FieldBindingChoice choice;
  if (!request.hostBuffer || request.hostValueType == DbValueType_Unset) return choice;
  const uint32_t type = dialect->GetHostValueType(column);
  const uint32_t size = request.hostBufferSize;
  const uint32_t wanted = request.hostValueType;
  // Binary values are read as bytes and written into the host's text buffer as hexadecimal text.
  const bool binaryAsText = column.cType == SQL_C_BINARY && type == DbValueType_String;
  if (size == column.bindSize && wanted == type && IsDirectHostType(type) && !binaryAsText) {
    choice.direct = true;
    return choice;
  }
  if (binaryAsText) {
    choice.converted = wanted == DbValueType_String && size >= sizeof(DbChar);
    return choice;
  }
  // The host's buffer takes a number converted to its own form: a double or currency of its own
  // type, a 64-bit integer as a double, or an exact number as a double. The conversion writes a
  // double times 100, so an exact number bound as a DECIMAL buffer is not bound: it is read by value.
  const bool sameNumber = size >= column.bindSize && wanted == type &&
                          (type == DbValueType_Double || type == DbValueType_Currency);
  const bool integerAsDouble = wanted == DbValueType_Double && type == DbValueType_Int64;
  const bool exactNumber =
      wanted == DbValueType_Double &&
      ((column.cType == SQL_C_NUMERIC && !NumericsAsDouble()) || type == DbValueType_Decimal);
  choice.converted = size >= kEightBytes && (sameNumber || integerAsDouble || exactNumber);
  return choice;
}

bool CRowset::BindColumnToField(int16_t index, const DbFieldBindingRequest& request) {
  CColumn& column = ColumnAt(index);
  CData& data = values[static_cast<std::size_t>(index)];
  ++bindingGeneration_;
  dialect->ChooseBinding(column);
  PrepareReading(index);
  const FieldBindingChoice choice = ChooseFieldBinding(column, request);
  if (choice.direct) {
    NoteBound(column.ordinal);
    const SQLRETURN direct = api->BindColRaw(statement, static_cast<SQLUSMALLINT>(column.ordinal),
                                             static_cast<SQLUSMALLINT>(column.cType), request.hostBuffer,
                                             static_cast<int32_t>(column.bindSize), &data.lengthIndicator);
    if (Succeeded(direct)) {
      column.boundToOwnBuffer = false;
      column.boundToHost = true;
      column.boundDirectly = true;
      column.hostBuffer = request.hostBuffer;
      column.hostBufferSize = request.hostBufferSize;
      return true;
    }
    // A driver that refuses the host's buffer fills the column's own; the value is then read
    // through the record reader.
  }
  if (!AllocateColumnBuffer(index)) {
    if (choice.direct) throw MakeStatementError();
    return false;
  }
  NoteBound(column.ordinal);
  BindOwnBuffer(index);
  if (!choice.converted) return false;
  column.boundToHost = true;
  column.hostBuffer = request.hostBuffer;
  column.hostBufferSize = request.hostBufferSize;
  return true;
}

void CRowset::ReleaseHostBuffer(int16_t index) noexcept {
  CColumn* column = GetColumn(index);
  if (!column || !column->boundToHost) return;
  ++bindingGeneration_;
  if (column->boundDirectly && api && statement != SQL_NULL_HSTMT) {
    // The column goes on being fetched, into its own buffer, so that another binding of it, which
    // reads it by value, still finds each record's value. Without that buffer it is unbound.
    bool ownBuffer = false;
    try {
      ownBuffer = AllocateColumnBuffer(index);
      if (ownBuffer) BindOwnBuffer(index);
    } catch (...) {
      Trace(TraceLevel::Failure, u"Fail to bind a column to its own buffer again");
      ownBuffer = false;
    }
    try {
      if (!ownBuffer &&
          !Succeeded(api->BindColRaw(statement, static_cast<SQLUSMALLINT>(column->ordinal),
                                     static_cast<SQLUSMALLINT>(column->cType), nullptr, 0, nullptr)))
        Trace(TraceLevel::Failure, u"Fail to unbind a column from the host's buffer");
    } catch (...) {
      Trace(TraceLevel::Failure, u"Fail to unbind a column from the host's buffer");
    }
  }
  column->boundToHost = false;
  column->boundDirectly = false;
  column->hostBuffer = nullptr;
  column->hostBufferSize = 0;
}

void CRowset::NoteBound(SQLSMALLINT ordinal) {
  if (std::find(boundOrdinals_.begin(), boundOrdinals_.end(), ordinal) == boundOrdinals_.end())
    boundOrdinals_.push_back(ordinal);
}

void CRowset::UnbindColumns() {
  for (const SQLSMALLINT ordinal : boundOrdinals_) {
    // SQL_C_DEFAULT is accepted by every driver manager, whatever the column was bound as.
    if (!Succeeded(api->BindColRaw(statement, static_cast<SQLUSMALLINT>(ordinal),
                                   static_cast<SQLUSMALLINT>(SQL_C_DEFAULT), nullptr, 0, nullptr)))
      Trace(TraceLevel::Failure, u"Fail to unbind a column of the host's statement");
  }
  boundOrdinals_.clear();
}

bool CRowset::AllocateColumnBuffer(int16_t index) {
  const CColumn& column = columns[static_cast<std::size_t>(index)];
  CData& data = values[static_cast<std::size_t>(index)];
  try {
    return data.Allocate(column.bindSize);
  } catch (...) {
    // The former buffer is gone; a column bound to it must not be written at the next fetch.
    columns[static_cast<std::size_t>(index)].boundToOwnBuffer = false;
    api->BindColRaw(statement, static_cast<SQLUSMALLINT>(column.ordinal),
                    static_cast<SQLUSMALLINT>(column.cType), nullptr, 0, nullptr);
    throw;
  }
}

void CRowset::PrepareReading(int16_t index) {
  CColumn& column = ColumnAt(index);
  column.reading = WorkOutValueReading(column, dialect->GetHostFieldType(column), IsLongColumn(index));
  ++bindingGeneration_;
  if (column.cType == SQL_C_BIT) presetsLengthWords_ = true;
}

SQLRETURN CRowset::BindNumericDescriptor(int16_t index, bool bindBuffer) {
  CColumn& column = ColumnAt(index);
  CData& data = values[static_cast<std::size_t>(index)];
  SQLHDESC descriptor = SQL_NULL_HDESC;
  SQLRETURN result = api->GetStmtAttr(statement, SQL_ATTR_APP_ROW_DESC, &descriptor, SQL_IS_POINTER, nullptr);
  if (!Succeeded(result)) return result;
  const SQLSMALLINT record = column.ordinal;
  if (bindBuffer) NoteBound(record);
  // Setting the data pointer binds the column: every later fetch writes to the buffer, and the
  // driver may then treat the value as read already.
  const std::array<std::pair<SQLSMALLINT, SQLPOINTER>, 5> fields = {{
      {SQL_DESC_TYPE, IntegerAttribute(SQL_NUMERIC)},
      {SQL_DESC_PRECISION, IntegerAttribute(column.precision)},
      {SQL_DESC_SCALE, IntegerAttribute(column.decimalDigits)},
      {SQL_DESC_DATA_PTR, data.Buffer()},
      {SQL_DESC_INDICATOR_PTR, &data.lengthIndicator},
  }};
  const std::size_t fieldCount = bindBuffer ? fields.size() : 3;
  for (std::size_t at = 0; at < fieldCount; ++at) {
    result = api->SetDescField(descriptor, record, fields[at].first, fields[at].second, 0);
    if (!Succeeded(result)) return result;
  }
  return SQL_SUCCESS;
}

}  // namespace ovdb
