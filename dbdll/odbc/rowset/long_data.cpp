// Long values, read with SQLGetData after each fetch: a small first read tells the total length,
// then the rest follows in one read where the driver knows it, in pieces where it does not. The
// value is read on for as long as the driver reports it cut, and a failing read fails the value:
// a lost connection must never pass off the part read so far as the whole.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/rowset/still_executing.h"
#include "platform/process.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The most that the column size may make the driver write in one read of a long text.
constexpr uint64_t kLargestGuessBytes = uint64_t{16} << 20;

// A piece size from the string table; nothing for a text that is not a number above 0.
std::optional<uint32_t> PieceSize(Text id, std::u16string_view locale) {
  const std::optional<int64_t> size = TQLib201::NeutralString::ToInt64(LoadResourceString(id, locale));
  if (!size || *size <= 0 || *size > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*size);
}

}  // namespace

void CRowset::LoadChunkSizes(std::u16string_view locale) {
  if (const auto size = PieceSize(Text::LongTextPieceSize, locale)) textChunkSize = *size;
  if (const auto size = PieceSize(Text::LongBinaryPieceSize, locale)) binaryChunkSize = *size;
}

std::optional<std::vector<std::byte>> CRowset::ReadLongValue(int16_t index, SQLSMALLINT cType,
                                                             uint32_t firstBytes, uint32_t pieceBytes,
                                                             uint32_t unitBytes) {
  const CColumn& column = ColumnAt(index);
  const auto ordinal = static_cast<SQLUSMALLINT>(column.ordinal);
  // Text pieces end in a terminator that is not part of the value.
  const std::size_t terminator = cType == SQL_C_BINARY ? 0 : unitBytes;
  // Some drivers do not report what is left of a long text after a cut read; the column size
  // stands in for it.
  const bool lengthUnreported = cType != SQL_C_BINARY && connection &&
                                connection->bytesLeftUnavailableForMemo && column.columnSize > firstBytes;

  std::vector<std::byte> bytes(std::max<std::size_t>(firstBytes, 1));
  std::size_t filled = 0;
  for (bool firstRead = true;; firstRead = false) {
    const std::size_t room = bytes.size() - filled;
    SQLLEN indicator = 0;
    const SQLRETURN result = WhenFinished([&] {
      return api->GetDataRaw(statement, ordinal, static_cast<SQLUSMALLINT>(cType), bytes.data() + filled,
                             static_cast<SQLLEN>(room), &indicator);
    });
    // After a first read, SQL_NO_DATA says that the value has been read whole.
    if (result == SQL_NO_DATA) {
      if (firstRead) return std::nullopt;
      break;
    }
    if (!Succeeded(result)) throw MakeStatementError();
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    const std::size_t usable = room > terminator ? (room - terminator) / unitBytes * unitBytes : 0;
    if (result == SQL_SUCCESS) {
      filled += indicator >= 0 ? std::min(static_cast<std::size_t>(indicator), usable) : usable;
      break;
    }
    // Cut: the driver filled the piece and the indicator tells what was left before this read.
    filled += usable;
    std::size_t more = pieceBytes;
    if (firstRead && lengthUnreported) {
      // A column size of gigabytes says nothing about the value; pieces follow where it falls short.
      more = static_cast<std::size_t>(std::min<uint64_t>(column.columnSize - firstBytes, kLargestGuessBytes));
    } else if (!lengthUnreported && indicator > 0 && static_cast<std::size_t>(indicator) > usable) {
      more = static_cast<std::size_t>(indicator) - usable;
    }
    if (more > std::numeric_limits<std::size_t>::max() / 2 - filled) throw std::bad_alloc();
    bytes.resize(filled + more + terminator);
  }
  bytes.resize(filled);
  return bytes;
}

platform::GlobalHandle CRowset::ReadLongBinary(int16_t index) {
  CColumn& column = ColumnAt(index);
  const int32_t first = dialect->GetLongBinaryChunkSize(column);
  if (first < 0) return dialect->ReadLongBinary(*api, statement, static_cast<uint16_t>(index));
  const std::optional<std::vector<std::byte>> value =
      ReadLongValue(index, SQL_C_BINARY, static_cast<uint32_t>(first), binaryChunkSize, 1);
  if (!value || value->empty()) return nullptr;
  platform::GlobalHandle block = platform::AllocateGlobalMemory(value->size());
  if (!block) throw std::bad_alloc();
  void* content = platform::LockGlobalMemory(block);
  if (!content) {
    platform::FreeGlobalMemory(block);
    throw std::bad_alloc();
  }
  std::memcpy(content, value->data(), value->size());
  platform::UnlockGlobalMemory(block);
  return block;
}

HostText CRowset::ReadLongText(int16_t index) {
  CColumn& column = ColumnAt(index);
  const int32_t first = dialect->GetLongTextChunkSize(column);
  if (first < 0) return dialect->ReadLongText(*api, statement, static_cast<uint16_t>(index));
  const bool narrow = dialect->ReturnsNarrowLongText(column);
  const std::optional<std::vector<std::byte>> value =
      ReadLongValue(index, SQL_C_WCHAR, static_cast<uint32_t>(first), textChunkSize,
                    narrow ? 1 : static_cast<uint32_t>(sizeof(DbChar)));
  if (!value) return nullptr;
  if (narrow) return AnsiToWideString(reinterpret_cast<const char*>(value->data()), value->size() + 1);
  const std::size_t characters = value->size() / sizeof(DbChar);
  HostText text(new DbChar[characters + 1]);
  std::memcpy(text.get(), value->data(), characters * sizeof(DbChar));
  text[characters] = u'\0';
  return text;
}

HostText CRowset::AnsiToWideString(const char* text, std::size_t length) {
  const std::size_t characters = std::max<std::size_t>(length, 1);
  HostText wide(new DbChar[characters]());
  if (!text) return wide;
  const auto narrowLength = static_cast<std::size_t>(std::find(text, text + (characters - 1), '\0') - text);
  const std::u16string converted = platform::FromAnsi(std::string_view(text, narrowLength));
  // A narrow character never becomes more than one UTF-16 unit, so nothing is cut here.
  const std::size_t kept = std::min(converted.size(), characters - 1);
  std::copy_n(converted.data(), kept, wide.get());
  return wide;
}

}  // namespace ovdb
