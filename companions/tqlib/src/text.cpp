#include <algorithm>
#include <cstddef>
#include <iterator>

#include "platform/utf.h"
#include "tqlib/tqlib.h"

namespace TQLib201 {
namespace {

// A run of lower-case letters whose capitals lie at a fixed distance. A step of 2 covers the
// scripts that alternate capital and small letter (Latin Extended-A, most of Cyrillic's tail).
struct CaseRun {
  char16_t first;
  char16_t last;
  char16_t step;
  int delta;
};

// Simple upper-case mappings of ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic, sorted by
// their first letter. Letters without a one-to-one capital (sharp s, final-accented Greek) stay.
constexpr CaseRun kCaseRuns[] = {
    {0x0061, 0x007A, 1, -32}, {0x00B5, 0x00B5, 1, 743}, {0x00E0, 0x00F6, 1, -32},  {0x00F8, 0x00FE, 1, -32},
    {0x00FF, 0x00FF, 1, 121}, {0x0101, 0x012F, 2, -1},  {0x0131, 0x0131, 1, -232}, {0x0133, 0x0137, 2, -1},
    {0x013A, 0x0148, 2, -1},  {0x014B, 0x0177, 2, -1},  {0x017A, 0x017E, 2, -1},   {0x017F, 0x017F, 1, -300},
    {0x037B, 0x037D, 1, 130}, {0x03AC, 0x03AC, 1, -38}, {0x03AD, 0x03AF, 1, -37},  {0x03B1, 0x03C1, 1, -32},
    {0x03C2, 0x03C2, 1, -31}, {0x03C3, 0x03CB, 1, -32}, {0x03CC, 0x03CC, 1, -64},  {0x03CD, 0x03CE, 1, -63},
    {0x03D0, 0x03D0, 1, -62}, {0x03D1, 0x03D1, 1, -57}, {0x03D5, 0x03D5, 1, -47},  {0x03D6, 0x03D6, 1, -54},
    {0x03D7, 0x03D7, 1, -8},  {0x03D9, 0x03EF, 2, -1},  {0x03F0, 0x03F0, 1, -86},  {0x03F1, 0x03F1, 1, -80},
    {0x03F2, 0x03F2, 1, 7},   {0x03F5, 0x03F5, 1, -96}, {0x03F8, 0x03F8, 1, -1},   {0x03FB, 0x03FB, 1, -1},
    {0x0430, 0x044F, 1, -32}, {0x0450, 0x045F, 1, -80}, {0x0461, 0x0481, 2, -1},   {0x048B, 0x04BF, 2, -1},
    {0x04C2, 0x04CE, 2, -1},  {0x04CF, 0x04CF, 1, -15}, {0x04D1, 0x052F, 2, -1},
};

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

char16_t ToUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  // The first run whose last letter is not below c is the only one that may hold it.
  const auto run = std::lower_bound(std::begin(kCaseRuns), std::end(kCaseRuns), c,
                                    [](const CaseRun& r, char16_t value) { return r.last < value; });
  if (run == std::end(kCaseRuns) || c < run->first || (c - run->first) % run->step != 0) return c;
  return static_cast<char16_t>(static_cast<int>(c) + run->delta);
}

SWCharString ToUpper(SWCharView text) {
  SWCharString upper(text);
  for (char16_t& c : upper) c = ToUpper(c);
  return upper;
}

bool EqualsNoCase(SWCharView a, SWCharView b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char16_t x, char16_t y) { return ToUpper(x) == ToUpper(y); });
}

int CompareNoCase(SWCharView a, SWCharView b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const char16_t x = ToUpper(a[i]);
    const char16_t y = ToUpper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

SWCharString Trim(SWCharView text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlank);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlank).base();
  return first < last ? SWCharString(first, last) : SWCharString();
}

SWCharView View(const char16_t* text) {
  return text ? SWCharView(text) : SWCharView();
}

SWCharString FromUtf8(std::string_view text) {
  return ovdb::platform::Utf8ToUtf16(text);
}

std::string ToUtf8(SWCharView text) {
  return ovdb::platform::Utf16ToUtf8(text);
}

std::vector<SWCharString> SplitWords(SWCharView text, SWCharView delimiters) {
  std::vector<SWCharString> words;
  size_t start = text.find_first_not_of(delimiters);
  while (start != SWCharView::npos) {
    const size_t end = text.find_first_of(delimiters, start);
    words.emplace_back(text.substr(start, end == SWCharView::npos ? SWCharView::npos : end - start));
    start = end == SWCharView::npos ? end : text.find_first_not_of(delimiters, end);
  }
  return words;
}

// One pass over the pattern, so that an argument holding "%2" is not itself filled in. A number
// without an argument stays as written.
SWCharString FillPlaceholders(SWCharView pattern, std::initializer_list<SWCharView> arguments) {
  SWCharString filled;
  filled.reserve(pattern.size());
  size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] != u'%' || i + 1 >= pattern.size() || !IsDigit(pattern[i + 1])) {
      filled.push_back(pattern[i++]);
      continue;
    }
    size_t end = i + 1;
    size_t number = 0;
    while (end < pattern.size() && IsDigit(pattern[end]) && number <= arguments.size()) {
      number = number * 10 + static_cast<size_t>(pattern[end] - u'0');
      ++end;
    }
    if (number >= 1 && number <= arguments.size()) {
      filled.append(*(arguments.begin() + (number - 1)));
    } else {
      filled.append(pattern.substr(i, end - i));
    }
    i = end;
  }
  return filled;
}

}  // namespace TQLib201
