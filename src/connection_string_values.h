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

// The connection string with one "*" for each character of every password value: the value of each
// key that ends in PWD, PASSWD or PASSWORD (OLDPWD included). An enclosed value keeps its marks.
// Everything else stays as written.
std::u16string MaskConnectionPasswords(std::u16string_view connectionString);

}  // namespace ovdb
