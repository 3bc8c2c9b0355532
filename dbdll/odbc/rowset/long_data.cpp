// Long values, read with SQLGetData after each fetch: a small first read tells the total length,
// then the rest follows in one read where the driver knows it, in pieces where it does not. The
// value is read on for as long as the driver reports it cut, and a failing read fails the value:
// a lost connection must never pass off the part read so far as the whole. A value holds only the
// bytes that the driver says it wrote.
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/rowset/still_executing.h"
#include "platform/process.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The room beyond a long text's told length that its last read gets: an eighth, and a little.
constexpr std::size_t kTextLengthSlackDivisor = 8;
constexpr std::size_t kTextLengthSlackBytes = 64;
// The most that the column size may make the driver write in one read of a long text.
constexpr uint64_t kLargestGuessBytes = uint64_t{16} << 20;

// The warning of a piece that the driver cut to the room it was given.
constexpr std::u16string_view kTruncatedState = u"01004";

// A piece size from the string table; nothing for a text that is not a number above 0.
std::optional<uint32_t> PieceSize(Text id, std::u16string_view locale) {
  const std::optional<int64_t> size = TQLib201::NeutralString::ToInt64(LoadResourceString(id, locale));
  if (!size || *size <= 0 || *size > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*size);
}

// The bytes of the last piece. ODBC gives SQL_NO_TOTAL only for a piece that is cut, yet some
// drivers answer it for the last one too; and MariaDB's driver tells the whole text's length, and
// that a few units short for some texts. A text ends at the terminator that the driver writes after
// every piece of text: where the length told is not followed by one, the terminator decides. A
// binary value has no end to find, and a length made up from the room would hand out bytes that the
// driver never wrote.
std::size_t PieceLength(SQLLEN indicator, std::size_t usable, const std::byte* piece, std::size_t room,
                        std::size_t terminator) {
  const auto endsAt = [&](std::size_t at) {
    return std::all_of(piece + at, piece + at + terminator, [](std::byte b) { return b == std::byte{0}; });
  };
  if (terminator == 0) {
    if (indicator >= 0) return std::min(static_cast<std::size_t>(indicator), usable);
    throw MakeInternalError(Text::LongValueLengthUnknown);
  }
  if (indicator >= 0) {
    const std::size_t told = std::min(static_cast<std::size_t>(indicator), usable);
    if (endsAt(told)) return told;
  }
  for (std::size_t at = 0; at + terminator <= room; at += terminator) {
    if (endsAt(at)) return at;
  }
  throw MakeInternalError(Text::LongValueLengthUnknown);
}

}  // namespace

void CRowset::LoadChunkSizes(std::u16string_view locale) {
  if (const auto size = PieceSize(Text::LongTextPieceSize, locale)) textChunkSize = *size;
  if (const auto size = PieceSize(Text::LongBinaryPieceSize, locale)) binaryChunkSize = *size;
}

// Memory that a long value is read into. It grows as the driver reports more and keeps what was
// read; the driver writes straight into it, so a value is copied once, from the driver to here.
class LongValueTarget {
 public:
  LongValueTarget() = default;
  LongValueTarget(const LongValueTarget&) = delete;
  LongValueTarget& operator=(const LongValueTarget&) = delete;
  virtual ~LongValueTarget() = default;

  // Room for at least bytes in all, the first kept of them kept; answers where they start. Growth
  // beyond the bytes asked for doubles, so a value read in many pieces is moved only a few times.
  std::byte* Reserve(std::size_t bytes, std::size_t kept) {
    if (bytes > capacity_) {
      const std::size_t grown =
          std::max(bytes, capacity_ <= std::numeric_limits<std::size_t>::max() / 2 ? 2 * capacity_ : bytes);
      start_ = Grow(grown, kept);
      capacity_ = grown;
    }
    return start_;
  }

 protected:
  // New memory of that many bytes holding the first kept bytes of the old.
  virtual std::byte* Grow(std::size_t bytes, std::size_t kept) = 0;

  std::byte* start_ = nullptr;
  std::size_t capacity_ = 0;
};

namespace {

// A long text, wide or narrow, in a host text that always has room for a terminator after it.
class TextTarget final : public LongValueTarget {
 public:
  // The text of the first bytes read, as characters of two bytes.
  HostText Finish(std::size_t bytes) {
    Reserve(std::max<std::size_t>(bytes, 1), bytes);
    const std::size_t characters = bytes / sizeof(DbChar);
    text_[characters] = u'\0';
    return std::move(text_);
  }
  // The bytes read as narrow characters.
  const char* Narrow() const { return reinterpret_cast<const char*>(start_); }

