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

struct Dialect {
  const char16_t* name;
  // The identifier quotes when the connection reports none; 0 when the database has none either.
  char16_t defaultOpeningQuote;
  char16_t defaultClosingQuote;
  // A backslash starts an escape sequence inside a string literal.
  bool backslashEscapes;
  // Backslashes are written in an E'...' literal, which reads them the same whatever the server's
  // setting for plain literals.
  bool escapeStringLiterals;
  bool booleanKeywords;  // TRUE and FALSE; else 1 and 0
  bool fullOuterJoin;
  bool rightOuterJoin;
  DateStyle dates;
  BinaryStyle binaries;
};

const Dialect& DialectFor(std::u16string_view driverFileName, std::u16string_view typeProfileName);

}  // namespace ovdb::qb
