// Describing the result's columns, binding them, and the application row descriptor's fields.
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/statement_call.h"
#include "tests/scripted_driver/wide_text.h"

using ovdb::scripted::AsDescriptor;
using ovdb::scripted::AsStatement;
using ovdb::scripted::ColumnScript;
using ovdb::scripted::CTypeName;
using ovdb::scripted::DescriptorFieldName;
using ovdb::scripted::Guarded;
using ovdb::scripted::LogFields;
using ovdb::scripted::Statement;
using ovdb::scripted::StatementCall;

namespace {

// The column of a prepared or executed statement, or null when there is none of that number.
const ColumnScript* FindColumn(const Statement& stmt, SQLUSMALLINT number) {
  // Column numbers start at 1, so number 1 reads columns[0]. Zero has to be refused before the
  // subtraction, since 0 - 1U would wrap to a huge index. The pointer handed back points into the
  // statement's result and must not outlive it.
  if (!stmt.result || number < 1 || number > stmt.result->columns.size()) return nullptr;
  return &stmt.result->columns[number - 1U];
}

// SQLNumResultCols has no column number to give StatementCall, so it passes the result's label in
// that place. Without a result there is no argument.
std::optional<std::string> Label(const Statement& stmt) {
  if (!stmt.result) return std::nullopt;
  return stmt.result->label;
}

// Holds both the ODBC 3 and the ODBC 2 codes of the types that can carry fractional seconds. Plain
// dates are left out, so their precision is answered from the column's size.
bool IsDateTime(SQLSMALLINT sqlType) {
  return sqlType == SQL_TYPE_TIME || sqlType == SQL_TYPE_TIMESTAMP || sqlType == SQL_TIME ||
         sqlType == SQL_TIMESTAMP;
}

// A numeric field of SQLColAttribute; nothing for a field that is not one.
std::optional<SQLLEN> NumericField(const ColumnScript& column, SQLUSMALLINT field, std::size_t count) {
  // ODBC 3 descriptor fields and the older SQL_COLUMN_ identifiers share their cases, so an
  // application using either set gets the same answer.
  switch (field) {
    case SQL_DESC_COUNT:
      return static_cast<SQLLEN>(count);
    case SQL_DESC_TYPE:
    case SQL_DESC_CONCISE_TYPE:
      return column.sqlType;
    case SQL_DESC_UNSIGNED:
      return column.isUnsigned ? SQL_TRUE : SQL_FALSE;
    case SQL_DESC_PRECISION:
    case SQL_COLUMN_PRECISION:
      // The precision of a time or timestamp is its number of fractional-second digits, while
      // other types give their size. A timestamp of size 26 with 6 digits answers 6; a decimal of
      // size 10 with 2 digits answers 10.
      return IsDateTime(column.sqlType) ? column.digits : static_cast<SQLLEN>(column.size);
    case SQL_DESC_SCALE:
    case SQL_COLUMN_SCALE:
      return column.digits;
    case SQL_DESC_LENGTH:
    case SQL_DESC_DISPLAY_SIZE:
    case SQL_COLUMN_LENGTH:
      return static_cast<SQLLEN>(column.size);
    case SQL_DESC_OCTET_LENGTH:
      // The octet length counts bytes, and wide text takes two for each unit of size: a wide
      // column of size 20 answers 40, a narrow one 20.
      return static_cast<SQLLEN>(ovdb::scripted::IsWideTextType(column.sqlType) ? 2 * column.size
                                                                                : column.size);
    case SQL_DESC_NULLABLE:
      return column.nullable;
    default:
      return std::nullopt;
  }
}

// SQLColAttributeW asks this before NumericField. A value here sends the answer to the character
// buffer; nothing means that the field may still be a numeric one. Name, label and base column
// name give the same text because the script holds a single name per column.
std::optional<std::string> TextField(const ColumnScript& column, SQLUSMALLINT field) {
  switch (field) {
    case SQL_DESC_TYPE_NAME:
      return column.typeName;
    case SQL_DESC_NAME:
    case SQL_DESC_LABEL:
    case SQL_DESC_BASE_COLUMN_NAME:
      return column.name;
    default:
      return std::nullopt;
  }
}

}  // namespace

SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT handle, SQLSMALLINT* count) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLNumResultCols", Label(*stmt));
    // When Begin returns a value the call ends with it, and count is left unwritten.
    if (const auto early = call.Begin()) return call.Finish(*early, {});
    // Having no result at all is a sequence error, whereas a result with an empty column list
    // succeeds with a count of 0.
    if (!stmt->result) return call.Fail("HY010", "Function sequence error", {});
    const auto columns = static_cast<SQLSMALLINT>(stmt->result->columns.size());
    // The output pointer may be null; the count still goes to Finish as a field.
    if (count) *count = columns;
    return call.Finish(SQL_SUCCESS, {{"Count", std::to_string(columns)}});
  });
}