 private:
  std::byte* Grow(std::size_t bytes, std::size_t kept) override {
    HostText larger(new DbChar[bytes / sizeof(DbChar) + 1]);
    if (kept > 0) std::memcpy(larger.get(), text_.get(), kept);
    text_ = std::move(larger);
    return reinterpret_cast<std::byte*>(text_.get());
  }

  HostText text_;
};

// A long binary value in a global-memory block, handed over with exactly the bytes read.
class BlockTarget final : public LongValueTarget {
 public:
  BlockTarget() = default;
  BlockTarget(const BlockTarget&) = delete;
  BlockTarget& operator=(const BlockTarget&) = delete;
  ~BlockTarget() override { Free(block_); }

  // Null for an empty value. A block larger than the value, from a driver that told more than it
  // delivered or from a value read in pieces, is replaced by one of the value's size.
  platform::GlobalHandle Finish(std::size_t bytes) {
    if (bytes == 0) return nullptr;
    if (bytes != capacity_) {
      start_ = Grow(bytes, bytes);
      capacity_ = bytes;
    }
    platform::UnlockGlobalMemory(block_);
    return std::exchange(block_, nullptr);
  }

 private:
  std::byte* Grow(std::size_t bytes, std::size_t kept) override {
    // Every byte of the block is read into or copied before the block is handed over.
    platform::GlobalHandle larger = platform::AllocateGlobalMemoryForOverwrite(bytes);
    if (!larger) throw std::bad_alloc();
    auto* start = static_cast<std::byte*>(platform::LockGlobalMemory(larger));
    if (!start) {
      platform::FreeGlobalMemory(larger);
      throw std::bad_alloc();
    }
    if (kept > 0) std::memcpy(start, start_, kept);
    Free(block_);
    block_ = larger;
    return start;
  }

  static void Free(platform::GlobalHandle block) {
    if (!block) return;
    platform::UnlockGlobalMemory(block);
    platform::FreeGlobalMemory(block);
  }

  platform::GlobalHandle block_ = nullptr;
};

// The rest of a short value that did not fit its column's buffer.
class BytesTarget final : public LongValueTarget {
 public:
  std::vector<std::byte> Finish(std::size_t bytes) {
    bytes_.resize(bytes);
    return std::move(bytes_);
  }

 private:
  // The vector keeps every byte it held.
  std::byte* Grow(std::size_t bytes, std::size_t /*kept*/) override {
    bytes_.resize(bytes);
    return bytes_.data();
  }

  std::vector<std::byte> bytes_;
};

}  // namespace

std::optional<std::vector<std::byte>> CRowset::ReadValueOnward(int16_t index, SQLSMALLINT cType,
                                                               uint64_t firstBytes) {
  const bool text = cType == SQL_C_WCHAR;
  // Room for the length told and a terminator, in a first read of at most one piece.
  const uint64_t first = std::min<uint64_t>(firstBytes + (text ? sizeof(DbChar) : 0), textChunkSize);
  BytesTarget target;
  const std::optional<std::size_t> read =
      ReadLongValue(index, cType, static_cast<uint32_t>(std::max<uint64_t>(first, sizeof(DbChar))),
                    text ? textChunkSize : binaryChunkSize, text ? sizeof(DbChar) : 1, target);
  if (!read) return std::nullopt;
  return target.Finish(*read);
}

