/*
 * Reads an INI file into UTF-8 text and walks it line by line, handing out views into that text
 * without copying. The lookup of a single name is a walk that its visitor stops at the first
 * match. Both leave the choice of sections to the caller's predicate.
 */
#include "platform/linux/ini_text.h"

#include <fstream>
#include <sstream>

#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// Lines are split at "\n" alone, so the "\r" of a Windows line ending is trimmed as a blank.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLittleEndianMark = "\xFF\xFE";
constexpr std::string_view kBigEndianMark = "\xFE\xFF";
constexpr char16_t kReplacement = u'\uFFFD';

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Utf16BytesToUtf8(std::string_view bytes, bool bigEndian) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  // Stops before an odd last byte, which has no partner to read.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    // The bytes 41 00 give 0x0041 in little-endian order and 0x4100 in big-endian order.
    text += static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first);
  }
  // Half a character at the end is ill-formed, as utf.h turns it.
  if (bytes.size() % 2 != 0) text += kReplacement;
  return Utf16ToUtf8(text);
}

std::string AsUtf8(std::string bytes) {
  const std::string_view view = bytes;
  if (view.starts_with(kLittleEndianMark))
    return Utf16BytesToUtf8(view.substr(kLittleEndianMark.size()), false);
  if (view.starts_with(kBigEndianMark)) return Utf16BytesToUtf8(view.substr(kBigEndianMark.size()), true);
  if (view.starts_with(kByteOrderMark)) bytes.erase(0, kByteOrderMark.size());
  return bytes;
}

}  // namespace

std::optional<std::string> ReadIniFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  // An empty file inserts nothing here and comes back as empty text, not as nothing.
  bytes << in.rdbuf();
  return AsUtf8(std::move(bytes).str());
}

void ForEachIniEntry(std::string_view iniText, const std::function<bool(std::string_view)>& isSection,
                     const std::function<bool(std::string_view, std::string_view)>& visit) {
  if (iniText.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    iniText.remove_prefix(kByteOrderMark.size());
  bool inSection = false;
  while (!iniText.empty()) {
    const size_t end = iniText.find('\n');
    const std::string_view line = Trim(iniText.substr(0, end));
    iniText.remove_prefix(end == std::string_view::npos ? iniText.size() : end + 1);

    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    // In "[Main] note" the "]" is at 5, so the 4 characters after the "[" are taken. Without a
    // "]", npos - 1 still reaches past the end of the line.
    if (line.front() == '[') {
      // What follows the "]" is a comment; without one the rest of the line names the section.
      inSection = isSection(Trim(line.substr(1, line.find(']') - 1)));
      continue;
    }
    // The first "=" splits the line, so "a=b=c" has the name "a" and the text "b=c". Entries
    // before the first section header are skipped.
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    if (!visit(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)))) return;
  }
}

// The view returned points into iniText and is valid only as long as that text is. An entry
// "name=" gives an empty view, which differs from nothing found.
std::optional<std::string_view> FindIniText(std::string_view iniText,
                                            const std::function<bool(std::string_view)>& isSection,
                                            std::u16string_view name) {
  std::optional<std::string_view> found;
  ForEachIniEntry(iniText, isSection, [&](std::string_view entryName, std::string_view text) {
    if (!EqualNoCase(Utf8ToUtf16(entryName), name)) return true;
    found = text;
    return false;
  });
  return found;
}

}  // namespace ovdb::platform
