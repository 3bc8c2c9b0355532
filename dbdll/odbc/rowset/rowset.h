// One ODBC statement and its result set: executing it, describing and binding its columns, fetching
// its rows one at a time and reading their values, long ones included.
//
// A rowset made on a connection borrows the connection's call layer and dialect. A connection that goes
// first closes the statements of its rowsets, which are then left without one. A rowset made for attaching
// wraps a statement of the host's, which it never frees, and owns the call layer and dialect it is given. A
// rowset is used by one thread at a time.
//
// Every operation throws a CErrorList when the driver fails: the statement's diagnostics, or the
// connection's for the allocation of the statement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/api/odbc_api.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "dbdll/odbc/rowset/field_read_plan.h"
#include "dbdll/odbc/rowset/kept_long_values.h"
#include "dbdll/odbc/rowset/record_plan.h"
#include "ovdb/records.h"
#include "platform/global_memory.h"

namespace ovdb {

class CConnection;
class CMagicWand;
// Memory that a long value is read into; defined with the long data.
class LongValueTarget;

// Decided by ChooseFieldBinding: whether the driver writes a column straight into the host's buffer,
// or the value is converted into it at each read.
struct FieldBindingChoice {
  bool direct = false;
  bool converted = false;
};

class CRowset {
 public:
  // Allocates a statement on the connection.
  explicit CRowset(CConnection& connection);
  // Wraps the host's statement for attaching.
  CRowset(SQLHSTMT statement, std::unique_ptr<COdbcapi> api, std::unique_ptr<CMagicWand> dialect);
  CRowset(const CRowset&) = delete;
  CRowset& operator=(const CRowset&) = delete;
  // Closes the rowset; a failure to do so is traced and dropped.
  virtual ~CRowset();

  // ---- Statements ----
  void Prepare(const std::u16string& text);
  // Answer SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, SQL_STILL_EXECUTING or SQL_NO_DATA; anything else
  // throws.
  SQLRETURN Execute();
  SQLRETURN ExecDirect(const std::u16string& text);
  // The poll of an asynchronous statement: the call that started it (SQLExecute for a prepared one),
  // made again.
  SQLRETURN Reexecute();
  // Whether the last execution, or its last poll, answered SQL_STILL_EXECUTING. Polling a statement
  // that has finished would run it a second time.
  bool StillExecuting() const { return stillExecuting_; }
  // Also marks the connection busy or idle.
  void SetCursorOpen(bool open);
  void SetExecuteMode(bool bindBesideLongColumns);
  // Takes effect only where the driver runs statements asynchronously one by one.
  void SetAsyncEnable(bool on);
  // 0 sets no limit; a driver that refuses the limit still executes.
  void SetMaxRows(uint32_t maxRows);
  // Binds the host's value as input parameter index + 1. The rowset keeps its own copies of the
  // description, the value and the indicator until the statement is freed; the host's value is
  // neither changed nor kept.
  void BindParameter(uint16_t index, const CColumn& parameter, const TypedValue* value);
  // Releases the parameter copies, closes the cursor and frees the statement; a rowset for attaching
  // gives up its call layer and dialect and leaves the statement alone.
  void Close();
  // Closes the statement of a rowset whose connection is about to go, as Close does, and drops the
  // connection, its call layer and its dialect; the rowset answers as one without a statement from
  // then on, and its destruction calls nothing. A failure to close is traced.
  void LetGoOfConnection() noexcept;
  // False for a rowset that has let go of its connection, or closed the statement it was attached to.
  bool HasStatement() const { return api != nullptr; }
  // The diagnostics of the handle that the type picks; null handles stand for the rowset's own.
  CErrorList MakeStatementError(SQLSMALLINT handleType = SQL_HANDLE_STMT, SQLHENV henv = SQL_NULL_HENV,
                                SQLHDBC hdbc = SQL_NULL_HDBC, SQLHSTMT hstmt = SQL_NULL_HSTMT) const;

