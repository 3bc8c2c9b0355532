// Fetching rows into the bound columns, and reading a column of the current row with SQLGetData.
#include "tests/scripted_driver/conversion.h"
#include "tests/scripted_driver/guard.h"
#include "tests/scripted_driver/handles.h"
#include "tests/scripted_driver/names.h"
#include "tests/scripted_driver/script.h"
#include "tests/scripted_driver/statement_call.h"

using ovdb::scripted::AsStatement;
using ovdb::scripted::Cell;
using ovdb::scripted::ColumnScript;
using ovdb::scripted::CTarget;
using ovdb::scripted::Delivery;
using ovdb::scripted::Guarded;
using ovdb::scripted::LogFields;
using ovdb::scripted::RowRecord;
using ovdb::scripted::Statement;
using ovdb::scripted::StatementCall;

namespace {

// Gives SQLFetch the argument for its StatementCall: the label of the result, or nothing while the
// statement has no result.
std::optional<std::string> Label(const Statement& stmt) {
  if (!stmt.result) return std::nullopt;
  return stmt.result->label;
}

// The rows a fetch may reach: all of them, or SQL_ATTR_MAX_ROWS.
std::size_t RowLimit(const Statement& stmt) {
  // Needs stmt.result to be set, so SQLFetch asks only once it has seen an open cursor. A maximum
  // of 0 means no limit, as in ODBC. With 10 rows, a maximum of 3 gives 3 and a maximum of 50
  // gives 10.
  const auto rows = stmt.result->rows.size();
  const auto found = stmt.attributes.find(SQL_ATTR_MAX_ROWS);
  if (found == stmt.attributes.end() || found->second == 0) return rows;
  return std::min<std::size_t>(rows, found->second);
}

// A whole value into a bound buffer.
Delivery WriteBound(const Cell& cell, const ColumnScript& column, const RowRecord& record) {
  if (cell.isNull) {
    // SQL NULL can be told only through the indicator word, so a binding without one fails. With
    // one, the data buffer is left as it was.
    if (!record.indicator) return {SQL_ERROR, "22002", "Indicator variable required but not supplied", 0};
    return {SQL_SUCCESS, {}, {}, SQL_NULL_DATA};
  }
  // The binding may still hold SQL_C_DEFAULT; it is resolved per column here, because the choice
  // between pieces and a fixed value below needs the real type.
  const SQLSMALLINT cType =
      record.cType == SQL_C_DEFAULT ? ovdb::scripted::DefaultCType(column) : record.cType;
  const CTarget target{cType, record.precision, record.scale, record.data, record.capacity};
  if (ovdb::scripted::IsPiecewiseCType(cType)) {
    const auto bytes = ovdb::scripted::PiecewiseBytes(cell, column, cType);
    if (!bytes) return {SQL_ERROR, "07006", "Restricted data type attribute violation", 0};
    // The offset is local, so a bound column gets only the first piece of its value, and a later
    // fetch never continues it. NoTotal::Never keeps the true length in the indicator.
    std::size_t offset = 0;
    return ovdb::scripted::WritePiece(*bytes, offset, target, ovdb::scripted::NoTotal::Never);
  }
  return ovdb::scripted::WriteFixed(cell, column, target);
}

// NoTotal=always also loses the length of the last piece, as a driver that breaks the rule does; any
// other value only that of the pieces that are cut.
ovdb::scripted::NoTotal NoTotalOf(const StatementCall& call) {
  const std::optional<std::string> setting = call.Setting("NoTotal");
  if (!setting) return ovdb::scripted::NoTotal::Never;
  // Compared in upper case, so the script may write the value in either case.
  if (ovdb::scripted::UpperCase(*setting) == "ALWAYS") return ovdb::scripted::NoTotal::EveryPiece;
  return ovdb::scripted::NoTotal::CutPieces;
}

// The two words may be one and the same address, which is then written once. For SQL NULL only the
// indicator is set; the separate octet length keeps its old value.
void Store(const RowRecord& record, SQLLEN length) {
  if (record.indicator) *record.indicator = length;
  if (record.octetLength && record.octetLength != record.indicator && length != SQL_NULL_DATA)
    *record.octetLength = length;
}

// Keeps the gravest answer of the columns of a row, with every column's record.
SQLRETURN Combine(Statement& stmt, SQLRETURN result, const Delivery& delivery) {
  // A success changes nothing, and an error is never lowered again: a warning, then an error, then
  // a success end as SQL_ERROR with two records.
  if (delivery.result == SQL_SUCCESS) return result;
  stmt.diagnostics.records.push_back({delivery.sqlState, 0, "[Scripted] " + delivery.message});
  if (delivery.result == SQL_ERROR || result == SQL_ERROR) return SQL_ERROR;
  return SQL_SUCCESS_WITH_INFO;
}

}  // namespace

