// Reading one value of a connection string, and hiding its passwords before it is traced.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovdb {

// The value of the first pair whose key is the keyword (compared without regard to case; a trailing
// "=" of the keyword is ignored, so "DSN=" and "DSN" both work), as written: an enclosed value keeps
// its braces or quotes. Nothing when no such pair exists or its value is empty.
std::optional<std::u16string> GetConnectionStringValue(std::u16string_view connectionString,
                                                       std::u16string_view keyword);

// The text with one "*" for each character of every password value: the value of each pair whose key
// ends in PWD, PASSWD or PASSWORD (OLDPWD included), and the value after any of these keywords and
// an "=" wherever it stands, inside another value or behind a missing ";". A braced value keeps its
// braces; a value in quotes is hidden up to its closing quote as well, ";" or not. Everything else
// stays as written. Display names and trace lines that may hold a part of a
// connection string are masked with it as well.
std::u16string MaskConnectionPasswords(std::u16string_view text);

}  // namespace ovdb
