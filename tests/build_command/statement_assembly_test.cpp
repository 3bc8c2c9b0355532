// The statement that the host executes is the query builder's clauses joined with fixed keywords;
// the conventions the builder is told decide how it writes qualified names.
#include "dbdll/odbc/sql/statement_assembly.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ovdb {
namespace {

// Table-driven checks of the text and options built for a statement, made without logging on to a
// database. The first two tests hand clauses or parameter records to the assembling functions and
// compare the exact text that comes back. The options tests fill in a connection's conventions by
// hand and check what is derived from them for the query builder. Printable serves the clause
// test: it shows a carriage return as ~ and a line feed as |, so "\r\n SELECT a" reads "~| SELECT
// a", and an absent statement becomes "(none)".
std::string Printable(const std::optional<std::u16string>& text) {
  if (!text) return "(none)";
  std::string printable;
  // The cast keeps one byte of a code unit, which is enough for the ASCII statements compared
  // here. Texts that differ only in the upper byte would print alike and pass as equal.
  for (const char16_t c : *text) printable += c == u'\r' ? '~' : c == u'\n' ? '|' : static_cast<char>(c);
  return printable;
}

TEST(AssembleStatement, JoinsThePresentClausesWithTheirKeywords) {
  // The initializer is positional: select list, tables, condition, grouping, group condition,
  // ordering, a trailing clause that brings its own keyword, and last a complete statement, left
  // empty here because it would replace the rest.
  const QueryClauses every{u"a", u"t", u"w", u"g", u"h", u"o", u"FOR UPDATE", {}};
  struct Case {
    const char* name;
    QueryClauses clauses;
    bool lineBreaks;
    std::optional<std::u16string> expected;
  };
  // The uneven blanks after FROM, WHERE and HAVING are part of the expected text. With line breaks
  // on, the first clause also gets one in front, and so does a complete statement. Without a
  // select list or a complete statement the result is nullopt, even if tables and a condition are
  // given.
  const Case cases[] = {
      {"every clause", every, false,
       u" SELECT a FROM   t WHERE  w GROUP BY g HAVING   h ORDER BY o FOR UPDATE"},
      {"every clause on lines", every, true,
       u"\r\n SELECT a\r\n FROM   t\r\n WHERE  w\r\n GROUP BY g\r\n HAVING   h\r\n ORDER BY o\r\n FOR "
       u"UPDATE"},
      {"select list alone", {u"a", {}, {}, {}, {}, {}, {}, {}}, false, u" SELECT a"},
      {"select list alone on a line", {u"a", {}, {}, {}, {}, {}, {}, {}}, true, u"\r\n SELECT a"},
      {"gaps leave no keyword",
       {u"a", u"t", {}, {}, {}, u"o", {}, {}},
       false,
       u" SELECT a FROM   t ORDER BY o"},
      {"complete statement wins", {u"a", u"t", u"w", {}, {}, {}, {}, u"{call p}"}, false, u"{call p}"},
      {"complete statement on a line", {{}, {}, {}, {}, {}, {}, {}, u"{call p}"}, true, u"\r\n{call p}"},
      {"no select list", {{}, u"t", u"w", {}, {}, {}, {}, {}}, false, std::nullopt},
      {"nothing at all", {}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both sides go through Printable, so a missing statement can be compared like text and stays
    // distinct from an empty one.
    EXPECT_EQ(Printable(AssembleStatement(c.clauses, c.lineBreaks)), Printable(c.expected));
  }
}

TEST(BuildProcedureCallText, MarksOnlyTheParametersThatTakeAValue) {
  // The records differ in direction alone, so nothing else can account for a question mark, a NULL
  // or a parameter left out.
  auto parameter = [](uint32_t direction) {
    DbParameterInfo info{};
    info.size = sizeof(DbParameterInfo);
    info.direction = direction;
    return info;
  };
  const DbParameterInfo input = parameter(DbParameterDirection_Input);
  const DbParameterInfo output = parameter(DbParameterDirection_Output);
  const DbParameterInfo inOut = parameter(DbParameterDirection_InputOutput);
  const DbParameterInfo returned = parameter(DbParameterDirection_ReturnValue);
  const DbParameterInfo resultColumn = parameter(DbParameterDirection_ResultColumn);
  struct Case {
    std::vector<const DbParameterInfo*> parameters;
    std::u16string expected;
  };
  // The argument list is written only if at least one parameter takes a value. In the third case
  // inOut gives the question mark and the null entry gives NULL; in the last case an output and a
  // null entry have no question mark beside them, so the parentheses go too.
  const Case cases[] = {
      {{}, u"{call sales.Totals}"},
      {{&input, &output, &input}, u"{call sales.Totals(?,NULL,?)}"},
      // A return value and result columns are no arguments, so they add no NULL.
      {{&returned, &inOut, nullptr, &resultColumn}, u"{call sales.Totals(?,NULL)}"},
      {{&returned, &input, &resultColumn, &input}, u"{call sales.Totals(?,?)}"},
      {{&output, &returned, nullptr}, u"{call sales.Totals}"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildProcedureCallText(c.parameters, u"sales.Totals"), c.expected);
  }
}

TEST(QueryBuilderOptions, DefaultsLeaveEverythingUnset) {
  const QueryBuilderOptions options = InitQueryBuilderOptions();
  // Compared with a literal instead of sizeof, so a change in the size the record reports shows up
  // here.
  EXPECT_EQ(options.size, 24u);
  EXPECT_EQ(options.openingQuote, 0);
  EXPECT_EQ(options.closingQuote, 0);
  EXPECT_EQ(options.catalogSeparator, 0);
  EXPECT_EQ(options.ownerSeparator, 0);
  EXPECT_EQ(options.catalogLocation, static_cast<uint32_t>(QueryBuilderCatalog_Unset));
  EXPECT_EQ(options.reserved, 0u);
}

// The separators are read by where the catalog stands, not by their position in the text: a driver
// that names a remote database after the table (SCOTT.EMP:REMOTE) writes the owner's full stop first.
TEST(QueryBuilderOptions, TakeTheConnectionsConventions) {
  struct Case {
    const char* name;
    std::u16string quote;
    std::u16string separators;
    // The zero in one case is neither SQL_CL_START nor SQL_CL_END, and the options then place the
    // catalog at the end.
    uint16_t location;
    // With the catalog first, ":." gives a colon for the catalog and a full stop for the owner;
    // with it last, ".:" gives the same pair. A single separator serves both, and empty text
    // leaves both at 0.
    DbChar quoteChar, catalogSeparator, ownerSeparator;
    uint32_t catalogs;
    uint32_t tableNameMayHaveCatalog;
    // Selects which of the two flags above counts. With catalogs 0 and tableNameMayHaveCatalog 1,
    // writing a statement yields none while splitting a table name yields the start.
    QualifiedNameUse use;
    uint32_t expectedLocation;
  };
  constexpr auto write = QualifiedNameUse::WriteStatement;
  constexpr auto split = QualifiedNameUse::SplitTableName;
  constexpr uint32_t none = QueryBuilderCatalog_None;
  constexpr uint32_t start = QueryBuilderCatalog_AtStart;
  constexpr uint32_t end = QueryBuilderCatalog_AtEnd;
  const Case cases[] = {
      {"catalog first", u"\"", u".", SQL_CL_START, u'"', u'.', u'.', 1, 0, write, start},
      {"colon after the catalog", u"`", u":.", SQL_CL_START, u'`', u':', u'.', 1, 0, write, start},
      {"catalog last", u"\"", u".:", SQL_CL_END, u'"', u':', u'.', 1, 0, write, end},
      {"no catalog location", u"\"", u".", 0, u'"', u'.', u'.', 1, 0, write, end},
      {"no catalogs", u" ", u".", SQL_CL_START, u' ', u'.', u'.', 0, 0, write, none},
      {"catalog in a table name does not count for a statement", u"\"", u".", SQL_CL_START, u'"', u'.', u'.',
       0, 1, write, none},
      {"catalog in a table name counts for splitting", u"\"", u".", SQL_CL_START, u'"', u'.', u'.', 0, 1,
       split, start},
      {"nothing known", u"", u"", SQL_CL_START, 0, 0, 0, 1, 0, write, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CConnection connection;
    connection.identifierQuoteChar = c.quote;
    connection.qualifierSeparators = c.separators;
    connection.catalogLocation = c.location;
    connection.catalogsSupported = c.catalogs;
    connection.tableNameMayHaveCatalog = c.tableNameMayHaveCatalog;
    const QueryBuilderOptions options = QueryBuilderOptionsFor(connection, c.use);
    EXPECT_EQ(options.size, 24u);
    EXPECT_EQ(options.openingQuote, c.quoteChar);
    // The connection holds one quote text, so the opening and closing quotes must come out the
    // same.
    EXPECT_EQ(options.closingQuote, c.quoteChar);
    EXPECT_EQ(options.catalogSeparator, c.catalogSeparator);
    EXPECT_EQ(options.ownerSeparator, c.ownerSeparator);
    EXPECT_EQ(options.catalogLocation, c.expectedLocation);
    EXPECT_EQ(options.reserved, 0u);
  }
}

}  // namespace
}  // namespace ovdb