SQLRETURN SQL_API SQLFetch(SQLHSTMT handle) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLFetch", Label(*stmt));
    // An early answer leaves before the cursor is touched, so the row does not advance and a
    // repeated call can still fetch it.
    if (const auto early = call.Begin()) return call.Finish(*early, {});
    if (!stmt->cursorOpen) return call.Fail("24000", "Invalid cursor state", {});
    // Without this reset, SQLGetData on the new row would go on with the old row's bytes when the
    // column and C type are the same.
    stmt->piece = {};
    // At the end rowsFetched stays put, so further fetches answer SQL_NO_DATA again, and clearing
    // onRow makes SQLGetData refuse with 24000.
    if (stmt->rowsFetched >= RowLimit(*stmt)) {
      stmt->onRow = false;
      return call.Finish(SQL_NO_DATA, {});
    }
    // rowsFetched counts from 1 and is raised first, so the current row is at rowsFetched - 1,
    // here and in SQLGetData.
    ++stmt->rowsFetched;
    stmt->onRow = true;
    const auto& row = stmt->result->rows[stmt->rowsFetched - 1];
    SQLRETURN result = SQL_SUCCESS;
    for (const auto& [number, record] : stmt->rowDescriptor.records) {
      // A record without a data pointer is not bound, and one past the row's last cell has nothing
      // to deliver; both are passed over without a diagnostic.
      if (!record.data || number > row.size()) continue;
      const auto delivery = WriteBound(row[number - 1U], stmt->result->columns[number - 1U], record);
      // A column that fails keeps its length words unchanged, and the loop goes on, so the other
      // columns are still written.
      if (delivery.result != SQL_ERROR) Store(record, delivery.length);
      result = Combine(*stmt, result, delivery);
    }
    return call.Finish(result, {{"Row", std::to_string(stmt->rowsFetched)}});
  });
}

