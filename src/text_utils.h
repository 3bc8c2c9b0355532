// Small text operations shared across the driver. Every text is UTF-16; comparisons "without regard
// to case" upper-case both sides with the utility library's rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ovdb {

enum class Case { Sensitive, Insensitive };
enum class Occurrence { First, Last };

// What a trace or a shown name writes for a secret: one text for all of them, so that neither the
// characters nor the length of a password can be told from it.
inline constexpr std::u16string_view kHiddenSecret = u"(hidden)";

// kHiddenSecret for a secret; an empty text for an empty one, since no password was given.
std::u16string MakeMaskString(std::u16string_view text);

// The halves of a character beyond the BMP in UTF-16.
constexpr bool IsHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Where a text may be cut: the most UTF-16 units, at most maxUnits, that end on a whole character,
// so that no surrogate pair is split.
std::size_t WholeCharacterUnits(std::u16string_view text, std::size_t maxUnits);
// The UTF-16 units that the first characters of the text take (the whole text when it has fewer).
std::size_t UnitsOfCharacters(std::u16string_view text, std::size_t characters);

// Blanks, tabs, line feeds and carriage returns.
bool IsBlank(char16_t c);
// The first position at or after the given one that is not a blank; the text's length when none is.
std::size_t SkipBlanks(std::u16string_view text, std::size_t position);

// Where the part first occurs in the text, compared without regard to case; the text's length when
// it does not occur. An empty part occurs at 0.
std::size_t FindNoCase(std::u16string_view text, std::u16string_view part);

// Encloses a non-empty text in double quotes unless it already starts with one.
void QuoteString(std::u16string& text);

struct SplitText {
  std::u16string before;
  std::u16string after;
  bool found = false;
};
// Splits at the first or the last occurrence of the character, which belongs to neither side. When
// it does not occur, before is the whole text and after is empty.
SplitText SplitAtChar(std::u16string_view text, char16_t separator, Occurrence occurrence);

// False when the text is shorter than the prefix.
bool StartsWith(std::u16string_view text, std::u16string_view prefix, Case comparison);

}  // namespace ovdb
