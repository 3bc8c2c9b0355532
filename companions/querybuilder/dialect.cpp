/*
 * Picks the SQL dialect from two texts, the ODBC driver's file name and then the type profile's
 * name. Each text is upper-cased and searched for known fragments that point to constant dialects;
 * when neither holds one, plain ODBC SQL is used. The result refers to a constant, so callers
 * neither copy nor free it.
 */
#include "companions/querybuilder/dialect.h"

#include <array>

#include "tqlib/tqlib.h"

namespace ovdb::qb {
namespace {

// A driver that reports no quote character for an unknown database is taken at its word.
constexpr Dialect kOdbc{u"ODBC",
                        0,
                        0,
                        BackslashText::Plain,
                        false,
                        true,
                        true,
                        DateStyle::EscapeClause,
                        BinaryStyle::None,
                        OutputArgument::Null};
constexpr Dialect kSqlite{u"SQLite",
                          u'"',
                          u'"',
                          BackslashText::Plain,
                          false,
                          true,
                          true,
                          DateStyle::PlainText,
                          BinaryStyle::HexLiteral,
                          OutputArgument::Null};
// The initialisers go by position: the three flags here are boolean keywords, full outer join and
// right outer join. A field added in the middle of Dialect has to be added at the same place in
// all four constants.
constexpr Dialect kPostgreSql{u"PostgreSQL",
                              u'"',
                              u'"',
                              BackslashText::EscapeString,
                              true,
                              true,
                              true,
                              DateStyle::Keyword,
                              BinaryStyle::DecodeHex,
                              OutputArgument::Omitted};
// MariaDB and MySQL have no FULL OUTER JOIN, and read a backslash in a string literal as an escape
// unless the session's mode NO_BACKSLASH_ESCAPES is on.
constexpr Dialect kMariaDb{u"MariaDB",
                           u'`',
                           u'`',
                           BackslashText::Hexadecimal,
                           true,
                           false,
                           true,
                           DateStyle::Keyword,
                           BinaryStyle::HexLiteral,
                           OutputArgument::SessionVariable};

// Match upper-cases only the text it searches, so a part with a lower-case letter would never be
// found.
struct DriverPattern {
  std::u16string_view part;  // upper case
  const Dialect* dialect;
};

// The first entry found in the text wins. "myodbc8w.dll" is searched as "MYODBC8W.DLL", misses the
// first five entries and meets MYODBC, which gives the MariaDB dialect.
constexpr std::array kDriverPatterns{
    DriverPattern{u"SQLITE", &kSqlite},       DriverPattern{u"PSQLODBC", &kPostgreSql},
    DriverPattern{u"POSTGRES", &kPostgreSql}, DriverPattern{u"MAODBC", &kMariaDb},
    DriverPattern{u"MARIADB", &kMariaDb},     DriverPattern{u"MYODBC", &kMariaDb},
    DriverPattern{u"MYSQL", &kMariaDb},
};

// Directories must not decide: "/opt/sqlite/psqlodbcw.so" is cut to "psqlodbcw.so", or else its
// folder would make it SQLite. Both kinds of slash count, and a text without one is taken whole.
std::u16string_view FileNameOf(std::u16string_view path) {
  const auto slash = path.find_last_of(u"/\\");
  return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

const Dialect* Match(std::u16string_view text) {
  const auto upper = TQLib201::ToUpper(text);
  for (const auto& pattern : kDriverPatterns) {
    if (upper.find(pattern.part) != std::u16string::npos) return pattern.dialect;
  }
  return nullptr;
}

}  // namespace

const Dialect& DialectFor(std::u16string_view driverFileName, std::u16string_view typeProfileName) {
  if (const auto* dialect = Match(FileNameOf(driverFileName))) return *dialect;
  if (const auto* dialect = Match(typeProfileName)) return *dialect;
  return kOdbc;
}

}  // namespace ovdb::qb
