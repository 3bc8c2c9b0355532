/*
 * Pins down the edge results of small text helpers, such as a search without a match, a start past
 * the end, an empty text or a missing separator.
 */
#include "src/text_utils.h"

#include <gtest/gtest.h>

namespace ovdb {
namespace {

TEST(TextUtils, FindNoCase) {
  EXPECT_EQ(FindNoCase(u"Driver={x}", u"DRIVER="), 0u);
  EXPECT_EQ(FindNoCase(u"uid=a;Pwd=b", u"PWD="), 6u);
  // No match answers the length of the searched text, here 3, and not npos. The same holds for a
  // pattern longer than the text, while an empty pattern matches at 0.
  EXPECT_EQ(FindNoCase(u"abc", u"d"), 3u);
  EXPECT_EQ(FindNoCase(u"ab", u"abc"), 2u);
  EXPECT_EQ(FindNoCase(u"abc", u""), 0u);
}

TEST(TextUtils, SkipBlanksStopsAtTheFirstOtherCharacterOrTheEnd) {
  EXPECT_EQ(SkipBlanks(u" \t\r\nx ", 0), 4u);
  EXPECT_EQ(SkipBlanks(u"a  b", 1), 3u);
  EXPECT_EQ(SkipBlanks(u"   ", 0), 3u);
  // A start beyond the end is brought back to the length: 7 becomes 2.
  EXPECT_EQ(SkipBlanks(u"ab", 7), 2u);
}

TEST(TextUtils, QuoteStringLeavesEmptyAndQuotedTextsAlone) {
  struct Case {
    std::u16string text;
    std::u16string expected;
  };
  const Case cases[] = {{u"", u""}, {u"a b", u"\"a b\""}, {u"\"a b\"", u"\"a b\""}};
  // Taken by value, because QuoteString changes its argument in place and the table is const.
  for (Case c : cases) {
    QuoteString(c.text);
    EXPECT_EQ(c.text, c.expected);
  }
}

TEST(TextUtils, SplitAtChar) {
  const SplitText first = SplitAtChar(u"cat.owner.table", u'.', Occurrence::First);
  EXPECT_EQ(first.before, u"cat");
  EXPECT_EQ(first.after, u"owner.table");
  EXPECT_TRUE(first.found);

  const SplitText last = SplitAtChar(u"cat.owner.table", u'.', Occurrence::Last);
  EXPECT_EQ(last.before, u"cat.owner");
  EXPECT_EQ(last.after, u"table");

  // Without the separator the whole text is in before. An empty after alone does not show this, so
  // found has to be asked.
  const SplitText absent = SplitAtChar(u"table", u'.', Occurrence::First);
  EXPECT_EQ(absent.before, u"table");
  EXPECT_EQ(absent.after, u"");
  EXPECT_FALSE(absent.found);
}

TEST(TextUtils, StartsWith) {
  EXPECT_TRUE(StartsWith(u"Driver", u"DRI", Case::Insensitive));
  EXPECT_FALSE(StartsWith(u"Driver", u"DRI", Case::Sensitive));
  EXPECT_TRUE(StartsWith(u"Driver", u"Dri", Case::Sensitive));
  EXPECT_FALSE(StartsWith(u"Dr", u"Dri", Case::Insensitive));
}

// One character or 300 give the same mark; only an empty text shows, as it stays empty.
TEST(TextUtils, MakeMaskStringShowsNoLength) {
  EXPECT_EQ(MakeMaskString(u"s3cret"), u"(hidden)");
  EXPECT_EQ(MakeMaskString(u"\U0001F600"), u"(hidden)");
  EXPECT_EQ(MakeMaskString(std::u16string(300, u'p')), u"(hidden)");
  EXPECT_EQ(MakeMaskString(u""), u"");
}

}  // namespace
}  // namespace ovdb
