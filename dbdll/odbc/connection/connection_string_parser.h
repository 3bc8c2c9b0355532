// Reading a connection string into its pairs for the logon, and letting the pairs that the logon's
// properties produce replace those of the string. The logon refuses a string that does not parse
// rather than connect with a part of it, and a pair it keeps goes on exactly as it was written, so
// that a braced value reaches the ODBC driver unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/connection_string_scanner.h"

namespace ovdb {

// One pair as written: the key without the blanks around it, and the value with its braces and the
// escaping inside them. A segment without "=" has an empty key and is all value.
struct ConnectionStringEntry {
  std::u16string key;
  std::u16string value;
  bool hasEquals = true;

  bool operator==(const ConnectionStringEntry&) const = default;
};

// The pairs in the order in which they stand, as views of the text; nothing when the text does not
// parse. It does not parse when a value opened with "{" is never closed, or text follows its
// closing brace before the next ";". Quotes are plain text, as they are to the drivers. Blanks and
// ";" alone give no pairs. There is no limit on the length of the text or of a value.
std::optional<std::vector<ConnectionStringPair>> ParseConnectionStringPairs(std::u16string_view text);

// The same pairs, copied so that they outlive the text.
std::optional<std::vector<ConnectionStringEntry>> SplitConnectionString(std::u16string_view connectionString);

struct MergedConnectionString {
  // The pairs of the connection string whose key the fragment does not set, as written, with ";"
  // between them: what the logon keeps as its "Connection String".
  std::u16string kept;
  // The kept pairs, ";" and the fragment: what the logon connects with.
  std::u16string connectionString;

  bool operator==(const MergedConnectionString&) const = default;
};

// Keys are compared whole and without regard to case, so a fragment that sets "UID" leaves "ID"
// alone. With an empty fragment both texts are the connection string as it stands. Nothing when
// the connection string or the fragment does not parse.
std::optional<MergedConnectionString> MergeConnectionFragment(std::u16string_view connectionString,
                                                              std::u16string_view fragment);

}  // namespace ovdb
