/*
 * Checks how a connection string is split into pairs, and how a fragment's pairs replace those
 * with the same key. Splitting keeps each value as written, braces included, and UnescapedValue()
 * turns one into plain text later. A merge returns two strings: the pairs that were kept, and
 * those followed by the fragment. Text that cannot be read whole gives nullopt from parsing and
 * merging alike, never a partial result.
 */
#include "dbdll/odbc/connection/connection_string_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf.h"
#include "tests/support/allocation_failure.h"

namespace ovdb {
namespace {

std::string Narrow(std::u16string_view text) {
  return platform::Utf16ToUtf8(text);
}

ConnectionStringEntry Pair(std::u16string_view key, std::u16string_view value) {
  return {std::u16string(key), std::u16string(value), true};
}

// Text without "=" has an empty key and hasEquals false. That keeps "A" apart from "=x", whose key
// is empty too but which has its equals sign.
ConnectionStringEntry KeylessPair(std::u16string_view value) {
  return {u"", std::u16string(value), false};
}

using Pairs = std::vector<ConnectionStringEntry>;

}  // namespace

// Readable failures.
void PrintTo(const ConnectionStringEntry& entry, std::ostream* out) {
  *out << "(" << Narrow(entry.key) << (entry.hasEquals ? "=" : "") << ", " << Narrow(entry.value) << ")";
}
// Both printers stand outside the unnamed namespace because GoogleTest finds PrintTo through the
// namespace of the type it prints.
void PrintTo(const MergedConnectionString& merged, std::ostream* out) {
  *out << "kept " << Narrow(merged.kept) << " | connect " << Narrow(merged.connectionString);
}

namespace {

TEST(ConnectionStringParser, SplitsIntoPairsAsWritten) {
  struct Case {
    std::u16string_view text;
    Pairs pairs;
  };
  // Blanks around keys and values go, empty pieces between semicolons vanish, and only the first
  // "=" divides a pair, so PWD=a=b has the value a=b. A semicolon inside braces does not end the
  // pair.
  const Case cases[] = {
      {u"", {}},
      {u";", {}},
      {u" ; ;; ", {}},
      {u"A;B=1", {KeylessPair(u"A"), Pair(u"B", u"1")}},
      {u" K = V ", {Pair(u"K", u"V")}},
      {u"DRIVER={SQL Server};SERVER=db1;UID=sa",
       {Pair(u"DRIVER", u"{SQL Server}"), Pair(u"SERVER", u"db1"), Pair(u"UID", u"sa")}},
      {u"X={a;b};Y=2", {Pair(u"X", u"{a;b}"), Pair(u"Y", u"2")}},
      {u"PWD={a}}b};UID=x", {Pair(u"PWD", u"{a}}b}"), Pair(u"UID", u"x")}},
      {u"K= {a=b} ;L=", {Pair(u"K", u"{a=b}"), Pair(u"L", u"")}},
      // Quotes are plain text: a ";" between them ends the pair, as it does for the drivers.
      {u"DSN=x;K=\"a;b=c\";L=1",
       {Pair(u"DSN", u"x"), Pair(u"K", u"\"a"), Pair(u"b", u"c\""), Pair(u"L", u"1")}},
      {u"K=\"\"", {Pair(u"K", u"\"\"")}},
      {u"K= \"a\";L=a\"b\"", {Pair(u"K", u"\"a\""), Pair(u"L", u"a\"b\"")}},
      {u"PWD=pa\"ss;UID='bob", {Pair(u"PWD", u"pa\"ss"), Pair(u"UID", u"'bob")}},
      {u"K='it;s';Description=Nobody's",
       {Pair(u"K", u"'it"), KeylessPair(u"s'"), Pair(u"Description", u"Nobody's")}},
      {u"=x;PWD=a=b", {Pair(u"", u"x"), Pair(u"PWD", u"a=b")}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitConnectionString(c.text), c.pairs) << Narrow(c.text);
}

TEST(ConnectionStringParser, RefusesTextItCannotReadWhole) {
  const std::u16string_view cases[] = {
      u"DSN=x;PWD={a;b",  // a brace never closed: the rest would become the password
      u"PWD={a}}",        // "}}" is an escaped brace, so this one is never closed either
      u"PWD={a}b;UID=x",  // text after the closing brace
  };
  for (const std::u16string_view text : cases) {
    EXPECT_EQ(ParseConnectionStringPairs(text), std::nullopt) << Narrow(text);
    EXPECT_EQ(MergeConnectionFragment(text, u"UID=u"), std::nullopt) << Narrow(text);
    // An empty fragment changes nothing in a string, yet one that does not parse is refused all
    // the same.
    EXPECT_EQ(MergeConnectionFragment(text, u""), std::nullopt) << Narrow(text);
  }
}

TEST(ConnectionStringParser, ReadsAnEscapedBraceAsOne) {
  const auto pairs = ParseConnectionStringPairs(u"PWD={a}}b;c};UID=x");
  ASSERT_TRUE(pairs);
  ASSERT_EQ(pairs->size(), 2u);
  EXPECT_EQ(UnescapedValue((*pairs)[0]), u"a}b;c");
}

TEST(ConnectionStringParser, HasNoLengthLimit) {
  // The semicolon just before the closing brace shows that the brace is still known to be open
  // after 100000 characters.
  const std::u16string braced = u"{" + std::u16string(100000, u'x') + u";}";
  const std::u16string quoted = u"'" + std::u16string(5000, u'q') + u"'";
  std::u16string text = u"PWD=" + braced + u";DESCRIPTION=" + quoted;
  for (int i = 0; i < 20000; ++i) text += u";K=v";

  const auto pairs = SplitConnectionString(text);
  ASSERT_TRUE(pairs);
  // PWD and DESCRIPTION make two pairs, and the loop adds 20000.
  ASSERT_EQ(pairs->size(), 20002u);
  EXPECT_EQ((*pairs)[0], Pair(u"PWD", braced));
  EXPECT_EQ((*pairs)[1], Pair(u"DESCRIPTION", quoted));
  EXPECT_EQ(pairs->back(), Pair(u"K", u"v"));
}

TEST(ConnectionStringParser, LetsTheFragmentSetItsKeysAndKeepsTheRestAsWritten) {
  struct Case {
    std::u16string_view text;
    std::u16string_view fragment;
    std::u16string_view kept;
  };
  // Keys match whole, without regard to case or the blanks around them, so "server" replaces "
  // SERVER ".
  const Case cases[] = {
      // "ID" is not "UID", though "UID=" contains "ID=".
      {u"DSN=x;ID=7;uid=old;Database=d", u"UID=new;PWD={p;w}", u"DSN=x;ID=7;Database=d"},
      {u"DRIVER={SQL Server};X={a;b};K=\"c;d\";PWD={a}}b}", u"UID=sa",
       u"DRIVER={SQL Server};X={a;b};K=\"c;d\";PWD={a}}b}"},
      {u"A; SERVER = db1 ;B=1", u"server=db2", u"A;B=1"},
      {u"UID=a;PWD=b", u"UID=c;PWD=d", u""},
  };
  for (const Case& c : cases) {
    // When every key is replaced, kept is empty and the result begins with the separator, as in
    // ;UID=c;PWD=d. Splitting ignores that empty first piece.
    const std::u16string combined = std::u16string(c.kept) + u";" + std::u16string(c.fragment);
    EXPECT_EQ(MergeConnectionFragment(c.text, c.fragment),
              (MergedConnectionString{std::u16string(c.kept), combined}))
        << Narrow(c.text);
  }
}

TEST(ConnectionStringParser, LeavesTheStringAsItStandsForAnEmptyFragment) {
  // The blanks and the doubled semicolon must survive, so this string is not put together again
  // from its pairs.
  const std::u16string_view text = u" DSN = x ;;PWD={a;b}; ";
  EXPECT_EQ(MergeConnectionFragment(text, u""),
            (MergedConnectionString{std::u16string(text), std::u16string(text)}));
}

TEST(ConnectionStringParser, RefusesAFragmentThatDoesNotParse) {
  EXPECT_EQ(MergeConnectionFragment(u"DSN=x", u"PWD={open"), std::nullopt);
}

// Running out of memory never yields a shortened string.
TEST(ConnectionStringParser, MergesWholeOrThrows) {
  const auto [merged, failures] = testing::RunUntilAllocationsSuffice(
      [] { return MergeConnectionFragment(u"DSN=Sales;X={a;b};UID=old;Database=d", u"UID=new;PWD=secret"); });
  // Without at least one failed allocation the comparison below would say nothing about running
  // out of memory.
  EXPECT_GT(failures, 0u);
  EXPECT_EQ(merged, (MergedConnectionString{u"DSN=Sales;X={a;b};Database=d",
                                            u"DSN=Sales;X={a;b};Database=d;UID=new;PWD=secret"}));
}

}  // namespace
}  // namespace ovdb
