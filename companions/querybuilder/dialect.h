// What the SQL of one database family looks like where the families differ. The database is told by
// the ODBC driver's file name and the driver's type profile; an unknown driver gets plain ODBC SQL
// with its escape clauses.
#pragma once

#include <string>
#include <string_view>

namespace ovdb::qb {

enum class DateStyle {
  EscapeClause,  // {d '2024-01-31'}, {t '...'}, {ts '...'}
  Keyword,       // DATE '2024-01-31', TIME '...', TIMESTAMP '...'
  PlainText      // '2024-01-31': the database keeps dates as text
};

enum class BinaryStyle {
  None,        // no literal for bytes
  HexLiteral,  // X'01FF'
  DecodeHex    // decode('01ff', 'hex')
};

// How a text that holds a backslash is written, where a server reads a backslash in a plain
// literal by a setting of its own.
enum class BackslashText {
  Plain,         // 'a\b': the backslash is an ordinary character
  EscapeString,  // E'a\\b': read so whatever the server's setting for plain literals
  Hexadecimal    // _utf8mb4 X'615C62': read so in either of the session's backslash modes
};

// What a procedure's call gives for an output parameter, which has no value of the host's.
enum class OutputArgument {
  Null,            // NULL in its place, as a database that takes a constant there wants
  Omitted,         // left out: PostgreSQL's functions hand their output parameters back as columns
  SessionVariable  // @name: MariaDB and MySQL want a variable that the call can set
};

struct Dialect {
  const char16_t* name;
  // The identifier quotes when the connection reports none; 0 when nothing is known of the
  // database's quotes: only plain identifiers can then be written.
  char16_t defaultOpeningQuote;
  char16_t defaultClosingQuote;
  BackslashText backslashes;
  bool booleanKeywords;  // TRUE and FALSE; else 1 and 0
  bool fullOuterJoin;
  bool rightOuterJoin;
  DateStyle dates;
  BinaryStyle binaries;
  OutputArgument outputs;
};

const Dialect& DialectFor(std::u16string_view driverFileName, std::u16string_view typeProfileName);

}  // namespace ovdb::qb
