// Splits a connection string into its pairs of key and value without interpreting them, keeping
// the text as written and where it stands. Lookup, masking and the logon's own parsing all read
// connection strings through this one scanner, so that they agree on where a value ends.
//
// Pairs are separated by ";". A value enclosed in braces, {a;b}, runs to the first "}" that is not
// doubled ("}}" stands for one "}"); ";" and "=" inside the braces belong to the value, and braces
// that are never closed take the rest of the text. Braces are the only enclosure: ODBC drivers read
// a value that begins with a quote as plain text up to the next ";" (MariaDB's among them), so a
// quote encloses nothing here either, and a password written after a ";" inside quotes is a pair of
// its own, as the driver takes it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovdb {

enum class ValueEnclosure { None, Braces };

struct ConnectionStringPair {
  // Views of the scanned text, without the blanks around them. The key is empty for a pair that has
  // no "="; its value is then the whole pair.
  std::u16string_view key;
  // As written: the braces, and anything written after the closing brace, are part of it.
  std::u16string_view value;
  std::size_t keyOffset = 0;
  std::size_t valueOffset = 0;
  bool hasEquals = false;
  ValueEnclosure enclosure = ValueEnclosure::None;
  // The closing brace was found.
  bool closed = true;
  // What the braces hold, without them (doubled "}" still doubled); the value itself when it is
  // not enclosed.
  std::u16string_view content;
  std::size_t contentOffset = 0;
};

// The position of the "}" that closes braces whose content starts at from ("}}" inside is one "}"),
// or npos when they are never closed.
std::size_t FindClosingBrace(std::u16string_view text, std::size_t from);

// The pairs in the order in which they stand. Pairs that hold nothing but blanks are left out.
// The views refer to the text, which must outlive the result.
std::vector<ConnectionStringPair> ScanConnectionString(std::u16string_view text);

// The value as the driver means it: the braces' content with "}}" read as "}", else the value.
std::u16string UnescapedValue(const ConnectionStringPair& pair);

}  // namespace ovdb
