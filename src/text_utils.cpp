/*
 * Compares, cuts and splits UTF-16 texts. FindNoCase and StartsWith share one unit-by-unit
 * comparison, and only the two functions that cut or count whole characters look at surrogate
 * pairs. A search for a part or a non-blank that finds nothing returns the text's length, so
 * callers compare with size() and not with npos.
 */
#include "src/text_utils.h"

#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

bool EqualChars(char16_t a, char16_t b, Case comparison) {
  return comparison == Case::Sensitive ? a == b : TQLib201::ToUpper(a) == TQLib201::ToUpper(b);
}

bool EqualTexts(std::u16string_view a, std::u16string_view b, Case comparison) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!EqualChars(a[i], b[i], comparison)) return false;
  }
  return true;
}

}  // namespace

std::u16string MakeMaskString(std::u16string_view text) {
  return text.empty() ? std::u16string() : std::u16string(kHiddenSecret);
}

std::size_t WholeCharacterUnits(std::u16string_view text, std::size_t maxUnits) {
  if (maxUnits >= text.size()) return text.size();
  // A cut right after the first half of a pair would leave it alone.
  const bool splitsPair =
      maxUnits > 0 && IsHighSurrogate(text[maxUnits - 1]) && IsLowSurrogate(text[maxUnits]);
  // For one letter and then a pair, three units in all, a limit of 2 falls inside the pair and
  // gives 1.
  return splitsPair ? maxUnits - 1 : maxUnits;
}

std::size_t UnitsOfCharacters(std::u16string_view text, std::size_t characters) {
  std::size_t units = 0;
  for (; characters > 0 && units < text.size(); --characters) {
    const bool pair =
        IsHighSurrogate(text[units]) && units + 1 < text.size() && IsLowSurrogate(text[units + 1]);
    // An unpaired half counts as a character of its own. For a pair followed by "b", two
    // characters take 2 + 1 = 3 units.
    units += pair ? 2 : 1;
  }
  return units;
}

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

std::size_t SkipBlanks(std::u16string_view text, std::size_t position) {
  while (position < text.size() && IsBlank(text[position])) ++position;
  return position < text.size() ? position : text.size();
}

std::size_t FindNoCase(std::u16string_view text, std::u16string_view part) {
  if (part.size() > text.size()) return text.size();
  for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
    if (EqualTexts(text.substr(start, part.size()), part, Case::Insensitive)) return start;
  }
  return text.size();
}

void QuoteString(std::u16string& text) {
  // Testing the first character makes a second call change nothing.
  if (text.empty() || text.front() == u'"') return;
  text.insert(text.begin(), u'"');
  text.push_back(u'"');
}

SplitText SplitAtChar(std::u16string_view text, char16_t separator, Occurrence occurrence) {
  // For "a=b=c" and "=", First gives "a" and "b=c", while Last gives "a=b" and "c".
  const std::size_t at = occurrence == Occurrence::First ? text.find(separator) : text.rfind(separator);
  // The flag tells "abc" from "abc=" split at "=", since after is empty for both.
  if (at == std::u16string_view::npos) return {std::u16string(text), {}, false};
  return {std::u16string(text.substr(0, at)), std::u16string(text.substr(at + 1)), true};
}

bool StartsWith(std::u16string_view text, std::u16string_view prefix, Case comparison) {
  return text.size() >= prefix.size() && EqualTexts(text.substr(0, prefix.size()), prefix, comparison);
}

}  // namespace ovdb
