/*
 * Reads the result of one query in two independent ways, so that the two can be compared cell by
 * cell. ReadBare runs the statement over plain ODBC and asks for each column in the C type that
 * suits its kind. ReadThroughDriver runs it through the exported Db functions, prepares one
 * binding record and one buffer per field, then reads records up to the end of the data and copies
 * the values out through TakeValue. Both keep the order of rows and columns, so equal indexes mean
 * the same value, and both hand a failure back as text.
 */
#include "tests/value_round_trip/readings.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/global_memory.h"
#include "platform/utf.h"
#include "tests/logon/host_logon.h"

namespace ovdb::round_trip {
namespace {

// Must run before the next call on the statement or its release, which discard the diagnostics.
// The buffers start as zeros, so without a record the state and message are empty.
std::string StatementError(SQLHSTMT statement, const char* call) {
  SQLCHAR state[6] = {};
  SQLCHAR message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  SQLGetDiagRecA(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
  return std::string(call) + " failed: " + reinterpret_cast<const char*>(state) + " " +
         reinterpret_cast<const char*>(message);
}

struct StatementFreer {
  void operator()(void* statement) const { SQLFreeHandle(SQL_HANDLE_STMT, statement); }
};

// The whole value of a column of the current row, read in pieces while the driver says that it
// cut the piece. Text pieces end with a terminator that is not part of the value. The pieces are
// larger than any generated value: MariaDB's driver loses the end of some wide texts that it hands
// out in pieces (the database's own conversion to UTF-16 shows the units that go missing), and hands
// a text out whole into a buffer of two bytes for each of its UTF-8 bytes.
bool ReadWhole(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT cType, Cell& cell, std::string& out,
               std::string* failure) {
  constexpr std::size_t kPieceBytes = std::size_t{1} << 20;
  // Kept between calls, one per thread, so a megabyte is neither put on the stack nor allocated
  // for each cell. Text of earlier cells stays in it.
  static thread_local std::vector<char16_t> units(kPieceBytes / sizeof(char16_t));
  char* piece = reinterpret_cast<char*>(units.data());
  const SQLLEN terminator = cType == SQL_C_WCHAR ? 2 : cType == SQL_C_CHAR ? 1 : 0;
  out.clear();
  for (bool first = true;; first = false) {
    SQLLEN indicator = 0;
    const SQLRETURN rc =
        SQLGetData(statement, number, cType, piece, static_cast<SQLLEN>(kPieceBytes), &indicator);
    // After a cut piece this answer means that nothing was left over, so the value is complete. On
    // the first call it goes on to the error.
    if (rc == SQL_NO_DATA && !first) return true;
    if (!SQL_SUCCEEDED(rc)) {
      *failure = StatementError(statement, "SQLGetData");
      return false;
    }
    if (indicator == SQL_NULL_DATA) {
      cell.null = true;
      return true;
    }
    const SQLLEN room = static_cast<SQLLEN>(kPieceBytes) - terminator;
    // For a cut piece the indicator tells what was left before the call, or that the total is
    // unknown, not the size of the piece. The piece fills all but the terminator: 1048576 - 2 =
    // 1048574 bytes for wide text.
    if (rc == SQL_SUCCESS_WITH_INFO) {
      out.append(piece, static_cast<std::size_t>(room));
      continue;
    }
    // MariaDB's driver reports some wide texts a unit or more short, though its terminator is
    // in the right place; no generated value holds NUL, so the terminator tells the length.
    std::size_t length = static_cast<std::size_t>(indicator);
    if (cType == SQL_C_WCHAR) {
      // length counts bytes and moves by one unit of two: a text of three units stops at 6, where
      // units[3] is zero. Stopping at the first zero keeps older text further back in the buffer
      // out.
      for (length = 0; length < static_cast<std::size_t>(room) && units[length / 2]; length += 2) {
      }
    }
    out.append(piece, length);
    return true;
  }
}

bool ReadCell(SQLHSTMT statement, SQLUSMALLINT number, const ColumnKind& column, Cell& cell,
              std::string* failure) {
  switch (column.kind) {
    case Kind::Text:
    case Kind::LongText: {
      std::string units;
      if (!ReadWhole(statement, number, SQL_C_WCHAR, cell, units, failure)) return false;
      cell.text.assign(reinterpret_cast<const char16_t*>(units.data()), units.size() / 2);
      return true;
    }
    case Kind::Binary:
    case Kind::LongBinary:
      return ReadWhole(statement, number, SQL_C_BINARY, cell, cell.bytes, failure);
    case Kind::Float: {
      SQLLEN indicator = 0;
      if (!SQL_SUCCEEDED(
              SQLGetData(statement, number, SQL_C_DOUBLE, &cell.real, sizeof cell.real, &indicator))) {
        *failure = StatementError(statement, "SQLGetData");
        return false;
      }
      cell.null = indicator == SQL_NULL_DATA;
      return true;
    }
    case Kind::Exact:
      if (column.describedAsDouble) {
        // The changed copy sends the call to the Float case, which ends the recursion. An exact
        // column without the flag is read as text, so no digit is lost to a double.
        ColumnKind asDouble = column;
        asDouble.kind = Kind::Float;
        return ReadCell(statement, number, asDouble, cell, failure);
      }
      [[fallthrough]];
    default:
      return ReadWhole(statement, number, SQL_C_CHAR, cell, cell.bytes, failure);
  }
}

}  // namespace

Rows ReadBare(SQLHDBC connection, const std::string& sql, const std::vector<ColumnKind>& columns,
              std::string* failure) {
  SQLHSTMT handle = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle))) {
    *failure = "SQLAllocHandle failed";
    return {};
  }
  const std::unique_ptr<void, StatementFreer> statement(handle);
  std::u16string text = platform::Utf8ToUtf16(sql);
  if (!SQL_SUCCEEDED(SQLExecDirectW(handle, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS))) {
    *failure = StatementError(handle, "SQLExecDirect");
    return {};
  }
  Rows rows;
  for (;;) {
    const SQLRETURN rc = SQLFetch(handle);
    if (rc == SQL_NO_DATA) return rows;
    if (!SQL_SUCCEEDED(rc)) {
      *failure = StatementError(handle, "SQLFetch");
      return {};
    }
    // Columns are read from left to right, numbered from 1, because many ODBC drivers let
    // SQLGetData move only forward within a row. The row starts with a default cell for each
    // column.
    std::vector<Cell>& row = rows.emplace_back(columns.size());
    for (std::size_t i = 0; i < columns.size(); ++i)
      if (!ReadCell(handle, static_cast<SQLUSMALLINT>(i + 1), columns[i], row[i], failure)) return {};
  }
}

