#include "src/settings.h"

#include <array>
#include <initializer_list>

#include "src/string_table.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view kYes = u"Yes";

struct SwitchWord {
  std::u16string_view text;
  bool on;
};

// Hosts and older releases saved switches as words as well as booleans; every reader of a switch
// takes the same ones.
constexpr std::array<SwitchWord, 10> kSwitchWords = {{
    {u"TRUE", true},
    {u"T", true},
    {u"YES", true},
    {u"Y", true},
    {u"1", true},
    {u"FALSE", false},
    {u"F", false},
    {u"NO", false},
    {u"N", false},
    {u"0", false},
}};

bool TextHolds(std::u16string_view list, std::u16string_view name) {
  return FindNoCase(list, name) < list.size();
}

// Default lists are read in the language chosen without a host locale.
std::u16string DefaultText(Text id) {
  return LoadResourceString(id);
}

}  // namespace

std::optional<std::u16string> ReadRegistryString(std::u16string_view keyPath, std::u16string_view subKey,
                                                 std::u16string_view valueName, std::size_t bufferSize) {
  if (keyPath.empty() || bufferSize == 0) return std::nullopt;
  std::u16string key(keyPath);
  if (!subKey.empty()) {
    if (subKey.front() != u'\\' && key.back() != u'\\') key.push_back(u'\\');
    key.append(subKey);
  }
  if (auto value = ReadRegistryStringAt(platform::RegistryRoot::CurrentUser, key, valueName, bufferSize)) {
    return value;
  }
  return ReadRegistryStringAt(platform::RegistryRoot::LocalMachine, key, valueName, bufferSize);
}

std::optional<std::u16string> ReadRegistryStringAt(platform::RegistryRoot root, std::u16string_view keyPath,
                                                   std::u16string_view valueName, std::size_t bufferSize) {
  std::u16string value = TQLib201::Registry(root, keyPath).ReadValue(valueName);
  if (value.empty() || value.size() + 1 > bufferSize) return std::nullopt;
  return value;
}

bool RegistryListContains(std::u16string_view name, std::u16string_view valueName) {
  const auto list = ReadRegistryString(kOdbcSettingsKey, {}, valueName);
  return list && TextHolds(*list, name);
}

bool SettingListContains(std::u16string_view name, std::u16string_view valueName, Text defaultList) {
  return RegistryListContains(name, valueName) || TextHolds(DefaultText(defaultList), name);
}

bool RegistrySettingIsYes(std::u16string_view valueName) {
  const auto value = ReadRegistryString(kOdbcSettingsKey, {}, valueName);
  return value && TQLib201::EqualsNoCase(*value, kYes);
}

bool SettingIsYes(std::u16string_view valueName, Text defaultValue) {
  return RegistrySettingIsYes(valueName) || TQLib201::EqualsNoCase(DefaultText(defaultValue), kYes);
}

std::optional<int32_t> ReadNumberSetting(std::u16string_view valueName) {
  const auto value = ReadRegistryString(kOdbcSettingsKey, {}, valueName);
  if (!value) return std::nullopt;
  const auto number = TQLib201::NeutralString::ToInt64(*value);
  if (!number || *number < INT32_MIN || *number > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(*number);
}

std::u16string ReadStringSetting(std::u16string_view valueName) {
  return ReadRegistryString(kOdbcSettingsKey, {}, valueName).value_or(std::u16string());
}

std::optional<int32_t> ReadOdbcBehavior() {
  return ReadNumberSetting(setting::OdbcBehavior);
}

std::optional<std::vector<std::u16string>> ReadReuseEnvDriverNames() {
  const auto value = ReadRegistryString(kOdbcSettingsKey, {}, setting::ReuseEnvDriverNames);
  if (!value) return std::nullopt;
  std::vector<std::u16string> names;
  // Split at every comma, keeping empty pieces apart, so that only blanks around a name go.
  std::u16string_view rest = *value;
  while (true) {
    const size_t comma = rest.find(u',');
    std::u16string name = TQLib201::Trim(TQLib201::ToUpper(rest.substr(0, comma)));
    if (!name.empty()) names.push_back(std::move(name));
    if (comma == std::u16string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return names;
}

std::optional<bool> ReadSwitchWord(std::u16string_view text) {
  for (const SwitchWord& word : kSwitchWords) {
    if (TQLib201::EqualsNoCase(text, word.text)) return word.on;
  }
  return std::nullopt;
}

bool ParseBooleanText(std::u16string_view text) {
  return ReadSwitchWord(text).value_or(false);
}

}  // namespace ovdb
