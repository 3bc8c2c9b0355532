// The search patterns a name is asked for by, and how a listed name matches a sought one.
#include <gtest/gtest.h>

#include <string>

#include "dbdll/odbc/catalog/catalog_names.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

struct PatternCase {
  const char16_t* name;
  const char16_t* escape;
  std::size_t longest;
  const char16_t* literal;
  const char16_t* caseBlind;
};

// U+1D400, a letter beyond the BMP, is two units that one wildcard cannot stand for.
const PatternCase kPatternCases[] = {
    {u"a_b%c", u"\\", 0, u"a\\_b\\%c", u"_\\__\\%_"},
    // The escape character is any one character: drivers read it escaped in different ways.
    {u"x\\y\\_", u"\\", 0, u"x_y_\\_", u"____\\_"},
    {u"a_b", u"", 0, u"a_b", u"___"},
    {u"Grüße 1", u"\\", 0, u"Grüße 1", u"_____ 1"},
    {u"a\U0001D400b", u"\\", 0, u"a\U0001D400b", u"_\U0001D400_"},
    // Longer than the driver takes: its beginning, and anything after it.
    {u"abc_def", u"\\", 4, u"abc\\_%", u"___\\_%"},
    // A cut between the two units of a character keeps neither.
    {u"ab\U0001D400", u"\\", 3, u"ab%", u"__%"},
    {u"", u"\\", 0, u"", u""},
};

TEST(SearchPatternTest, ANameStandsForItselfOrForItsSpellingsInAnyCase) {
  for (const PatternCase& c : kPatternCases) {
    SCOPED_TRACE(TQLib201::ToUtf8(c.name));
    EXPECT_EQ(LiteralPattern(c.name, c.escape, c.longest), c.literal);
    EXPECT_EQ(CaseBlindPattern(c.name, c.escape, c.longest), c.caseBlind);
  }
}

TEST(SearchPatternTest, AListedNameMatchesExactlyOrWithoutCase) {
  EXPECT_EQ(MatchName(u"CaseT", u"CaseT"), NameMatch::Exact);
  EXPECT_EQ(MatchName(u"caset", u"CaseT"), NameMatch::WithoutCase);
  EXPECT_EQ(MatchName(u"CaseTx", u"CaseT"), NameMatch::None);
  EXPECT_TRUE(SameName(u"grüße", u"GRÜßE", Case::Insensitive));
  EXPECT_FALSE(SameName(u"grüße", u"GRÜßE", Case::Sensitive));
}

}  // namespace
}  // namespace ovdb