  // ---- Columns ----
  // Describes the statement's first result that has columns once; later calls answer the kept
  // count. A statement without one throws (see FindResultWithColumns).
  int16_t DescribeColumns();
  void DescribeColumn(int16_t index);
  bool IsLongColumn(int16_t index) const;
  // False: the column is read with SQLGetData after each fetch.
  bool CanBindColumn(int16_t index) const;
  void BindColumn(int16_t index);
  void BindAllColumns();
  // Binds into the host's buffer, or into the column's own with a conversion into the host's at each
  // read; answers whether the host's buffer receives the value. An index outside the result throws
  // a CErrorList of Text::ColumnNotInResult, which an export answers with DbErr_FieldNotFound; so
  // does BindColumn.
  bool BindColumnToField(int16_t index, const DbFieldBindingRequest& request);
  FieldBindingChoice ChooseFieldBinding(const CColumn& column, const DbFieldBindingRequest& request) const;
  // The column no longer receives its value in the host's buffer: one bound there directly is
  // unbound, and one converted there keeps its own buffer. A driver's refusal to unbind is traced.
  void ReleaseHostBuffer(int16_t index) noexcept;
  // Makes a SQL_C_NUMERIC column readable through the application row descriptor: its type,
  // precision and scale, and, when bindBuffer is set, its buffer and length word, which binds it.
  SQLRETURN BindNumericDescriptor(int16_t index, bool bindBuffer = true);
  // Works out the column's reading facts (CColumn::reading) for the C type and bind size it has now:
  // the dialect's host type, whether it is long, its null test, the size a value needs and the
  // conversion routine. Binding and reading a column do this; a reader of a column that was
  // neither bound nor read does it first.
  void PrepareReading(int16_t index);

  // ---- The catalog's descriptions of a table's columns and a procedure's parameters (defined in
  // the catalog folder) ----
  // Each appends to the column list and answers the rowset's column count; they throw the
  // catalog's diagnostics. Only the named object's rows are taken, whatever its name's characters.
  // A table for which the catalog lists nothing is described by an empty select on it.
  int16_t DescribeTableColumns(const std::u16string& catalog, const std::u16string& owner,
                               const std::u16string& table);
  // The result of "select * from NAME where 0=1"; it keeps the connection busy until this rowset
  // closes.
  int16_t DescribeByEmptySelect(const std::u16string& qualifiedName);
  int16_t DescribeProcedureParameters(const std::u16string& catalog, const std::u16string& owner,
                                      const std::u16string& procedure);

  // ---- Fetching ----
  // Null for an index outside the result.
  CColumn* GetColumn(int16_t index) { return InRange(index, columns) ? &columns[Slot(index)] : nullptr; }
  const CColumn* GetColumn(int16_t index) const {
    return InRange(index, columns) ? &columns[Slot(index)] : nullptr;
  }
  CData* GetData(int16_t index) { return InRange(index, values) ? &values[Slot(index)] : nullptr; }
  // Throw Text::ColumnNotInResult for an index outside the result.
  CColumn& ColumnAt(int16_t index);
  const CColumn& ColumnAt(int16_t index) const;
  CData& DataAt(int16_t index);
  // SQLFetch; throws only for SQL_ERROR and SQL_INVALID_HANDLE.
  SQLRETURN FetchRow();
  // Whether the statement has a result with columns to fetch from, which it looks for once; a
  // statement without one, such as an update, has no record.
  bool HasResultColumns() {
    return (described && columnCount > 0) || resultFound_ || LooksForResultColumns();
  }
  // The last fetch found no further record: there is no value to read.
  bool PastLastRecord() const { return pastLastRecord_; }
  // Nothing has fetched a record of the statement yet, so there is no value to read either. The
  // host's statement that a rowset is attached to may stand on a record that the host fetched.
  bool BeforeFirstRecord() const { return beforeFirstRecord_; }
  void MarkPastLastRecord() { pastLastRecord_ = true; }
  // Answers SQL_ERROR at once, without a call and without diagnostics.
  SQLRETURN AlternateFetch();
  // After the catalog's last fetch: throws a failure, closes the cursor at SQL_NO_DATA.
  void CheckFetchResult(SQLRETURN result);
  // Reads an unbound column of the current row into its buffer, once a row: a second read of the
  // row keeps what the first read. The column stays unbound. A value beyond the buffer (see
  // ReadWholeValue) is read on to its end.
  void GetColumnData(int16_t index);
  // A bound column whose value the driver cut at the end of its buffer, because it declared too small
  // a size or none: the value is read again whole with SQLGetData, which the three drivers allow on a
  // bound column, and held beside the buffer for this row. Nothing for a value that fitted.
  void ReadWholeValue(int16_t index);
  // The column's buffer, as the last fetch or read left it; null for an index outside the result
  // or a column without a buffer.
  std::byte* GetValueBuffer(uint16_t index);
  bool NumericsAsDouble() const;
  void Cancel();
  // Changes whenever a column's binding or reading facts change, or the columns are described, so
  // that a record plan made before is made again.
  uint64_t BindingGeneration() const { return bindingGeneration_; }
  // The record reader's plan for the host's array of bindings (see record_plan.h).
  RecordPlan recordPlan;
  // The plans of reading each column's value (see field_read_plan.h), one per described column.
  std::vector<PlannedFieldRead> fieldReads;
  // The column's plan while it holds and the rowset stands on a record; null otherwise.
  const PlannedFieldRead* PlannedReadOf(uint32_t columnIndex) const {
    if (pastLastRecord_ || beforeFirstRecord_ || columnIndex >= fieldReads.size()) return nullptr;
    const PlannedFieldRead& read = fieldReads[columnIndex];
    return read.generation == bindingGeneration_ ? &read : nullptr;
  }