namespace {

// Tells how many bytes to copy for a value without a terminator. Doubles, currency and 64-bit
// integers take the default of 8, as does a type not listed.
std::size_t FixedSize(uint32_t type) {
  switch (type) {
    case DbValueType_Int8:
    case DbValueType_UInt8:
      return 1;
    case DbValueType_Int16:
    case DbValueType_UInt16:
    case DbValueType_Boolean:
      return 2;
    case DbValueType_Int32:
    case DbValueType_UInt32:
      return 4;
    case DbValueType_Date:
    case DbValueType_Time:
    case DbValueType_DateTime:
      return sizeof(DbDateTime);
    case DbValueType_Decimal:
      return sizeof(DbDecimal);
    default:
      return 8;
  }
}

bool IsNumber(uint32_t type) {
  return type == DbValueType_Double || type == DbValueType_Currency || type == DbValueType_Decimal ||
         type == DbValueType_Int64 || type == DbValueType_UInt64;
}

// Sets the caller's pointer to null after the release, so one errors variable can serve call after
// call without being freed twice.
std::string ChainText(DbErrorInfo*& errors) {
  std::string text = logon_testing::ChainText(errors);
  DbFreeErrorInfo(errors);
  errors = nullptr;
  return text;
}

// Copies the value out of wherever it arrived, and releases what the driver handed over.
void TakeValue(HostValue& value, void* data, const std::byte* hostBuffer) {
  value.pointerNull = data == nullptr;
  if (!data || value.isNull == 1) return;
  // The address decides who owns the memory: the host's buffer is left alone, while any other
  // pointer is the driver's allocation and is released below once its bytes are copied.
  value.inHostBuffer = data == hostBuffer;
  const bool text = value.type == DbValueType_String || value.type == DbValueType_Memo;
  if (value.type == DbValueType_Blob && !value.inHostBuffer) {
    // Such a blob arrives as a global memory handle, not as a pointer to its bytes. It must be
    // locked to be read, the memory object's size is its length, and DbFreeFieldValue is not used
    // for it.
    const auto* bytes = static_cast<const std::byte*>(platform::LockGlobalMemory(data));
    value.bytes.assign(bytes, bytes + platform::GlobalMemorySize(data));
    platform::UnlockGlobalMemory(data);
    platform::FreeGlobalMemory(data);
    return;
  }
  if (text) {
    const auto* units = static_cast<const char16_t*>(data);
    std::size_t length = 0;
    // A buffer of 20 bytes has room for 10 units. If none of them is zero, the scan stops at 10,
    // which equals room, and the text counts as unterminated. Text in the driver's memory relies
    // on its terminator.
    const std::size_t room = value.inHostBuffer ? value.hostSize / 2 : SIZE_MAX;
    while (length < room && units[length]) ++length;
    value.unterminated = length == room;
    value.bytes.assign(static_cast<const std::byte*>(data),
                       static_cast<const std::byte*>(data) + length * sizeof(char16_t));
  } else {
    const std::size_t size = value.inHostBuffer ? std::min<std::size_t>(FixedSize(value.type), value.hostSize)
                                                : FixedSize(value.type);
    value.bytes.assign(static_cast<const std::byte*>(data), static_cast<const std::byte*>(data) + size);
  }
  if (!value.inHostBuffer) DbFreeFieldValue(data);
}

HostValue ReadField(DbRowsetHandle* rowset, const DbFieldBinding* binding, std::vector<std::byte>& buffer) {
  HostValue value;
  value.hostSize = static_cast<uint32_t>(buffer.size());
  // The filler is not zero, so an old zero byte cannot pass for a terminator that the driver
  // failed to write, and bytes left unwritten stand out.
  std::fill(buffer.begin(), buffer.end(), std::byte{0x5A});
  void* data = buffer.empty() ? nullptr : buffer.data();
  DbErrorInfo* errors = nullptr;
  value.result = DbReadFieldValue(rowset, binding, 0, 0, &data, value.hostSize, &value.isNull, &value.type,
                                  &value.kind, &errors);
  value.errorText = ChainText(errors);
  if (value.result == 0) TakeValue(value, data, buffer.empty() ? nullptr : buffer.data());
  return value;
}

struct RowsetCloser {
  void operator()(DbRowsetHandle* rowset) const { DbCloseRowset(rowset, nullptr); }
};
struct BindingFreer {
  void operator()(DbFieldBinding* binding) const { DbFreeFieldBinding(binding); }
};

}  // namespace

