// Splits a connection string into its pairs of key and value without interpreting them, keeping
// the text as written and where it stands. Lookup, masking and the logon's own parsing all read
// connection strings through this one scanner, so that they agree on where a value ends.
//
// Pairs are separated by ";". A value enclosed in braces, {a;b}, runs to the first "}" that is not
// doubled ("}}" stands for one "}"), as ODBC drivers read it. A value enclosed in double or single
// quotes runs to the next same mark that ends the pair (followed by blanks at most and then ";" or
// the end of the text), so a quote inside the value does not end it. An enclosure that is never
// closed runs to the end of the text. ";" and "=" inside an enclosure belong to the value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ovdb {

enum class ValueEnclosure { None, Braces, DoubleQuotes, SingleQuotes };

struct ConnectionStringPair {
  // Views of the scanned text, without the blanks around them. The key is empty for a pair that has
  // no "="; its value is then the whole pair.
  std::u16string_view key;
  // As written: an enclosure's marks, and anything written after its closing mark, are part of it.
  std::u16string_view value;
  std::size_t keyOffset = 0;
  std::size_t valueOffset = 0;
  bool hasEquals = false;
  ValueEnclosure enclosure = ValueEnclosure::None;
  // The enclosure's closing mark was found.
  bool closed = true;
  // What the enclosure holds, without its marks (doubled "}" still doubled); the value itself when
  // it is not enclosed.
  std::u16string_view content;
  std::size_t contentOffset = 0;
};

// The pairs in the order in which they stand. Pairs that hold nothing but blanks are left out.
// The views refer to the text, which must outlive the result.
std::vector<ConnectionStringPair> ScanConnectionString(std::u16string_view text);

// The value as the driver means it: the enclosure's content with "}}" read as "}", else the value.
std::u16string UnescapedValue(const ConnectionStringPair& pair);

}  // namespace ovdb
