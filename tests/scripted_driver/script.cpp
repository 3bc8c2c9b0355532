/*
 * Collects a script's settings in one map of upper-cased names and works out from it what a
 * scripted call answers. Connection strings, DSN entries and script files all go through Set,
 * which stores a value or, for the name Script, reads a file whose lines come back through Set. A
 * later value replaces an earlier one, so the order in which sources are added decides which wins.
 * OutcomeFor looks a call up in the map and has ParseOutcome turn the text into a result and
 * records.
 */
#include "tests/scripted_driver/script.h"

#include <charconv>
#include <fstream>

namespace ovdb::scripted {
namespace {

// "SQLSTATE:NATIVE:MESSAGE"; a record without a native code or message gets 0 and an empty text.
DiagnosticRecord ParseRecord(std::string_view text) {
  // Only the first two colons split, so "08001:17:no host: a" gives state 08001, native code 17
  // and the message "no host: a". A native code that is not a number becomes 0.
  DiagnosticRecord record;
  const auto first = text.find(':');
  record.sqlState = std::string(Trim(text.substr(0, first)));
  if (first == std::string_view::npos) return record;
  const auto rest = text.substr(first + 1);
  const auto second = rest.find(':');
  record.nativeError = static_cast<int32_t>(ParseNumber(Trim(rest.substr(0, second))).value_or(0));
  if (second != std::string_view::npos) record.message = std::string(rest.substr(second + 1));
  return record;
}

}  // namespace

// The result is a view into the caller's text, which must outlive it.
std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

ScriptedOutcome ParseOutcome(std::string_view value, SQLRETURN failure) {
  ScriptedOutcome outcome;
  // This comes before `failure` is used, so NO_DATA answers SQL_NO_DATA for an Info setting too.
  if (UpperCase(Trim(value)) == "NO_DATA") {
    outcome.result = SQL_NO_DATA;
    return outcome;
  }
  outcome.result = failure;
  while (!value.empty()) {
    const auto bar = value.find('|');
    const auto record = Trim(value.substr(0, bar));
    // Empty pieces are skipped, so an empty value still gives the failure, with no records.
    if (!record.empty()) outcome.records.push_back(ParseRecord(record));
    if (bar == std::string_view::npos) break;
    value.remove_prefix(bar + 1);
  }
  return outcome;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    // Only ASCII letters change, whatever the locale; the bytes of UTF-8 text stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::optional<int64_t> ParseNumber(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
  }
  int base = 10;
  // from_chars does not take the prefix itself, so it is cut off here, after the sign: "-0x10"
  // gives -16. A bare "0x" stays decimal and is refused below for its "x".
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  uint64_t magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
  // The whole text must be used up: "12a" is no number, nor is "--5", as an unsigned parse takes
  // no sign.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  const auto value = static_cast<int64_t>(magnitude);
  return negative ? -value : value;
}

