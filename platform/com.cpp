#include "platform/com.h"

#include <array>

namespace ovdb::platform {
namespace {

// An automation object reports its own error numbers as HRESULTs of the interface facility from
// 0x0200 on; their number is the offset from there.
constexpr uint32_t kFirstDispatchError = 0x80040200U;
constexpr uint32_t kLastDispatchError = 0x8004FFFFU;

std::u16string Hexadecimal(uint32_t value) {
  constexpr std::array<char16_t, 16> kDigits = {u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7',
                                                u'8', u'9', u'A', u'B', u'C', u'D', u'E', u'F'};
  std::u16string text(8, u'0');
  for (auto digit = text.rbegin(); digit != text.rend(); ++digit, value >>= 4U)
    *digit = kDigits[value & 0xFU];
  return text;
}

std::u16string Decimal(uint32_t value) {
  std::u16string text;
  do {
    text.insert(text.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

}  // namespace

std::u16string ComErrorText(HResult result) {
  const auto code = static_cast<uint32_t>(result);
  if (code >= kFirstDispatchError && code <= kLastDispatchError)
    return u"IDispatch error #" + Decimal(code - kFirstDispatchError);
  std::u16string text = SystemComErrorText(result);
  while (!text.empty() && (text.back() == u'\n' || text.back() == u'\r')) text.pop_back();
  if (!text.empty()) return text;
  return u"Unknown error 0x" + Hexadecimal(code);
}

}  // namespace ovdb::platform
