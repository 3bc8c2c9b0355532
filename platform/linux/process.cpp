/*
 * Provides the process services on Linux with UTF-8 as the one narrow encoding, so that the ANSI
 * conversions are plain UTF-8 conversions.
 */
#include "platform/process.h"

#include <cstdlib>

#include "platform/utf.h"

namespace ovdb::platform {

std::u16string GetEnvironmentText(std::u16string_view name) {
  const char* value = std::getenv(Utf16ToUtf8(name).c_str());
  return value ? Utf8ToUtf16(value) : std::u16string();
}

std::u16string FromAnsi(std::string_view text) {
  return Utf8ToUtf16(text);
}

std::string ToAnsi(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

std::string ToSystemAnsi(std::u16string_view text) {
  return Utf16ToUtf8(text);
}

std::u16string SystemErrorText(uint32_t code) {
  std::u16string digits;
  // The remainder gives the lowest digit first, hence the insertion at the front: 126 grows as
  // "6", "26", "126". The test at the end lets code 0 yield "0".
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + code % 10));
    code /= 10;
  } while (code != 0);
  return u"Windows error " + digits;
}

// Drivers on Linux draw their prompts, if any, without an owner window.
void* ActiveWindow() {
  return nullptr;
}

}  // namespace ovdb::platform