// Text and binary values come in pieces: each call continues where the last one of the same column
// and C type stopped, and the call after the last piece answers SQL_NO_DATA. Reading another column
// starts that column afresh.
SQLRETURN SQL_API SQLGetData(SQLHSTMT handle, SQLUSMALLINT number, SQLSMALLINT cType, SQLPOINTER buffer,
                             SQLLEN capacity, SQLLEN* indicator) {
  return Guarded([&]() -> SQLRETURN {
    auto* stmt = AsStatement(handle);
    if (!stmt) return SQL_INVALID_HANDLE;
    StatementCall call(*stmt, "SQLGetData", std::to_string(number));
    LogFields fields = {{"Column", std::to_string(number)},
                        {"CType", ovdb::scripted::CTypeName(cType)},
                        {"BufferLength", std::to_string(capacity)}};
    if (const auto early = call.Begin()) return call.Finish(*early, fields);
    if (!stmt->onRow) return call.Fail("24000", "Invalid cursor state", fields);
    if (number == 0 || number > stmt->result->columns.size())
      return call.Fail("07009", "Invalid descriptor index", fields);
    const auto& column = stmt->result->columns[number - 1U];
    const auto& cell = stmt->result->rows[stmt->rowsFetched - 1][number - 1U];
    // 38 and 0 are the precision and scale for SQL_C_NUMERIC unless SQL_ARD_TYPE takes them from
    // the row descriptor.
    CTarget target{cType, 38, 0, buffer, capacity};
    if (cType == SQL_ARD_TYPE) {
      const auto record = stmt->rowDescriptor.records.find(number);
      // SQL_ARD_TYPE needs a descriptor record with a definite type. Only type, precision and
      // scale come from it; the buffer and capacity stay those of this call.
      if (record == stmt->rowDescriptor.records.end() || record->second.cType == SQL_C_DEFAULT)
        return call.Fail("07009", "Invalid descriptor index", fields);
      target.cType = record->second.cType;
      target.precision = record->second.precision;
      target.scale = record->second.scale;
    } else if (cType == SQL_C_DEFAULT) {
      target.cType = ovdb::scripted::DefaultCType(column);
    }
    auto& piece = stmt->piece;
    // Compares the resolved type, so a read begun with SQL_C_DEFAULT continues when the next call
    // names the same type outright.
    if (!piece.started || piece.column != number || piece.cType != target.cType) {
      piece = {number, target.cType, {}, 0, true, false};
      if (!cell.isNull && ovdb::scripted::IsPiecewiseCType(target.cType)) {
        auto bytes = ovdb::scripted::PiecewiseBytes(cell, column, target.cType);
        if (!bytes) return call.Fail("07006", "Restricted data type attribute violation", fields);
        // The value is converted once and kept; later calls only move the offset through these
        // bytes.
        piece.bytes = std::move(*bytes);
      }
    }
    // A driver that starts the value afresh at every read.
    if (call.Setting("Restart")) {
      // Rewinding must come before the finished test below, or a value read to its end would
      // answer SQL_NO_DATA instead of starting again.
      piece.offset = 0;
      piece.finished = false;
    }
    if (piece.finished) return call.Finish(SQL_NO_DATA, fields);
    if (cell.isNull) {
      if (!indicator) return call.Fail("22002", "Indicator variable required but not supplied", fields);
      *indicator = SQL_NULL_DATA;
      // A NULL is delivered once as well: the next read of the same column and type answers
      // SQL_NO_DATA.
      piece.finished = true;
      fields.emplace_back("Indicator", "SQL_NULL_DATA");
      return call.Finish(SQL_SUCCESS, fields);
    }
    // Only fixed values are refused without a buffer; piecewise types go on to WritePiece.
    if (!buffer && !ovdb::scripted::IsPiecewiseCType(target.cType))
      return call.Fail("HY009", "Invalid use of null pointer", fields);
    Delivery delivery;
    if (ovdb::scripted::IsPiecewiseCType(target.cType)) {
      delivery = ovdb::scripted::WritePiece(piece.bytes, piece.offset, target, NoTotalOf(call));
      // A cut piece is SQL_SUCCESS_WITH_INFO and leaves the value open. Ten characters read as
      // SQL_C_CHAR into 5 bytes come as 4, 4 and 2, the cut pieces reporting lengths 10 and 6
      // unless NoTotal is set; the fourth call answers SQL_NO_DATA.
      piece.finished = delivery.result == SQL_SUCCESS;
    } else {
      delivery = ovdb::scripted::WriteFixed(cell, column, target);
      piece.finished = true;
    }
    // Leaves before the indicator is written, so a failed read does not change the caller's length
    // word.
    if (delivery.result == SQL_ERROR) return call.Fail(delivery.sqlState, delivery.message, fields);
    if (indicator) *indicator = delivery.length;
    fields.emplace_back("Indicator",
                        delivery.length == SQL_NO_TOTAL ? "SQL_NO_TOTAL" : std::to_string(delivery.length));
    if (delivery.result == SQL_SUCCESS_WITH_INFO)
      stmt->diagnostics.records.push_back({delivery.sqlState, 0, "[Scripted] " + delivery.message});
    return call.Finish(delivery.result, fields);
  });
}