std::vector<std::pair<std::string, std::string>> SplitConnectionString(std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::size_t position = 0;
  while (position < text.size()) {
    const auto equals = text.find('=', position);
    const auto semicolon = text.find(';', position);
    // In "A;B=1" the semicolon at 1 comes before the equals sign at 3, so "A" is skipped and
    // reading goes on at "B".
    if (equals == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < equals)) {
      // A pair without "=" names nothing.
      if (semicolon == std::string_view::npos) break;
      position = semicolon + 1;
      continue;
    }
    std::string key(Trim(text.substr(position, equals - position)));
    std::size_t valueStart = equals + 1;
    while (valueStart < text.size() && text[valueStart] == ' ') ++valueStart;
    std::string value;
    if (valueStart < text.size() && text[valueStart] == '{') {
      std::size_t i = valueStart + 1;
      for (; i < text.size(); ++i) {
        // Blanks and semicolons inside the braces are kept, and "{a}};b}" gives "a};b". Without a
        // closing brace the value runs to the end of the text.
        if (text[i] != '}') {
          value.push_back(text[i]);
        } else if (i + 1 < text.size() && text[i + 1] == '}') {
          value.push_back('}');
          ++i;
        } else {
          break;
        }
      }
      // The search starts at the closing brace, so a semicolon inside the value cannot end the
      // pair, and text between the brace and the next semicolon is dropped.
      const auto next = text.find(';', i);
      position = next == std::string_view::npos ? text.size() : next + 1;
    } else {
      const auto next = text.find(';', valueStart);
      const auto end = next == std::string_view::npos ? text.size() : next;
      value = std::string(Trim(text.substr(valueStart, end - valueStart)));
      position = next == std::string_view::npos ? text.size() : next + 1;
    }
    if (!key.empty()) pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

void Script::ClearSettings() {
  settings_.clear();
  problems_.clear();
}

void Script::Set(std::string_view name, std::string_view value) {
  auto key = UpperCase(Trim(name));
  if (key == "SCRIPT") {
    AddFile(std::string(Trim(value)));
    return;
  }
  // The value is stored untrimmed, which keeps the blanks of a braced value; the other readers
  // trim before they call.
  settings_[std::move(key)] = std::string(value);
}

void Script::AddConnectionString(std::string_view connectionString) {
  const auto pairs = SplitConnectionString(connectionString);
  // This pass must finish before the next one, so that a pair of the string replaces a DSN
  // attribute of the same name even when it stands before DSN.
  for (const auto& [key, value] : pairs) {
    if (UpperCase(key) == "DSN") AddDsnAttributes(value);
  }
  for (const auto& [key, value] : pairs) Set(key, value);
}

void Script::AddDsnAttributes(const std::string& dsn) {
  if (dsn.empty()) return;
  // With no entry named, the installer library answers the section's entry names, each ended by a
  // NUL, and the list ended by another.
  std::string names(16384, '\0');
  const int length = SQLGetPrivateProfileString(dsn.c_str(), nullptr, "", names.data(),
                                                static_cast<int>(names.size()), "odbc.ini");
  if (length <= 0) return;
  names.resize(static_cast<std::size_t>(length));
  std::size_t start = 0;
  while (start < names.size()) {
    const auto end = names.find('\0', start);
    const std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (name.empty()) break;
    std::string value(8192, '\0');
    const int valueLength = SQLGetPrivateProfileString(dsn.c_str(), name.c_str(), "", value.data(),
                                                       static_cast<int>(value.size()), "odbc.ini");
    // Cuts the buffer to the length answered; otherwise the value would carry the buffer's
    // trailing NULs.
    value.resize(valueLength > 0 ? static_cast<std::size_t>(valueLength) : 0);
    Set(name, value);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

void Script::AddUserScript(const std::string& user) {
  const auto folder = Value("ScriptFolder");
  // A user name with a slash is refused, as it would lead to a path outside the folder's own
  // files.
  if (!folder || folder->empty() || user.empty() || user.find('/') != std::string::npos) return;
  const auto path = *folder + "/" + user + ".script";
  // Tested first because AddFile records a missing file as a problem, while a user without a
  // script is normal.
  if (std::ifstream(path)) AddFile(path);
}

void Script::AddFile(const std::string& path) {
  std::ifstream file(path);
  if (!file) {
    problems_.push_back("cannot read the script " + path);
    return;
  }
  std::string line;
  while (std::getline(file, line)) {
    const auto text = Trim(line);
    if (text.empty() || text.front() == '#') continue;
    // Only the first equals sign splits, so a value may hold more of them.
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) {
      problems_.push_back("a script line without \"=\": " + std::string(text));
      continue;
    }
    Set(text.substr(0, equals), Trim(text.substr(equals + 1)));
  }
}

const std::string* Script::Find(const std::string& name) const {
  const auto found = settings_.find(name);
  return found == settings_.end() ? nullptr : &found->second;
}

std::optional<std::string> Script::Value(std::string_view name) const {
  const auto* value = Find(UpperCase(name));
  if (!value) return std::nullopt;
  return *value;
}

std::vector<std::pair<std::string, std::string>> Script::WithPrefix(std::string_view prefix) const {
  const auto upper = UpperCase(prefix);
  std::vector<std::pair<std::string, std::string>> found;
  // The map is sorted, so names with the prefix stand together from lower_bound on. The order is
  // that of text: "10" comes before "2".
  for (auto it = settings_.lower_bound(upper); it != settings_.end() && it->first.starts_with(upper); ++it) {
    found.emplace_back(it->first.substr(upper.size()), it->second);
  }
  return found;
}

std::optional<ScriptedOutcome> Script::OutcomeFor(std::string_view call,
                                                  std::optional<CallArgument> argument) {
  // Targets run from narrow to wide, for instance SQLENDTRAN.SQL_COMMIT, SQLENDTRAN.0, SQLENDTRAN.
  // The first that has a setting to apply decides.
  std::vector<std::string> targets;
  if (argument) {
    targets.push_back(UpperCase(call) + "." + UpperCase(argument->name));
    targets.push_back(UpperCase(call) + "." + std::to_string(argument->number));
  }
  targets.push_back(UpperCase(call));
  for (const auto& target : targets) {
    if (const auto* value = Find("FAIL." + target)) return ParseOutcome(*value, SQL_ERROR);
    const auto once = "FAILONCE." + target;
    // The name is marked as used only when the setting exists. Once used, it is passed over and
    // the search goes on to Info and the wider targets.
    if (const auto* value = Find(once); value && usedOnce_.insert(once).second) {
      return ParseOutcome(*value, SQL_ERROR);
    }
    if (const auto* value = Find("INFO." + target)) return ParseOutcome(*value, SQL_SUCCESS_WITH_INFO);
  }
  return std::nullopt;
}

}  // namespace ovdb::scripted
