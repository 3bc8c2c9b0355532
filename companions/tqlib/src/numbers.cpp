// Numbers to text and back in the neutral form: ASCII digits, "." as the decimal point, no grouping,
// whatever the user's locale says. The standard's character conversions never consult a locale.
#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "tqlib/tqlib.h"

namespace TQLib201 {
namespace {

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

SWCharView WithoutBlanks(SWCharView text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The text as ASCII, or nothing when it holds any other character: a number never does. A number
// of more than 400 characters is not one we read either.
std::optional<std::string> AsciiOf(SWCharView text) {
  constexpr std::size_t longestNumber = 400;
  if (text.size() > longestNumber) return std::nullopt;
  std::string ascii;
  ascii.reserve(text.size());
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) return std::nullopt;
    ascii.push_back(static_cast<char>(c));
  }
  return ascii;
}

bool IsValidRadix(int radix) {
  return radix >= 2 && radix <= 36;
}

// Reads the whole text; std::from_chars takes no "+", so one leading plus sign is skipped here.
template <typename Number, typename... Format>
std::optional<Number> ParseWhole(SWCharView text, Format... format) {
  std::optional<std::string> ascii = AsciiOf(WithoutBlanks(text));
  if (!ascii || ascii->empty()) return std::nullopt;
  const std::string& digits = *ascii;
  const char* first = digits.data();
  const char* last = first + digits.size();
  if (*first == '+') {
    ++first;
    if (first == last || *first == '-') return std::nullopt;
  }
  Number value{};
  auto [end, error] = std::from_chars(first, last, value, format...);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

SWCharString Widened(const char* first, const char* last) {
  return SWCharString(first, last);
}

template <typename Integer>
SWCharString IntegerText(Integer value, int radix) {
  if (!IsValidRadix(radix)) radix = 10;
  std::array<char, 72> digits{};
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value, radix);
  return Widened(digits.data(), result.ptr);
}

}  // namespace

namespace NeutralString {

std::optional<int64_t> ToInt64(SWCharView text, int radix) {
  if (!IsValidRadix(radix)) return std::nullopt;
  return ParseWhole<int64_t>(text, radix);
}

std::optional<uint64_t> ToUInt64(SWCharView text, int radix) {
  if (!IsValidRadix(radix)) return std::nullopt;
  return ParseWhole<uint64_t>(text, radix);
}

std::optional<double> ToDouble(SWCharView text) {
  // Infinities, NaN and values beyond the double's range are not numbers the driver can use.
  std::optional<double> value = ParseWhole<double>(text, std::chars_format::general);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

}  // namespace NeutralString

namespace SWCharStringConv {

SWCharString ToString(int64_t value, int radix) {
  return IntegerText(value, radix);
}

SWCharString ToString(uint64_t value, int radix) {
  return IntegerText(value, radix);
}

SWCharString ToString(double value) {
  std::array<char, 64> digits{};
  auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return Widened(digits.data(), result.ptr);
}

}  // namespace SWCharStringConv

}  // namespace TQLib201
