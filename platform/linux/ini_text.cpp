#include "platform/linux/ini_text.h"

#include <fstream>
#include <sstream>

#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trim(std::string_view text) {
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return std::move(text).str();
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
    if (line.front() == '[' && line.back() == ']') {
      inSection = isSection(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos) continue;
    if (!visit(Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)))) return;
  }
}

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