std::optional<std::size_t> CRowset::ReadLongValue(int16_t index, SQLSMALLINT cType, uint32_t firstBytes,
                                                  uint32_t pieceBytes, uint32_t unitBytes,
                                                  LongValueTarget& target) {
  const CColumn& column = ColumnAt(index);
  const auto ordinal = static_cast<SQLUSMALLINT>(column.ordinal);
  // Text pieces end in a terminator that is not part of the value.
  const std::size_t terminator = cType == SQL_C_BINARY ? 0 : unitBytes;
  // Some drivers do not report what is left of a long text after a cut read; the column size
  // stands in for it.
  const bool lengthUnreported = cType != SQL_C_BINARY && connection &&
                                connection->bytesLeftUnavailableForMemo && column.columnSize > firstBytes;

  std::size_t size = std::max<std::size_t>(firstBytes, 1);
  std::byte* bytes = target.Reserve(size, 0);
  std::size_t filled = 0;
  for (bool firstRead = true;; firstRead = false) {
    const std::size_t room = size - filled;
    SQLLEN indicator = 0;
    const SQLRETURN result = WhenFinished([&] {
      return api->GetDataRaw(statement, ordinal, static_cast<SQLUSMALLINT>(cType), bytes + filled,
                             static_cast<SQLLEN>(room), &indicator);
    });
    // Only a cut piece comes before this read, so there is more: a driver that answers SQL_NO_DATA
    // now has lost it, and the part read is no value to pass off as the whole.
    if (result == SQL_NO_DATA) {
      if (firstRead) return std::nullopt;
      throw MakeInternalError(Text::ValueNotReadWhole);
    }
    if (!Succeeded(result)) throw MakeStatementError();
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    const std::size_t usable = room > terminator ? (room - terminator) / unitBytes * unitBytes : 0;
    if (!PieceWasCut(result, indicator, usable)) {
      filled += PieceLength(indicator, usable, bytes + filled, room, terminator);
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
      // MariaDB's driver tells some wide texts a few units short, and what does not fit the read it
      // was told is enough for is lost: the rest gets some room beyond what was told.
      if (terminator > 0) more += more / kTextLengthSlackDivisor + kTextLengthSlackBytes;
    }
    if (more > std::numeric_limits<std::size_t>::max() / 2 - filled) throw std::bad_alloc();
    size = filled + more + terminator;
    bytes = target.Reserve(size, filled);
  }
  return filled;
}

// A warning is no cut by itself: a driver may warn of something else (an option it changed) about
// a piece that holds the rest of the value. The piece was cut when the driver says so, with 01004
// or with a length beyond the piece.
bool CRowset::PieceWasCut(SQLRETURN result, SQLLEN indicator, std::size_t usable) const {
  if (result != SQL_SUCCESS_WITH_INFO) return false;
  if (indicator >= 0 && static_cast<std::size_t>(indicator) > usable) return true;
  std::u16string state;
  std::u16string message;
  for (SQLSMALLINT record = 1; record < std::numeric_limits<SQLSMALLINT>::max(); ++record) {
    SQLINTEGER native = 0;
    state.clear();
    if (!Succeeded(api->GetDiagRec(SQL_HANDLE_STMT, SQL_NULL_HENV, SQL_NULL_HDBC, statement, record, state,
                                   &native, message)))
      return false;
    if (state == kTruncatedState) return true;
  }
  return false;
}

platform::GlobalHandle CRowset::ReadLongBinary(int16_t index) {
  if (const KeptLongValues::Value* kept = keptLongValues_.Find(index)) return kept->CopyAsBlock();
  platform::GlobalHandle block = ReadLongBinaryFromDriver(index);
  try {
    keptLongValues_.KeepBlock(index, block);
  } catch (...) {
    platform::FreeGlobalMemory(block);
    throw;
  }
  return block;
}

HostText CRowset::ReadLongText(int16_t index) {
  if (const KeptLongValues::Value* kept = keptLongValues_.Find(index)) return kept->CopyAsText();
  LongText read = ReadLongTextFromDriver(index);
  keptLongValues_.KeepText(index, read.text.get(), read.characters);
  return std::move(read.text);
}

platform::GlobalHandle CRowset::ReadLongBinaryFromDriver(int16_t index) {
  CColumn& column = ColumnAt(index);
  const int32_t first = dialect->GetLongBinaryChunkSize(column);
  if (first < 0) return dialect->ReadLongBinary(*api, statement, static_cast<uint16_t>(index));
  BlockTarget block;
  const std::optional<std::size_t> read =
      ReadLongValue(index, SQL_C_BINARY, static_cast<uint32_t>(first), binaryChunkSize, 1, block);
  if (!read) return nullptr;
  return block.Finish(*read);
}

CRowset::LongText CRowset::ReadLongTextFromDriver(int16_t index) {
  CColumn& column = ColumnAt(index);
  const int32_t first = dialect->GetLongTextChunkSize(column);
  if (first < 0) return LongText(dialect->ReadLongText(*api, statement, static_cast<uint16_t>(index)));
  const bool narrow = dialect->ReturnsNarrowLongText(column);
  TextTarget text;
  const std::optional<std::size_t> read =
      ReadLongValue(index, SQL_C_WCHAR, static_cast<uint32_t>(first), textChunkSize,
                    narrow ? 1 : static_cast<uint32_t>(sizeof(DbChar)), text);
  if (!read) return {};
  if (narrow) return LongText(AnsiToWideString(text.Narrow(), *read + 1));
  return {text.Finish(*read), *read / sizeof(DbChar)};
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
