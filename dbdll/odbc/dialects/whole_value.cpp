#include "dbdll/odbc/dialects/whole_value.h"

#include <algorithm>
#include <limits>
#include <new>

#include "dbdll/odbc/api/odbc_error.h"

namespace ovdb {
namespace {

// A piece when the driver cannot say how much is left.
constexpr std::size_t kUnknownRestPieceBytes = 65536;

std::size_t LengthOf(SQLLEN indicator) {
  return indicator > 0 ? static_cast<std::size_t>(indicator) : 0;
}

}  // namespace

std::optional<std::string> ReadWholeValue(COdbcapi& api, SQLHSTMT hstmt, uint16_t column, SQLSMALLINT cType,
                                          std::size_t firstPieceBytes) {
  const std::size_t terminator = cType == SQL_C_CHAR ? 1 : 0;
  const auto ordinal = static_cast<SQLUSMALLINT>(column + 1);
  std::string value;
  std::string piece;
  std::size_t room = std::max(firstPieceBytes, terminator + 1);
  // The whole length, as the first read reported it.
  std::optional<std::size_t> total;
  for (int read = 1;; ++read) {
    piece.assign(room, '\0');
    SQLLEN indicator = 0;
    const SQLRETURN result = api.GetDataRaw(hstmt, ordinal, static_cast<SQLUSMALLINT>(cType), piece.data(),
                                            static_cast<SQLLEN>(room), &indicator);
    if (result == SQL_NO_DATA) {
      if (read == 1) return std::nullopt;
      break;
    }
    if (!Succeeded(result))
      throw CollectDiagnostics(SQL_HANDLE_STMT, SQL_NULL_HENV, SQL_NULL_HDBC, hstmt, &api);
    if (indicator == SQL_NULL_DATA) {
      if (read == 1) return std::nullopt;
      break;
    }
    // Some drivers start the value afresh at the second read, which they tell by reporting its
    // whole length again; the others go on where the first read stopped.
    if (read == 2 && total && LengthOf(indicator) == *total) value.clear();
    const std::size_t usable = room - terminator;
    const bool cut =
        result == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || LengthOf(indicator) > usable);
    value.append(piece.data(), cut ? usable : std::min(LengthOf(indicator), usable));
    if (!cut) break;
    if (indicator == SQL_NO_TOTAL) {
      room = kUnknownRestPieceBytes + terminator;
      continue;
    }
    if (read == 1) total = LengthOf(indicator);
    // The second read has room for the whole value, whichever way the driver goes on.
    const std::size_t rest = read == 1 ? *total : LengthOf(indicator) - usable;
    if (rest > std::numeric_limits<std::size_t>::max() - terminator) throw std::bad_alloc();
    room = rest + terminator;
  }
  return value;
}

HostText NewHostText(std::u16string_view text) {
  HostText copy(new DbChar[text.size() + 1]);
  std::copy(text.begin(), text.end(), copy.get());
  copy[text.size()] = u'\0';
  return copy;
}

}  // namespace ovdb
