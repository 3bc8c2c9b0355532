/*
 * Checks how a connection string is cut into pairs, how the value of one keyword is found and how
 * passwords are hidden. The tests share one reading of the syntax: braces enclose a value, a
 * doubled closing brace inside them stands for one, quotes enclose nothing, and the case of a
 * keyword does not matter. The scanner's tests come first, since the lookup cases follow the same
 * splitting. Masking reaches further than the lookup and also finds keywords inside other values.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "src/connection_string_scanner.h"
#include "src/connection_string_values.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Expectations compare UTF-8, so that a failure prints ordinary char strings.
std::string Narrow(std::u16string_view text) {
  return TQLib201::ToUtf8(text);
}

// Holds owning copies of the two members that most scanner cases compare; offsets and enclosure
// have a test of their own.
struct ExpectedPair {
  std::u16string key;
  std::u16string value;
};

std::vector<ExpectedPair> KeysAndValues(std::u16string_view text) {
  std::vector<ExpectedPair> found;
  for (const ConnectionStringPair& pair : ScanConnectionString(text)) {
    found.push_back({std::u16string(pair.key), std::u16string(pair.value)});
  }
  return found;
}

// The trace names the scanned text, because every call fails at the same lines. The size is
// asserted first, so that the loop never indexes past the shorter list.
void ExpectPairs(std::u16string_view text, const std::vector<ExpectedPair>& expected) {
  SCOPED_TRACE(Narrow(text));
  const std::vector<ExpectedPair> found = KeysAndValues(text);
  ASSERT_EQ(found.size(), expected.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    EXPECT_EQ(Narrow(found[i].key), Narrow(expected[i].key)) << "pair " << i;
    EXPECT_EQ(Narrow(found[i].value), Narrow(expected[i].value)) << "pair " << i;
  }
}

TEST(ConnectionStringScanner, SplitsPairsAndKeepsBracedValuesWhole) {
  ExpectPairs(u"DRIVER={SQL Server};SERVER=db1;UID=sa",
              {{u"DRIVER", u"{SQL Server}"}, {u"SERVER", u"db1"}, {u"UID", u"sa"}});
  // A part without "=" becomes a pair with an empty key and the whole part as its value.
  ExpectPairs(u"A;B=1", {{u"", u"A"}, {u"B", u"1"}});
  // Blanks around key and value are dropped, and a ";" at the end opens no further pair.
  ExpectPairs(u" K = V ;", {{u"K", u"V"}});
  ExpectPairs(u"", {});
  ExpectPairs(u";; ;", {});
  // Inside braces ";" and "=" are plain characters. The value stays as written, with its outer
  // braces and the doubled brace, and only UnescapedValue resolves them.
  ExpectPairs(u"PWD={a;b=c}}d};UID=u", {{u"PWD", u"{a;b=c}}d}"}, {u"UID", u"u"}});
  // Quotes enclose nothing, as for the drivers: the ";" inside them ends the pair.
  ExpectPairs(u"K=\"a;b\" ;L='x;y';M=1",
              {{u"K", u"\"a"}, {u"", u"b\""}, {u"L", u"'x"}, {u"", u"y'"}, {u"M", u"1"}});
  // A quote opened in one value and closed in a later one does not join them, so the PWD between
  // the two descriptions remains a pair.
  ExpectPairs(u"UID=u;DESCRIPTION='z;PWD=p;DESCRIPTION='",
              {{u"UID", u"u"}, {u"DESCRIPTION", u"'z"}, {u"PWD", u"p"}, {u"DESCRIPTION", u"'"}});
  ExpectPairs(u"UID='bob;PWD=hunter2", {{u"UID", u"'bob"}, {u"PWD", u"hunter2"}});
  // Braces that are never closed take the rest of the text.
  ExpectPairs(u"K={abc;L=1", {{u"K", u"{abc;L=1"}});
}

TEST(ConnectionStringScanner, ReportsPositionsEnclosureAndContent) {
  // Offsets count from the start of the whole text, blanks included: P stands at 7, the opening
  // brace at 13 and the content behind it at 14.
  const std::u16string text = u"DSN=x; PWD = {a}}b} ;UID=u";
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(text);
  ASSERT_EQ(pairs.size(), 3u);
  const ConnectionStringPair& pwd = pairs[1];
  EXPECT_TRUE(pwd.hasEquals);
  EXPECT_EQ(pwd.keyOffset, 7u);
  EXPECT_EQ(pwd.valueOffset, 13u);
  EXPECT_EQ(text.substr(pwd.valueOffset, pwd.value.size()), u"{a}}b}");
  EXPECT_EQ(pwd.enclosure, ValueEnclosure::Braces);
  EXPECT_TRUE(pwd.closed);
  EXPECT_EQ(pwd.content, u"a}}b");
  EXPECT_EQ(pwd.contentOffset, 14u);
  // Both outer braces go and the doubled one is folded: {a}}b} gives a}b.
  EXPECT_EQ(UnescapedValue(pwd), u"a}b");

  EXPECT_FALSE(ScanConnectionString(u"PWD={abc").front().closed);
  // Quotes belong to the value, so unescaping leaves them in place.
  EXPECT_EQ(UnescapedValue(ScanConnectionString(u"K=\"ab\"").front()), u"\"ab\"");
  EXPECT_EQ(UnescapedValue(ScanConnectionString(u"K= plain ").front()), u"plain");
  EXPECT_FALSE(ScanConnectionString(u"A").front().hasEquals);
}

TEST(ConnectionStringScanner, HasNoLengthLimit) {
  const std::u16string secret(20000, u'x');
  // The first value is 20001 characters long, as its last ";" still stands inside the braces. DSN
  // comes last, so any cut in the long values before it would show.
  const std::u16string text = u"PWD={" + secret + u";}" + u";UID=" + secret + u";DSN=d";
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(text);
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(UnescapedValue(pairs[0]), secret + u";");
  EXPECT_EQ(UnescapedValue(pairs[1]), secret);
  EXPECT_EQ(pairs[2].value, u"d");
}

TEST(GetConnectionStringValue, MatchesWholeKeysOnly) {
  struct Case {
    std::u16string text;
    std::u16string keyword;
    std::optional<std::u16string> expected;
  };
  // The keyword may come with or without its "=". A match needs the whole key, so OLDPWD does not
  // answer for PWD, and a DSN within braces is no key. Braces stay in the answer, the first of two
  // equal keys wins, and an empty value counts as absent.
  const Case cases[] = {
      {u"OLDPWD=old;PWD=new", u"PWD=", u"new"},
      {u"OLDPWD=old", u"PWD=", std::nullopt},
      {u"UID=u;PWD={x;DSN=evil};DSN=real", u"DSN=", u"real"},
      {u"PWD={x;DSN=evil}", u"DSN=", std::nullopt},
      {u"PWD=\"x;DSN=evil\"", u"DSN=", u"evil\""},
      {u"PWD={a;b};UID=u", u"PWD=", u"{a;b}"},
      {u"PWD={a}}b;c};UID=u", u"PWD=", u"{a}}b;c}"},
      {u"PWD='a;b';UID=u", u"UID=", u"u"},
      {u"PWD='a;UID=b';UID=u", u"UID=", u"b'"},
      {u"DSN = mine ;UID=u", u"DSN=", u"mine"},
      {u"dsn=lower", u"DSN=", u"lower"},
      {u"DSN=lower", u"dsn", u"lower"},
      {u"DSN=;UID=u", u"DSN=", std::nullopt},
      {u"DESCRIPTION=see PASSWORD;PASSWORD=p", u"PASSWORD=", u"p"},
      {u"DSN=first;DSN=second", u"DSN=", u"first"},
      {u"DSN", u"DSN=", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.text) + " / " + Narrow(c.keyword));
    const std::optional<std::u16string> value = GetConnectionStringValue(c.text, c.keyword);
    // Asserted before the values are read: once both agree, testing one of them covers the
    // dereference of both.
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
      EXPECT_EQ(Narrow(*value), Narrow(*c.expected));
    }
  }
}

TEST(MaskConnectionPasswords, HidesEachPasswordBehindOneMarkOfNoLength) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  // The mark replaces the value and leaves the braces: {ab}cd becomes {(hidden)}(hidden), with a
  // second mark for the rest. A brace or quote that is never closed hides everything to the end.
  // Empty values and a keyword without "=" stay as they are. Unlike the lookup, masking also takes
  // OLDPWD. In {s;t}}} the first two closing braces count as an escaped one and the third ends the
  // password.
  const Case cases[] = {
      {u"PWD=x;UID=u", u"PWD=(hidden);UID=u"},
      {u"DSN=d;pwd = ab ;UID=u", u"DSN=d;pwd = (hidden);UID=u"},
      {u"DSN=d;DESCRIPTION=no PASSWORD here;UID=u", u"DSN=d;DESCRIPTION=no PASSWORD here;UID=u"},
      {u"UID=u;PWD={a;b}", u"UID=u;PWD={(hidden)}"},
      {u"PWD={a}}b;c};UID=u", u"PWD={(hidden)};UID=u"},
      {u"OLDPWD=old;PASSWD=pw;Password=p w", u"OLDPWD=(hidden);PASSWD=(hidden);Password=(hidden)"},
      {u"PWD={ab}cd;UID=u", u"PWD={(hidden)}(hidden);UID=u"},
      {u"PWD={never closed;UID=u", u"PWD={(hidden)"},
      {u"PWD;UID=u", u"PWD;UID=u"},
      {u"PWD=;UID=u", u"PWD=;UID=u"},
      {u"DSN=x", u"DSN=x"},
      // A quote ends nothing, so the password that a driver finds after it is hidden; so is the
      // rest of what its writer put in quotes.
      {u"PWD='it;s';UID=u", u"PWD=(hidden)';UID=u"},
      {u"DSN=d;pwd = \"a;b\" ;UID=u", u"DSN=d;pwd = (hidden)\" ;UID=u"},
      {u"PWD='never closed;UID=u", u"PWD=(hidden)"},
      {u"UID=p;DESCRIPTION='z;PWD=p;DESCRIPTION='", u"UID=p;DESCRIPTION='z;PWD=(hidden);DESCRIPTION='"},
      // Wherever a password keyword and "=" stand: inside another value, behind a missing ";".
      {u"DSN=d;Opts={UID=a;PWD=Sekrit1};X=1", u"DSN=d;Opts={UID=a;PWD=(hidden)};X=1"},
      {u"DSN=d;Description=PWD=Sekrit2;X=1", u"DSN=d;Description=PWD=(hidden);X=1"},
      {u"UID=a PWD=Sekrit13;X=1", u"UID=a PWD=(hidden);X=1"},
      {u"Opts={A=1;Password = {s;t}}};X=1", u"Opts={A=1;Password = {(hidden)};X=1"},
      {u"User ID = a pwd= b", u"User ID = a pwd= (hidden)"},
      // One character or forty, beyond the BMP or not: the same mark.
      {u"PWD={\U0001F600};UID=u", u"PWD={(hidden)};UID=u"},
      {u"PWD=" + std::u16string(40, u'k') + u";UID=u", u"PWD=(hidden);UID=u"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(MaskConnectionPasswords(c.text)), Narrow(c.expected)) << Narrow(c.text);
  }
}

}  // namespace
}  // namespace ovdb