  // ---- Long data ----
  // Piece sizes from the string table, in the host's language.
  void LoadChunkSizes(std::u16string_view locale);
  // The current row's value: a global-memory block of exactly its bytes, or null for NULL and for an
  // empty value. A second read of the column in the same row hands out the same value again.
  platform::GlobalHandle ReadLongBinary(int16_t index);
  // The current row's value as a new text; null for NULL. A second read likewise.
  HostText ReadLongText(int16_t index);
  // A new text of length characters, at most length - 1 of them converted from the narrow text in
  // the thread's ANSI code page; empty when that fails.
  static HostText AnsiToWideString(const char* text, std::size_t length);

  // ---- Data, read by the catalog and the exports ----
  CConnection* connection = nullptr;
  SQLHSTMT statement = SQL_NULL_HSTMT;
  std::vector<CColumn> columns;
  // One per column, sized once by DescribeColumns before anything is bound.
  std::vector<CData> values;
  int16_t columnCount = 0;
  std::u16string statementText;
  bool hasLongColumn = false;
  bool described = false;
  bool statementOpen = false;
  COdbcapi* api = nullptr;
  CMagicWand* dialect = nullptr;
  bool ownsStatement = true;
  uint32_t binaryChunkSize = 65536;
  uint32_t textChunkSize = 65536;
  bool cursorOpen = false;
  bool executedInMode2 = false;
  bool keepBigIntAsDouble = false;

 private:
  // A bound parameter's own description, indicator and value bytes, at addresses that stay put until
  // the statement is freed.
  struct BoundParameter;

