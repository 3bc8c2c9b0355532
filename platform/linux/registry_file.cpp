/*
 * Chooses the INI file that stands for a registry root and turns INI text into registry values.
 * The single lookup and the listing share SameKey and ParseValue, so both accept the same
 * spellings of a key and the same forms of a value. No file is opened here: callers ask for the
 * path, load the text and pass it in.
 */
#include "platform/linux/registry_file.h"

#include <algorithm>
#include <cstdlib>

#include "platform/linux/ini_text.h"
#include "platform/registry_path.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

constexpr std::string_view kDwordPrefix = "dword:";
// Eight hexadecimal digits fill 32 bits, so the shifts in ParseValue cannot push a digit out of
// the number.
constexpr size_t kMostDwordDigits = 8;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Unlike std::tolower this does not depend on the locale, and it leaves the bytes of non-ASCII
// UTF-8 characters alone.
char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The prefix is lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (LowerAscii(text[i]) != prefix[i]) return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The prefix alone decides the type. After it, a missing, ninth or non-hexadecimal digit makes the
// value invalid; "dword:xyz" does not fall back to text.
std::optional<RegistryValue> ParseValue(std::string_view text) {
  if (!StartsWithNoCase(text, kDwordPrefix)) return RegistryValue(Utf8ToUtf16(text));
  const std::string_view digits = text.substr(kDwordPrefix.size());
  if (digits.empty() || digits.size() > kMostDwordDigits) return std::nullopt;
  uint32_t number = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1f" gives 1, then 16 + 15 = 31.
    number = number << 4 | static_cast<uint32_t>(digit);
  }
  return RegistryValue(number);
}

bool SameKey(std::string_view section, std::u16string_view keyPath) {
  // Both sides lose their trailing separators, so "[A\B\]" matches "a\b". The converted section is
  // a temporary that lives until the end of this expression; a view of it kept in a variable would
  // dangle.
  return EqualNoCase(WithoutTrailingSeparator(Utf8ToUtf16(section)), WithoutTrailingSeparator(keyPath));
}

}  // namespace

std::string RegistryFileOf(RegistryRoot root) {
  if (root == RegistryRoot::LocalMachine) {
    std::string file = Environment("OVDB_MACHINE_REGISTRY");
    return file.empty() ? "/etc/ovdb/registry.ini" : file;
  }
  // An empty variable counts as unset at each step of this search.
  std::string file = Environment("OVDB_USER_REGISTRY");
  if (!file.empty()) return file;
  const std::string config = Environment("XDG_CONFIG_HOME");
  if (!config.empty()) return config + "/ovdb/registry.ini";
  const std::string home = Environment("HOME");
  // With no home folder there is no path to build; the registry readers take the empty path for a
  // root without values.
  return home.empty() ? "" : home + "/.config/ovdb/registry.ini";
}

std::optional<RegistryValue> FindRegistryValue(std::string_view iniText, std::u16string_view keyPath,
                                               std::u16string_view valueName) {
  const std::optional<std::string_view> text = FindIniText(
      iniText, [keyPath](std::string_view section) { return SameKey(section, keyPath); }, valueName);
  if (!text) return std::nullopt;
  return ParseValue(*text);
}

RegistryValues ListRegistryValues(std::string_view iniText, std::u16string_view keyPath) {
  RegistryValues values;
  ForEachIniEntry(
      iniText, [keyPath](std::string_view section) { return SameKey(section, keyPath); },
      [&values](std::string_view name, std::string_view text) {
        std::u16string wideName = Utf8ToUtf16(name);
        const bool known = std::any_of(values.begin(), values.end(),
                                       [&](const auto& value) { return EqualNoCase(value.first, wideName); });
        if (known) return true;
        if (std::optional<RegistryValue> value = ParseValue(text))
          values.emplace_back(std::move(wideName), std::move(*value));
        return true;
      });
  // An empty list stands for a missing section as well as for one without valid values;
  // ReadRegistryValues answers nothing for both.
  return values;
}

}  // namespace ovdb::platform
