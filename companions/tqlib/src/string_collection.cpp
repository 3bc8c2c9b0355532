#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <unordered_map>

#include "platform/library.h"
#include "tqlib/tqlib.h"

namespace TQLib201 {
namespace {

constexpr uint32_t kBuiltInLcid = SLocale::DefaultLcid;

using TextTable = std::unordered_map<uint32_t, SWCharString>;

SWCharString DecimalText(uint32_t value) {
  SWCharString digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return digits;
}

std::optional<uint32_t> ParseId(std::string_view text) {
  if (text.empty() || text.size() > 9) return std::nullopt;
  uint32_t id = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    id = id * 10 + static_cast<uint32_t>(c - '0');
  }
  return id;
}

// A translator writes a line break inside a text as the two characters "\n".
std::string UnescapeLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      out.push_back('\n');
      ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// Lines of "id=text"; a line that is not of that form is passed over, so a damaged file costs only
// its damaged texts, which then come in English.
TextTable ParseTextFile(std::string_view content) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    content.remove_prefix(kByteOrderMark.size());
  TextTable table;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    content.remove_prefix(end == std::string_view::npos ? content.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (const auto id = ParseId(line.substr(0, equals))) {
      table.insert_or_assign(*id, FromUtf8(UnescapeLineBreaks(line.substr(equals + 1))));
    }
  }
  return table;
}

TextTable ReadTextFile(const SWCharString& path) {
  std::ifstream file(std::filesystem::path(path), std::ios::binary);
  if (!file) return {};
  std::string content;
  char chunk[4096];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) {
    content.append(chunk, static_cast<size_t>(file.gcount()));
  }
  return ParseTextFile(content);
}

}  // namespace

struct SResCollection::Impl {
  // Sorted by id.
  std::vector<SResEntry> english;
  SWCharString filePrefix;
  // Each language's file is read once, on its first use; entries are never removed, so a reference
  // to a table stays valid after the lock is released.
  mutable std::mutex mutex;
  mutable std::map<uint32_t, TextTable> languages;

  const TextTable& Language(uint32_t lcid) const {
    const std::lock_guard lock(mutex);
    auto found = languages.find(lcid);
    if (found == languages.end()) {
      found = languages.emplace(lcid, ReadTextFile(filePrefix + DecimalText(lcid) + u".txt")).first;
    }
    return found->second;
  }
};

SResCollection::SResCollection(std::vector<SResEntry> builtIn, SWCharString directory,
                               SWCharString moduleName) {
  auto impl = std::make_shared<Impl>();
  impl->english = std::move(builtIn);
  std::stable_sort(impl->english.begin(), impl->english.end(),
                   [](const SResEntry& a, const SResEntry& b) { return a.id < b.id; });
  if (!directory.empty() && directory.back() != u'\\' && directory.back() != u'/') {
    directory.push_back(ovdb::platform::PathSeparator());
  }
  moduleName.insert(0, directory);
  moduleName.push_back(u'.');
  impl->filePrefix = std::move(moduleName);
  impl_ = std::move(impl);
}

SWCharString SResCollection::Load(uint32_t id, uint32_t lcid) const {
  if (lcid != kBuiltInLcid) {
    const TextTable& language = impl_->Language(lcid);
    if (const auto found = language.find(id); found != language.end()) return found->second;
  }
  const auto& english = impl_->english;
  const auto found =
      std::lower_bound(english.begin(), english.end(), id,
                       [](const SResEntry& entry, uint32_t wanted) { return entry.id < wanted; });
  return found != english.end() && found->id == id ? SWCharString(View(found->text)) : SWCharString();
}

}  // namespace TQLib201
