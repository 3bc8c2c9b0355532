// Reading one value of a connection string, and hiding its passwords before it is traced.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ovdb {

// The value of the first pair whose key is the keyword (compared without regard to case; a trailing
// "=" of the keyword is ignored, so "DSN=" and "DSN" both work), as written: an enclosed value keeps
// its braces or quotes. Nothing when no such pair exists or its value is empty.
std::optional<std::u16string> GetConnectionStringValue(std::u16string_view connectionString,
                                                       std::u16string_view keyword);

// Where the text holds passwords: the value of each pair whose key ends in PWD, PASSWD or PASSWORD
// (OLDPWD included), and the value after any of these keywords and an "=" wherever it stands,
// inside another value or behind a missing ";". A braced value keeps its braces outside; a value in
// quotes runs up to its closing quote as well, ";" or not. The ranges are ordered, apart and not
// empty.
struct TextRange {
  std::size_t begin;
  std::size_t end;
};
std::vector<TextRange> PasswordRanges(std::u16string_view text);

// The text with each range of PasswordRanges replaced by kHiddenSecret, everything else as written.
// Display names and trace lines that may hold a part of a connection string are masked with it as
// well.
std::u16string MaskConnectionPasswords(std::u16string_view text);

}  // namespace ovdb