SQLRETURN SQL_API SQLDescribeColW(SQLHSTMT handle, SQLUSMALLINT number, SQLWCHAR* name, SQLSMALLINT capacity,
                                  SQLSMALLINT* nameLength, SQLSMALLINT* sqlType, SQLULEN* size,
                                  SQLSMALLINT* digits, SQLSMALLINT* nullable) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLDescribeCol", std::to_string(number));
    // Built before Begin so that the early exit, the failure and the normal end hand over the same
    // fields.
    const LogFields fields = {{"Column", std::to_string(number)}, {"BufferLength", std::to_string(capacity)}};
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    const auto* column = FindColumn(*stmt, number);
    if (!column) return call.Fail("07009", "Invalid descriptor index", fields);
    SQLLEN full = 0;
    SQLRETURN result = SQL_SUCCESS;
    // A name that does not fit is a warning, not a failure: the record is added by hand, and the
    // code goes on to fill the remaining outputs. The capacity counts characters here, unlike in
    // SQLColAttributeW, where it counts bytes and WriteWideBytes is used.
    if (!ovdb::scripted::WriteWide(column->name, name, capacity, &full)) {
      stmt->diagnostics.records.push_back({"01004", 0, "[Scripted] String data, right truncated"});
      result = SQL_SUCCESS_WITH_INFO;
    }
    // The outputs are independent of one another, and a null pointer means that the caller does
    // not want that one.
    if (nameLength) *nameLength = static_cast<SQLSMALLINT>(full);
    if (sqlType) *sqlType = column->sqlType;
    if (size) *size = column->size;
    if (digits) *digits = column->digits;
    if (nullable) *nullable = column->nullable;
    return call.Finish(result, fields);
  });
}

SQLRETURN SQL_API SQLColAttributeW(SQLHSTMT handle, SQLUSMALLINT number, SQLUSMALLINT field,
                                   SQLPOINTER characterAttribute, SQLSMALLINT capacity, SQLSMALLINT* length,
                                   SQLLEN* numericAttribute) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLColAttribute", std::to_string(number));
    // This function receives the field as an unsigned number while descriptor calls use a signed
    // one. The cast lets both share one table of names.
    const auto fieldName = DescriptorFieldName(static_cast<SQLSMALLINT>(field));
    const LogFields fields = {{"Column", std::to_string(number)}, {"Field", fieldName}};
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    const auto* column = FindColumn(*stmt, number);
    if (!column) return call.Fail("07009", "Invalid descriptor index", fields);
    // A text field ends the call inside this block, leaving numericAttribute untouched. In the
    // same way, a numeric field leaves characterAttribute and length as they were.
    if (const auto text = TextField(*column, field)) {
      SQLLEN full = 0;
      SQLRETURN result = SQL_SUCCESS;
      if (!ovdb::scripted::WriteWideBytes(*text, characterAttribute, capacity, &full)) {
        stmt->diagnostics.records.push_back({"01004", 0, "[Scripted] String data, right truncated"});
        result = SQL_SUCCESS_WITH_INFO;
      }
      if (length) *length = static_cast<SQLSMALLINT>(full);
      return call.Finish(result, fields);
    }
    // The result can be read without another check, because FindColumn returns a column only when
    // there is a result.
    const auto value = NumericField(*column, field, stmt->result->columns.size());
    // Reached when neither TextField nor NumericField knows the identifier. The column number was
    // checked first, so a bad number is reported as 07009 even if the field is unknown too.
    if (!value) return call.Fail("HY091", "Invalid descriptor field identifier", fields);
    if (numericAttribute) *numericAttribute = *value;
    return call.Finish(SQL_SUCCESS, fields);
  });
}

// A null buffer unbinds the column. Exact decimals start with the driver's precision of 38 and
// scale 0 until the descriptor says otherwise.
SQLRETURN SQL_API SQLBindCol(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN capacity, SQLLEN* indicator) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLBindCol", std::to_string(number));
    const LogFields fields = {{"Column", std::to_string(number)},
                              {"CType", CTypeName(cType)},
                              {"BufferLength", std::to_string(capacity)},
                              {"Buffer", buffer ? "set" : "null"},
                              {"Indicator", indicator ? "set" : "null"}};
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    // Before there is a result, columns can be bound under any number but 0, as nothing is known
    // yet to check them against. Once a result of three columns exists, number 4 is refused.
    if (number == 0 || (stmt->result && !FindColumn(*stmt, number)))
      return call.Fail("07009", "Invalid descriptor index", fields);
    auto& record = stmt->rowDescriptor.records[number];
    // Unbinding clears just the data pointer and leaves the type, capacity and indicator in the
    // record. A null data pointer is therefore what marks a column as unbound.
    if (!buffer) {
      record.data = nullptr;
      return call.Finish(SQL_SUCCESS, fields);
    }
    // The whole record is replaced, so a precision or scale set earlier through SQLSetDescField is
    // lost; an application has to set them after binding. The indicator is given twice because the
    // descriptor keeps separate indicator and octet length pointers, which SQLSetDescField can
    // later point to different places.
    record = {
        cType,    cType == SQL_C_NUMERIC ? SQLSMALLINT{38} : SQLSMALLINT{0}, 0, buffer, capacity, indicator,
        indicator};
    return call.Finish(SQL_SUCCESS, fields);
  });
}