  void AllocStatement(CConnection& connection);
  // Enters the rowset in its connection's list, or takes it out; neither allocates.
  void LinkToConnection();
  void UnlinkFromConnection();
  // The column count of the statement's first result that has columns, moving past row counts; a
  // statement with none, such as a setting or a procedure that returns no rows, throws
  // Text::NoResultColumns, which an export answers with DbErr_FieldNotFound, and does so again
  // without asking the driver.
  SQLSMALLINT FindResultWithColumns();
  // HasResultColumns' first look, which it makes once.
  bool LooksForResultColumns();
  // The same, with nothing for a statement without a result with columns.
  std::optional<SQLSMALLINT> CountResultColumns();
  SQLRETURN Run(bool prepared, const std::u16string& text);
  template <typename Item>
  static bool InRange(int16_t index, const std::vector<Item>& items) {
    return index >= 0 && static_cast<std::size_t>(index) < items.size();
  }
  static std::size_t Slot(int16_t index) { return static_cast<std::size_t>(index); }
  // The column's buffer of its bind size, allocated anew; false for a size of 0. Running out of
  // memory unbinds the column before the exception leaves.
  bool AllocateColumnBuffer(int16_t index);
  platform::GlobalHandle ReadLongBinaryFromDriver(int16_t index);
  // A long text with its characters, which end at the terminator of the host's text.
  struct LongText {
    LongText() = default;
    LongText(HostText read, std::size_t length) : text(std::move(read)), characters(length) {}
    // A text whose terminator tells its length: a narrow driver's, widened, or a dialect's own read.
    explicit LongText(HostText read)
        : text(std::move(read)), characters(text ? std::char_traits<DbChar>::length(text.get()) : 0) {}
    HostText text;
    std::size_t characters = 0;
  };
  LongText ReadLongTextFromDriver(int16_t index);
  // A long value read into the target: a small first read, then the rest. Answers the bytes read,
  // or nothing for NULL.
  std::optional<std::size_t> ReadLongValue(int16_t index, SQLSMALLINT cType, uint32_t firstBytes,
                                           uint32_t pieceBytes, uint32_t unitBytes, LongValueTarget& target);
  // The column's value from where SQLGetData stands to its end, texts without a terminator; the first
  // read asks for firstBytes. Nothing for NULL, or where nothing is left.
  std::optional<std::vector<std::byte>> ReadValueOnward(int16_t index, SQLSMALLINT cType,
                                                        uint64_t firstBytes);
  // Keeps the whole value read for the column beside its buffer, for this row.
  void HoldWholeValue(CData& data, std::vector<std::byte> bytes, bool text);
  // Whether the driver cut a piece of a long value to the usable bytes of its room.
  bool PieceWasCut(SQLRETURN result, SQLLEN indicator, std::size_t usable) const;
  // Switches asynchronous mode off once the execution has finished.
  void EndAsynchronousMode();
  void CloseCursor();
  void FreeStatement();
  // Binds the column's own buffer, which it has, as its C type and size say.
  void BindOwnBuffer(int16_t index);
  // Remembers that the statement holds addresses of the column's buffers.
  void NoteBound(SQLSMALLINT ordinal);
  // Unbinds every column this rowset bound, so that a statement that outlives the rowset (the host's)
  // writes to none of its buffers; a failure is traced.
  void UnbindColumns();

  // The call that started the statement, which Reexecute repeats.
  bool prepared_ = false;
  bool stillExecuting_ = false;
  // The driver said that the statement has no further result.
  bool resultsEnded_ = false;
  // The statement has a result with columns (HasResultColumns).
  bool resultFound_ = false;
  bool pastLastRecord_ = false;
  bool beforeFirstRecord_ = true;
  // SQL_ATTR_ASYNC_ENABLE is on.
  bool asynchronous_ = false;
  // A column is read as SQL_C_BIT, whose length word some drivers leave unwritten (see FetchRow).
  bool presetsLengthWords_ = false;
  // Counts the rows fetched, so that an unbound column's buffer knows the row it holds.
  uint64_t fetchCount_ = 0;
  // Starts at 1, so that a plan of generation 0 is none.
  uint64_t bindingGeneration_ = 1;
  // Some column holds a whole value of the current row beside its buffer (ReadWholeValue).
  bool holdsWholeValues_ = false;
  // This rowset marked the connection busy, and Close marks it idle again.
  bool markedBusy_ = false;
  std::vector<std::unique_ptr<BoundParameter>> parameters_;
  // The long values handed out for the current row.
  KeptLongValues keptLongValues_;
  // The ordinals of the columns bound by BindCol or through the row descriptor.
  std::vector<SQLSMALLINT> boundOrdinals_;
  // The neighbours in the list of the connection's rowsets (CConnection::newestRowset).
  CRowset* olderOnConnection_ = nullptr;
  CRowset* newerOnConnection_ = nullptr;
  bool linked_ = false;
  std::unique_ptr<COdbcapi> ownedApi_;
  std::unique_ptr<CMagicWand> ownedDialect_;
};

struct CRowset::BoundParameter {
  // The copy's lengthIndicator is the word the driver reads.
  CColumn description;
  std::vector<std::byte> value;
};

}  // namespace ovdb