uint32_t UnboundSize(std::size_t row, uint32_t reportedSize, uint32_t hostType) {
  // A long column reports its declared size, up to 4 GB on MariaDB; a host offers less than that.
  reportedSize = std::min(reportedSize, uint32_t{1} << 16);
  // For a text reported as 42 bytes, rows 0, 1 and 2 get 0, 42 and (42 / 4) * 2 = 20 bytes, and
  // row 3 starts again at 0. Dividing first keeps the halved size to whole units.
  switch (row % 3) {
    case 0:
      return 0;
    case 1:
      return reportedSize;
    default:
      // Half of a text's room, a few bytes of any other value.
      if (hostType == DbValueType_String || hostType == DbValueType_Memo) return (reportedSize / 4) * 2;
      return 4;
  }
}

HostReading ReadThroughDriver(DbServerHandle* server, const std::u16string& sql, HostPath path,
                              bool keepBigIntAsDouble) {
  HostReading reading;
  DbQueryOptions options{};
  options.size = sizeof options;
  options.keepBigIntAsDouble = keepBigIntAsDouble ? 1 : 0;
  DbRowsetHandle* handle = nullptr;
  DbErrorInfo* errors = nullptr;
  DbResult result = DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, &options, sql.c_str(), nullptr,
                                   &handle, nullptr, &errors);
  // Takes the handle before the result is checked, so every way out closes the rowset. The owners
  // of the bindings are declared later and so are destroyed first, while the rowset is still open.
  const std::unique_ptr<DbRowsetHandle, RowsetCloser> rowset(handle);
  if (result != 0) {
    reading.failure = "DbExecuteQuery answered " + std::to_string(result) + ": " + ChainText(errors);
    return reading;
  }
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  result = DbFetchRowsetFields(handle, &count, &fields, &errors);
  if (result != 0) {
    reading.failure = "DbFetchRowsetFields answered " + std::to_string(result) + ": " + ChainText(errors);
    return reading;
  }
  for (uint32_t i = 0; i < count; ++i) {
    reading.fields.push_back(*fields[i]);
    reading.fieldNames.emplace_back(fields[i]->name ? fields[i]->name : u"");
  }
  DbFreeFieldList(count, fields);

  std::vector<std::unique_ptr<DbFieldBinding, BindingFreer>> owned;
  // Records of the test's own, which only the driver's records may be released with DbFreeFieldBinding.
  std::vector<std::unique_ptr<DbFieldBinding>> ownRecords;
  std::vector<DbFieldBinding*> bindings;
  std::vector<std::vector<std::byte>> buffers(count);
  std::vector<uint32_t> requestTypes(count, DbValueType_Unset);
  reading.boundFlags.assign(count, 0);
  for (uint32_t i = 0; i < count; ++i) {
    const DbFieldInfo& field = reading.fields[i];
    DbFieldBinding* made = nullptr;
    if (path == HostPath::Bound) {
      // A 64-bit integer is requested as a double into 8 bytes, while a text or a 32-bit integer
      // keeps its own type and the reported size.
      requestTypes[i] = IsNumber(field.type) ? uint32_t{DbValueType_Double} : field.type;
      buffers[i].resize(IsNumber(field.type) ? 8 : field.nBytesInField);
      DbFieldBindingRequest request{};
      request.lookupKind = DbLookupKind_ByNumber;
      request.columnNumber = i + 1;
      // The binding refers to this address while records are read, so a bound buffer must not be
      // resized. The resizing in the read loop is reached only on the unbound path.
      request.hostBuffer = buffers[i].data();
      request.hostBufferSize = static_cast<uint32_t>(buffers[i].size());
      request.hostValueType = requestTypes[i];
      result = DbBindToFieldEx(handle, &request, &reading.boundFlags[i], &made, &errors);
      owned.emplace_back(made);
      if (result != 0) {
        reading.failure = "DbBindToFieldEx answered " + std::to_string(result) + ": " + ChainText(errors);
        return reading;
      }
    } else {
      // A binding made at no binding time: each value is read by DbReadFieldValue.
      ownRecords.push_back(std::make_unique<DbFieldBinding>(DbFieldBinding{i, 0}));
      made = ownRecords.back().get();
    }
    bindings.push_back(made);
  }

  const DbReadOptions readOptions{0, 1, 0};
  std::vector<uint16_t> nullFlags(count);
  std::vector<uint32_t> types(count);
  std::vector<uint32_t> kinds(count);
  for (int direction = DbReadDirection_First;; direction = DbReadDirection_Next) {
    for (uint32_t i = 0; i < count; ++i)
      if (reading.boundFlags[i]) std::fill(buffers[i].begin(), buffers[i].end(), std::byte{0x5A});
    // Reset for each record, so an entry that the driver leaves unwritten shows as 7 or 777 and
    // not as the previous row's answer.
    std::fill(nullFlags.begin(), nullFlags.end(), uint16_t{7});
    std::fill(types.begin(), types.end(), 777u);
    std::fill(kinds.begin(), kinds.end(), 777u);
    // The record reader takes only the rowset's own bindings; records of the test's own are read
    // by DbReadFieldValue alone.
    const uint32_t inArray = path == HostPath::Unbound ? 0 : count;
    result = DbReadRecordEx(handle, direction, nullptr, &readOptions, bindings.data(), nullptr, nullptr,
                            inArray, nullFlags.data(), types.data(), kinds.data(), &errors);
    if (result == DbErr_EndOfData) break;
    if (result != 0) {
      reading.failure = "DbReadRecordEx answered " + std::to_string(result) + " at row " +
                        std::to_string(reading.rows.size()) + ": " + ChainText(errors);
      return reading;
    }
    // Taken before the new row is added, so the first record has index 0 and UnboundSize offers it
    // no buffer.
    const std::size_t row = reading.rows.size();
    std::vector<HostValue>& values = reading.rows.emplace_back(count);
    for (uint32_t i = 0; i < count; ++i) {
      HostValue& value = values[i];
      if (reading.boundFlags[i]) {
        value.result = 0;
        value.bound = true;
        value.isNull = nullFlags[i];
        value.type = types[i];
        value.kind = kinds[i];
        value.hostSize = static_cast<uint32_t>(buffers[i].size());
        // Passing the buffer as both pointers marks the value as lying in the host's own memory,
        // so nothing is freed.
        TakeValue(value, buffers[i].data(), buffers[i].data());
      } else {
        if (path == HostPath::Unbound)
          buffers[i].resize(UnboundSize(row, reading.fields[i].nBytesInField, reading.fields[i].type));
        value = ReadField(handle, bindings[i], buffers[i]);
      }
      value.requestType = requestTypes[i];
    }
  }
  return reading;
}

}  // namespace ovdb::round_trip