namespace {

// Serves both the wide and the narrow entry point, since no field handled here carries text.
// Errors are recorded on the descriptor rather than on its statement, so they have to be read
// through the descriptor handle, while the script and the log are reached through the statement.
SQLRETURN SetDescriptorField(SQLHDESC handle, SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value) {
  auto* descriptor = AsDescriptor(handle);
  if (!descriptor) return SQL_INVALID_HANDLE;
  descriptor->diagnostics.Clear();
  auto& stmt = descriptor->statement;
  const auto name = DescriptorFieldName(field);
  // Integer fields travel inside the pointer argument itself, so the pointer is converted to a
  // number and not followed.
  const auto integer = reinterpret_cast<SQLLEN>(value);
  // For these three fields the argument really is an address. The log shows just whether it was
  // set, which keeps its lines the same from run to run.
  const bool pointer =
      field == SQL_DESC_DATA_PTR || field == SQL_DESC_INDICATOR_PTR || field == SQL_DESC_OCTET_LENGTH_PTR;
  const LogFields fields = {{"Descriptor", std::string(descriptor->name)},
                            {"Record", std::to_string(number)},
                            {"Field", name},
                            {"Value", pointer ? (value ? "set" : "null") : std::to_string(integer)}};
  const auto outcome =
      stmt.connection.script.OutcomeFor("SQLSetDescField", ovdb::scripted::CallArgument{name, field});
  // The scripted outcome comes first: if it is a failure, the record below stays as it was.
  SQLRETURN result = descriptor->diagnostics.Answer(outcome);
  // Only the application row descriptor keeps what it is told; the others accept and forget it.
  if (SQL_SUCCEEDED(result) && descriptor == &stmt.rowDescriptor && number > 0) {
    // This is the record that SQLBindCol fills for the same column number. The cast to unsigned
    // relies on the number > 0 test above; record 0, the descriptor's header, is not stored.
    auto& record = descriptor->records[static_cast<SQLUSMALLINT>(number)];
    switch (field) {
      case SQL_DESC_TYPE:
      case SQL_DESC_CONCISE_TYPE:
        record.cType = static_cast<SQLSMALLINT>(integer);
        break;
      case SQL_DESC_PRECISION:
        record.precision = static_cast<SQLSMALLINT>(integer);
        break;
      case SQL_DESC_SCALE:
        record.scale = static_cast<SQLSMALLINT>(integer);
        break;
      case SQL_DESC_DATA_PTR:
        // Storing null here unbinds the column just as a null buffer in SQLBindCol does.
        record.data = value;
        break;
      case SQL_DESC_INDICATOR_PTR:
        record.indicator = static_cast<SQLLEN*>(value);
        break;
      case SQL_DESC_OCTET_LENGTH_PTR:
        record.octetLength = static_cast<SQLLEN*>(value);
        break;
      case SQL_DESC_OCTET_LENGTH:
        // The same member that SQLBindCol fills with its buffer length, counted in bytes.
        record.capacity = integer;
        break;
      default:
        // Replaces an outcome that had succeeded. The check applies to numbered records of the
        // application row descriptor; the other descriptors accept an unknown field.
        result = descriptor->diagnostics.Error("HY091", "Invalid descriptor field identifier");
    }
  }
  // Logged after the switch so that the line shows the final result, including an HY091 raised
  // there.
  ovdb::scripted::LogStatementCall(stmt, "SQLSetDescField", fields, result);
  return result;
}

}  // namespace

// The unnamed last argument is the length of the value. It is not needed, because the handled
// fields are integers or pointers.
SQLRETURN SQL_API SQLSetDescFieldW(SQLHDESC handle, SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value,
                                   SQLINTEGER) {
  return Guarded([&] { return SetDescriptorField(handle, number, field, value); });
}
SQLRETURN SQL_API SQLSetDescField(SQLHDESC handle, SQLSMALLINT number, SQLSMALLINT field, SQLPOINTER value,
                                  SQLINTEGER) {
  return Guarded([&] { return SetDescriptorField(handle, number, field, value); });
}
