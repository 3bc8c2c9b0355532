/*
 * Converts text between the caller's SQLWCHAR buffers and UTF-8 by way of a UTF-16 string; the
 * byte-counting form only rescales sizes and leaves the copying to the character-counting one.
 */
#include "tests/scripted_driver/wide_text.h"

#include <algorithm>

#include "platform/utf.h"

namespace ovdb::scripted {

std::string FromWide(const SQLWCHAR* text, SQLINTEGER length) {
  if (!text) return {};
  std::u16string wide;
  for (SQLINTEGER i = 0; length == SQL_NTS ? text[i] != 0 : i < length; ++i) {
    wide.push_back(static_cast<char16_t>(text[i]));
  }
  return platform::Utf16ToUtf8(wide);
}

bool WriteWide(std::string_view text, SQLWCHAR* buffer, SQLLEN capacity, SQLLEN* length) {
  const std::u16string wide = platform::Utf8ToUtf16(text);
  const auto size = static_cast<SQLLEN>(wide.size());
  if (length) *length = size;
  if (!buffer) return true;
  if (capacity <= 0) return size == 0;
  // One place is kept for the NUL. With "abcde" and a capacity of 4, three characters and the NUL
  // are written, the length is 5 and the answer is false.
  const SQLLEN copied = std::min(size, capacity - 1);
  for (SQLLEN i = 0; i < copied; ++i) buffer[i] = wide[static_cast<std::size_t>(i)];
  buffer[copied] = 0;
  return copied == size;
}

bool WriteWideBytes(std::string_view text, SQLPOINTER buffer, SQLLEN capacityBytes, SQLLEN* lengthBytes) {
  SQLLEN characters = 0;
  const bool whole = WriteWide(text, static_cast<SQLWCHAR*>(buffer),
                               capacityBytes / static_cast<SQLLEN>(sizeof(SQLWCHAR)), &characters);
  if (lengthBytes) *lengthBytes = characters * static_cast<SQLLEN>(sizeof(SQLWCHAR));
  return whole;
}

}  // namespace ovdb::scripted
