#include "dbdll/odbc/connection/connection_string_parser.h"

#include <algorithm>

#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr char16_t KeySeparator = u'=';
constexpr std::u16string_view PairSeparator = u";";

// Nothing follows the closing brace of a braced value before its ";".
bool EndsAtItsClosingBrace(const ConnectionStringPair& pair) {
  return pair.contentOffset + pair.content.size() + 1 == pair.valueOffset + pair.value.size();
}

// Quotes are plain text to the drivers, and so to the logon: only braces can be left open.
bool IsWellFormed(const ConnectionStringPair& pair) {
  if (pair.enclosure == ValueEnclosure::None) return true;
  return pair.closed && EndsAtItsClosingBrace(pair);
}

std::u16string TextOf(const ConnectionStringPair& pair) {
  if (!pair.hasEquals) return std::u16string(pair.value);
  std::u16string text;
  text.reserve(pair.key.size() + 1 + pair.value.size());
  text.append(pair.key).push_back(KeySeparator);
  text.append(pair.value);
  return text;
}

bool SetsKey(const std::vector<ConnectionStringPair>& fragment, std::u16string_view key) {
  return std::any_of(fragment.begin(), fragment.end(), [key](const ConnectionStringPair& pair) {
    return !pair.key.empty() && TQLib201::EqualsNoCase(pair.key, key);
  });
}

}  // namespace

std::optional<std::vector<ConnectionStringPair>> ParseConnectionStringPairs(std::u16string_view text) {
  std::vector<ConnectionStringPair> pairs = ScanConnectionString(text);
  const bool wellFormed = std::all_of(pairs.begin(), pairs.end(), IsWellFormed);
  if (!wellFormed) return std::nullopt;
  return pairs;
}

std::optional<std::vector<ConnectionStringEntry>> SplitConnectionString(
    std::u16string_view connectionString) {
  const std::optional<std::vector<ConnectionStringPair>> pairs = ParseConnectionStringPairs(connectionString);
  if (!pairs) return std::nullopt;
  std::vector<ConnectionStringEntry> entries;
  entries.reserve(pairs->size());
  for (const ConnectionStringPair& pair : *pairs)
    entries.push_back({std::u16string(pair.key), std::u16string(pair.value), pair.hasEquals});
  return entries;
}

std::optional<MergedConnectionString> MergeConnectionFragment(std::u16string_view connectionString,
                                                              std::u16string_view fragment) {
  const std::optional<std::vector<ConnectionStringPair>> pairs = ParseConnectionStringPairs(connectionString);
  const std::optional<std::vector<ConnectionStringPair>> fragmentPairs = ParseConnectionStringPairs(fragment);
  if (!pairs || !fragmentPairs) return std::nullopt;
  if (fragment.empty())
    return MergedConnectionString{std::u16string(connectionString), std::u16string(connectionString)};

  MergedConnectionString merged;
  for (const ConnectionStringPair& pair : *pairs) {
    if (SetsKey(*fragmentPairs, pair.key)) continue;
    if (!merged.kept.empty()) merged.kept.append(PairSeparator);
    merged.kept.append(TextOf(pair));
  }
  merged.connectionString.reserve(merged.kept.size() + PairSeparator.size() + fragment.size());
  merged.connectionString.append(merged.kept).append(PairSeparator).append(fragment);
  return merged;
}

}  // namespace ovdb
