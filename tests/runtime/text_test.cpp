/*
 * Checks the library's text functions, which work on UTF-16 text and mostly need no setup. The
 * upper-casing tests come first because the comparisons without regard to case are expected to
 * agree with ToUpper. The rest covers trimming, UTF-8 conversion, splitting, placeholders and file
 * names, above all on empty, ill-formed or unusual input.
 */
#include <gtest/gtest.h>

#include "tqlib/tqlib.h"

namespace {

using namespace TQLib201;

TEST(ToUpper, MapsEachScriptToItsCapitals) {
  struct Case {
    char16_t lower;
    char16_t upper;
  };
  // The pairs cover places where a simple offset fails. U+00FF has its capital outside Latin-1 at
  // U+0178, and the micro sign U+00B5 goes to the Greek U+039C. In most of Latin Extended-A the
  // capital has the even code, as U+0100 for U+0101, but around U+013E it has the odd one, U+013D.
  const Case cases[] = {
      {u'a', u'A'},           {u'z', u'Z'},           {u'\u00E9', u'\u00C9'}, {u'\u00FE', u'\u00DE'},
      {u'\u00FF', u'\u0178'}, {u'\u00B5', u'\u039C'}, {u'\u0101', u'\u0100'}, {u'\u012F', u'\u012E'},
      {u'\u0131', u'I'},      {u'\u013E', u'\u013D'}, {u'\u0148', u'\u0147'}, {u'\u014B', u'\u014A'},
      {u'\u017E', u'\u017D'}, {u'\u017F', u'S'},      {u'\u03B1', u'\u0391'}, {u'\u03C2', u'\u03A3'},
      {u'\u03C9', u'\u03A9'}, {u'\u03AC', u'\u0386'}, {u'\u03AF', u'\u038A'}, {u'\u03CC', u'\u038C'},
      {u'\u03CE', u'\u038F'}, {u'\u03E3', u'\u03E2'}, {u'\u0430', u'\u0410'}, {u'\u044F', u'\u042F'},
      {u'\u0451', u'\u0401'}, {u'\u045F', u'\u040F'}, {u'\u0461', u'\u0460'}, {u'\u04C2', u'\u04C1'},
      {u'\u04CF', u'\u04C0'}, {u'\u04D1', u'\u04D0'}, {u'\u052F', u'\u052E'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ToUpper(c.lower), c.upper) << std::hex << static_cast<unsigned>(c.lower);
    EXPECT_EQ(ToUpper(c.upper), c.upper) << std::hex << static_cast<unsigned>(c.upper);
  }
  // No one-to-one capital, or not a letter of these scripts.
  for (const char16_t same : {u'1', u'@', u'\u00DF', u'\u00F7', u'\u0130', u'\u0138', u'\u0149', u'\u0390',
                              u'\u03B0', u'\u4E2D', u'\uFFFF'}) {
    EXPECT_EQ(ToUpper(same), same) << std::hex << static_cast<unsigned>(same);
  }
}

// A capital is never itself mapped further, so upper-casing twice changes nothing.
TEST(ToUpper, IsIdempotentOverTheWholePlane) {
  // The counter is wider than char16_t on purpose: a 16-bit one would wrap from 0xFFFF to 0 and
  // the loop would never end.
  for (unsigned c = 0; c <= 0xFFFF; ++c) {
    const char16_t upper = ToUpper(static_cast<char16_t>(c));
    ASSERT_EQ(ToUpper(upper), upper) << std::hex << c;
  }
}

TEST(CaseInsensitiveComparison, FollowsTheCapitals) {
  EXPECT_EQ(ToUpper(u"hab32.dll \u00E9\u0436"), u"HAB32.DLL \u00C9\u0416");
  EXPECT_TRUE(EqualsNoCase(u"Yes", u"yES"));
  // The accented U+03AF has to match its capital U+038A, which lies apart from the plain Greek
  // capitals.
  EXPECT_TRUE(EqualsNoCase(u"\u03C3\u03BF\u03C6\u03AF\u03B1", u"\u03A3\u039F\u03A6\u038A\u0391"));
  EXPECT_FALSE(EqualsNoCase(u"Yes", u"Yes "));
  EXPECT_EQ(CompareNoCase(u"abc", u"ABC"), 0);
  EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
  // When one text begins the other, the shorter sorts first.
  EXPECT_LT(CompareNoCase(u"ab", u"ABC"), 0);
  EXPECT_GT(CompareNoCase(u"abc", u"AB"), 0);
}

TEST(Trim, DropsBlanksTabsAndLineBreaksAtBothEnds) {
  EXPECT_EQ(Trim(u" \t\r\n a b \n"), u"a b");
  EXPECT_EQ(Trim(u" \t "), u"");
  EXPECT_EQ(Trim(u""), u"");
  EXPECT_EQ(Trim(u"x"), u"x");
}

TEST(View, OfNullIsEmpty) {
  EXPECT_TRUE(View(nullptr).empty());
  EXPECT_EQ(View(u"abc"), u"abc");
}

TEST(Utf8, RoundTripsAndReplacesIllFormedInput) {
  // U+1F600 takes two units in UTF-16 and four bytes in UTF-8, so the round trip also covers
  // surrogate pairs.
  const SWCharString text = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
  EXPECT_EQ(FromUtf8(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u00E9"), "\xC3\xA9");
  // The literal is split because "b" is a hexadecimal digit and would otherwise be read as part of
  // the escape.
  EXPECT_EQ(FromUtf8("a\xFF"
                     "b"),
            u"a\uFFFDb");
}

TEST(SplitWords, SkipsEmptyPieces) {
  using Words = std::vector<SWCharString>;
  // The second argument is a set of separators, not one separator text: the comma and the blank
  // each split, so "b c" gives two words.
  EXPECT_EQ(SplitWords(u",a,,b c,", u", "), (Words{u"a", u"b", u"c"}));
  EXPECT_EQ(SplitWords(u"abc", u","), (Words{u"abc"}));
  EXPECT_EQ(SplitWords(u",,;", u",;"), Words{});
  EXPECT_EQ(SplitWords(u"", u","), Words{});
}

TEST(FillPlaceholders, ReplacesNumberedMarkersInOnePass) {
  EXPECT_EQ(FillPlaceholders(u"user: '%1' domain: '%2'. Error code: %3", {u"ann", u"EU", u"5"}),
            u"user: 'ann' domain: 'EU'. Error code: 5");
  // Order of appearance does not matter, and an argument is used as often as it is named.
  EXPECT_EQ(FillPlaceholders(u"%2-%1-%2", {u"a", u"b"}), u"b-a-b");
  // An argument holding a marker is not filled in again.
  EXPECT_EQ(FillPlaceholders(u"%1 and %2", {u"%2", u"x"}), u"%2 and x");
  // Markers without an argument, and a lone "%", stay as written.
  EXPECT_EQ(FillPlaceholders(u"%3 of 100%, %0", {u"a"}), u"%3 of 100%, %0");
  // All digits after the marker are read as one number, so %10 is the tenth argument and not the
  // first followed by "0".
  EXPECT_EQ(FillPlaceholders(u"%10/%1", {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"ten"}),
            u"ten/1");
  // This number is too large for a signed 64-bit integer; it has to stay as written and must not
  // wrap round to an argument that exists.
  EXPECT_EQ(FillPlaceholders(u"%12345678901234567890", {u"a"}), u"%12345678901234567890");
}

TEST(FileNameOfPath, IsWhatFollowsTheLastSeparator) {
  EXPECT_EQ(FileNameOfPath(u"C:\\Windows\\System32\\sqlsrv32.dll"), u"sqlsrv32.dll");
  EXPECT_EQ(FileNameOfPath(u"psqlodbcw.so"), u"psqlodbcw.so");
  EXPECT_EQ(FileNameOfPath(u"C:\\dir\\"), u"");
  // The separator is a backslash unless the caller gives another.
  EXPECT_EQ(FileNameOfPath(u"/usr/lib/libsqlite3odbc.so", u'/'), u"libsqlite3odbc.so");
}

}  // namespace
