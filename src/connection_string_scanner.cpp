#include "src/connection_string_scanner.h"

#include "src/text_utils.h"

namespace ovdb {
namespace {

constexpr char16_t PairSeparator = u';';
constexpr char16_t KeySeparator = u'=';

constexpr char16_t OpeningBrace = u'{';
constexpr char16_t ClosingBrace = u'}';

// Begin and end of a piece of the text.
struct Range {
  std::size_t begin = 0;
  std::size_t end = 0;
};

Range TrimBlanks(std::u16string_view text, Range range) {
  while (range.begin < range.end && IsBlank(text[range.begin])) ++range.begin;
  while (range.end > range.begin && IsBlank(text[range.end - 1])) --range.end;
  return range;
}

std::size_t FindPairEnd(std::u16string_view text, std::size_t from) {
  const std::size_t end = text.find(PairSeparator, from);
  return end == std::u16string_view::npos ? text.size() : end;
}

class Scanner {
 public:
  explicit Scanner(std::u16string_view text) : text_(text) {}

  std::vector<ConnectionStringPair> Run() {
    std::vector<ConnectionStringPair> pairs;
    std::size_t position = 0;
    while (position < text_.size()) {
      ConnectionStringPair pair;
      const std::size_t end = ScanPair(position, pair);
      if (!pair.key.empty() || pair.hasEquals || !pair.value.empty()) pairs.push_back(pair);
      position = end + 1;
    }
    return pairs;
  }

 private:
  // Fills the pair that starts at begin and answers the position of the ";" that ends it.
  std::size_t ScanPair(std::size_t begin, ConnectionStringPair& pair) const {
    const std::size_t plainEnd = FindPairEnd(text_, begin);
    const std::size_t equals = Piece({begin, plainEnd}).find(KeySeparator);
    if (equals == std::u16string_view::npos) {
      SetValue(pair, TrimBlanks(text_, {begin, plainEnd}));
      return plainEnd;
    }
    pair.hasEquals = true;
    const Range key = TrimBlanks(text_, {begin, begin + equals});
    pair.key = Piece(key);
    pair.keyOffset = key.begin;
    return ScanValue(SkipBlanks(text_, begin + equals + 1), pair);
  }

  std::size_t ScanValue(std::size_t begin, ConnectionStringPair& pair) const {
    pair.enclosure =
        begin < text_.size() && text_[begin] == OpeningBrace ? ValueEnclosure::Braces : ValueEnclosure::None;
    if (pair.enclosure == ValueEnclosure::None) {
      const std::size_t end = FindPairEnd(text_, begin);
      SetValue(pair, TrimBlanks(text_, {begin, end}));
      return end;
    }
    const std::size_t closing = FindClosingBrace(text_, begin + 1);
    pair.closed = closing != std::u16string_view::npos;
    // An enclosure left open takes the rest of the text, trailing blanks included.
    const std::size_t end = pair.closed ? FindPairEnd(text_, closing + 1) : text_.size();
    SetValue(pair, pair.closed ? TrimBlanks(text_, {begin, end}) : Range{begin, end});
    pair.content = Piece({begin + 1, pair.closed ? closing : end});
    pair.contentOffset = begin + 1;
    return end;
  }

  // The value, and its content until an enclosure says otherwise.
  void SetValue(ConnectionStringPair& pair, Range value) const {
    pair.value = Piece(value);
    pair.valueOffset = value.begin;
    pair.content = pair.value;
    pair.contentOffset = value.begin;
  }

  std::u16string_view Piece(Range range) const { return text_.substr(range.begin, range.end - range.begin); }

  std::u16string_view text_;
};

}  // namespace

std::size_t FindClosingBrace(std::u16string_view text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] != ClosingBrace) continue;
    if (i + 1 < text.size() && text[i + 1] == ClosingBrace) {
      ++i;
      continue;
    }
    return i;
  }
  return std::u16string_view::npos;
}

std::vector<ConnectionStringPair> ScanConnectionString(std::u16string_view text) {
  return Scanner(text).Run();
}

std::u16string UnescapedValue(const ConnectionStringPair& pair) {
  if (pair.enclosure != ValueEnclosure::Braces) return std::u16string(pair.content);
  std::u16string value;
  value.reserve(pair.content.size());
  for (std::size_t i = 0; i < pair.content.size(); ++i) {
    value.push_back(pair.content[i]);
    if (pair.content[i] == ClosingBrace && i + 1 < pair.content.size() && pair.content[i + 1] == ClosingBrace)
      ++i;
  }
  return value;
}

}  // namespace ovdb
