#include "src/connection_string_values.h"

#include <algorithm>
#include <array>
#include <vector>

#include "src/connection_string_scanner.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The keywords that name a password. A key that merely ends in one of them (OLDPWD, NEWPASSWORD)
// holds a password as well, and so does any text in which one stands before an "=".
constexpr std::array<std::u16string_view, 3> PasswordKeywords = {u"PWD", u"PASSWD", u"PASSWORD"};

bool IsPasswordKey(std::u16string_view key) {
  for (std::u16string_view ending : PasswordKeywords) {
    if (key.size() >= ending.size() &&
        TQLib201::EqualsNoCase(key.substr(key.size() - ending.size()), ending)) {
      return true;
    }
  }
  return false;
}

std::u16string_view KeyOf(std::u16string_view keyword) {
  while (!keyword.empty() && (keyword.back() == u'=' || IsBlank(keyword.back()))) keyword.remove_suffix(1);
  while (!keyword.empty() && IsBlank(keyword.front())) keyword.remove_prefix(1);
  return keyword;
}

void HideRange(std::size_t begin, std::size_t end, std::vector<TextRange>& hidden) {
  if (begin < end) hidden.push_back({begin, end});
}

// The ranges in their order, those that overlap or touch joined, so that each password shows as one
// mark.
std::vector<TextRange> Joined(std::vector<TextRange> ranges) {
  std::sort(ranges.begin(), ranges.end(),
            [](const TextRange& a, const TextRange& b) { return a.begin < b.begin; });
  std::vector<TextRange> joined;
  for (const TextRange& range : ranges) {
    if (!joined.empty() && range.begin <= joined.back().end) {
      joined.back().end = std::max(joined.back().end, range.end);
    } else {
      joined.push_back(range);
    }
  }
  return joined;
}

// Hides the characters of the pair's value; the braces of a braced value stay visible.
void HideValue(const ConnectionStringPair& pair, std::vector<TextRange>& masked) {
  const std::size_t valueEnd = pair.valueOffset + pair.value.size();
  const std::size_t closingBrace = pair.contentOffset + pair.content.size();
  const bool keepClosingBrace = pair.enclosure == ValueEnclosure::Braces && pair.closed;
  HideRange(pair.contentOffset, keepClosingBrace ? closingBrace : valueEnd, masked);
  if (keepClosingBrace) HideRange(closingBrace + 1, valueEnd, masked);
}

bool StandsAt(std::u16string_view text, std::size_t position, std::u16string_view keyword) {
  return text.size() - position >= keyword.size() &&
         TQLib201::EqualsNoCase(text.substr(position, keyword.size()), keyword);
}

// Where a value that starts at the position must end at the latest: at the closing brace of the
// braced value it stands in, else at the end of the text.
std::size_t EnclosingEnd(const std::vector<ConnectionStringPair>& pairs, std::size_t position,
                         std::size_t textEnd) {
  for (const ConnectionStringPair& pair : pairs) {
    const std::size_t contentEnd = pair.contentOffset + pair.content.size();
    if (pair.enclosure == ValueEnclosure::Braces && position >= pair.contentOffset && position < contentEnd)
      return contentEnd;
  }
  return textEnd;
}

bool IsQuote(char16_t c) {
  return c == u'"' || c == u'\'';
}

// A password that its writer put in quotes may hold a ";". The drivers end it there, but what
// follows was meant as a part of it: the value runs on to the same mark that ends a pair (blanks at
// most and then ";" or the end), or to the limit.
std::size_t QuotedEnd(std::u16string_view text, std::size_t opening, std::size_t limit) {
  for (std::size_t i = text.find(text[opening], opening + 1); i < limit;
       i = text.find(text[opening], i + 1)) {
    const std::size_t next = SkipBlanks(text, i + 1);
    if (next >= limit || text[next] == u';') return i;
  }
  return limit;
}

// A password keyword can stand where no pair begins: inside another key's value (Opts={PWD=x},
// Description=PWD=x) or behind a forgotten ";" (UID=a PWD=x). The value after it is hidden there
// too, up to the next ";" or the end of the braces it stands in; a braced value to its own brace.
void HideValuesAfterKeywords(std::u16string_view text, const std::vector<ConnectionStringPair>& pairs,
                             std::vector<TextRange>& masked) {
  for (std::u16string_view keyword : PasswordKeywords) {
    for (std::size_t at = 0; at < text.size(); ++at) {
      if (!StandsAt(text, at, keyword)) continue;
      const std::size_t equals = SkipBlanks(text, at + keyword.size());
      if (equals == text.size() || text[equals] != u'=') continue;
      const std::size_t begin = SkipBlanks(text, equals + 1);
      const std::size_t limit = EnclosingEnd(pairs, begin, text.size());
      if (begin < limit && text[begin] == u'{') {
        HideRange(begin + 1, std::min(FindClosingBrace(text, begin + 1), limit), masked);
        continue;
      }
      HideRange(begin, std::min(text.find(u';', begin), limit), masked);
      if (begin < limit && IsQuote(text[begin])) HideRange(begin + 1, QuotedEnd(text, begin, limit), masked);
    }
  }
}

}  // namespace

std::optional<std::u16string> GetConnectionStringValue(std::u16string_view connectionString,
                                                       std::u16string_view keyword) {
  const std::u16string_view key = KeyOf(keyword);
  for (const ConnectionStringPair& pair : ScanConnectionString(connectionString)) {
    if (!pair.hasEquals || !TQLib201::EqualsNoCase(pair.key, key)) continue;
    if (pair.value.empty()) return std::nullopt;
    return std::u16string(pair.value);
  }
  return std::nullopt;
}

std::vector<TextRange> PasswordRanges(std::u16string_view text) {
  std::vector<TextRange> hidden;
  const std::vector<ConnectionStringPair> pairs = ScanConnectionString(text);
  for (const ConnectionStringPair& pair : pairs) {
    if (pair.hasEquals && IsPasswordKey(pair.key)) HideValue(pair, hidden);
  }
  HideValuesAfterKeywords(text, pairs, hidden);
  for (TextRange& range : hidden) range.end = std::min(range.end, text.size());
  return Joined(std::move(hidden));
}

std::u16string MaskConnectionPasswords(std::u16string_view text) {
  std::u16string masked;
  std::size_t shown = 0;
  for (const TextRange& range : PasswordRanges(text)) {
    masked.append(text.substr(shown, range.begin - shown));
    masked.append(kHiddenSecret);
    shown = range.end;
  }
  masked.append(text.substr(shown));
  return masked;
}

}  // namespace ovdb
