#include "platform/decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/decimal_form.h"
#include "platform/linux/decimal_magnitude.h"
#include "platform/linux/written_number.h"

namespace ovdb::platform {
namespace {

constexpr int kCurrencyScale = 4;
constexpr Magnitude kLargestPositiveCurrency = std::numeric_limits<int64_t>::max();
constexpr Magnitude kLargestNegativeCurrency = kLargestPositiveCurrency + 1;

// OLE keeps no more of a double's fraction than its 53-bit mantissa can tell apart.
constexpr Magnitude kDoublePrecisionLimit = Magnitude{1} << 53;
// Every double has an exact expansion within 1074 places; those converted here have at most 29
// whole digits.
constexpr int kDoubleExpansionPlaces = 1074;
constexpr size_t kDoubleExpansionSize = 29 + 1 + kDoubleExpansionPlaces;

// The digits without the last `count` of them, rounded half away from zero as OLE rounds.
std::optional<Magnitude> DropRounded(std::string_view digits, size_t count) {
  if (count > digits.size()) return Magnitude{0};
  if (count == digits.size()) return Magnitude{digits.front() >= '5' ? 1U : 0U};
  const size_t kept = digits.size() - count;
  std::optional<Magnitude> value = MagnitudeFromDigits(digits.substr(0, kept));
  if (value && digits[kept] >= '5') ++*value;
  return value;
}

std::optional<DbDecimal> DecimalFromWritten(const WrittenNumber& number) {
  if (number.digits.empty()) {
    // A written zero keeps its places, and its sign with them.
    const int scale = static_cast<int>(std::clamp<int64_t>(number.writtenScale, 0, kMaxDecimalScale));
    return MakeDecimal(number.negative && scale > 0, 0, scale);
  }
  std::string_view digits = number.digits;
  int64_t exponent = number.exponent;
  while (digits.back() == '0') {
    digits.remove_suffix(1);
    ++exponent;
  }
  constexpr int64_t kMaxDigits = 29;
  if (exponent > 0 && static_cast<int64_t>(digits.size()) + exponent > kMaxDigits) return std::nullopt;
  if (-exponent > kMaxDecimalScale) return std::nullopt;
  std::optional<Magnitude> magnitude = MagnitudeFromDigits(digits);
  if (!magnitude) return std::nullopt;
  if (exponent > 0) *magnitude *= PowerOfTen(static_cast<int>(exponent));
  if (*magnitude >= kMagnitudeLimit) return std::nullopt;
  return MakeDecimal(number.negative, *magnitude, exponent < 0 ? static_cast<int>(-exponent) : 0);
}

std::optional<int64_t> SignedFromMagnitude(bool negative, Magnitude magnitude) {
  if (magnitude > (negative ? kLargestNegativeCurrency : kLargestPositiveCurrency)) return std::nullopt;
  const auto bits = static_cast<uint64_t>(magnitude);
  return static_cast<int64_t>(negative ? 0 - bits : bits);
}

std::optional<DbCurrency> CurrencyFromWritten(const WrittenNumber& number) {
  if (number.digits.empty()) return 0;
  const int64_t exponent = number.exponent + kCurrencyScale;
  constexpr int64_t kMaxDigits = 20;
  std::optional<Magnitude> magnitude;
  if (exponent >= 0) {
    if (static_cast<int64_t>(number.digits.size()) + exponent > kMaxDigits) return std::nullopt;
    magnitude = MagnitudeFromDigits(number.digits);
    if (magnitude) *magnitude *= PowerOfTen(static_cast<int>(exponent));
  } else {
    magnitude = DropRounded(number.digits, static_cast<size_t>(-exponent));
  }
  if (!magnitude) return std::nullopt;
  return SignedFromMagnitude(number.negative, *magnitude);
}

std::u16string Widen(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::optional<DbDecimal> DecimalFromDouble(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= std::ldexp(1.0, 96)) return std::nullopt;
  if (value == 0) return MakeDecimal(false, 0, 0);

  char buffer[kDoubleExpansionSize];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                     std::chars_format::fixed, kDoubleExpansionPlaces);
  if (written.ec != std::errc()) return std::nullopt;
  const std::string_view expansion(buffer, static_cast<size_t>(written.ptr - buffer));
  const size_t point = expansion.find('.');
  std::string_view fraction = expansion.substr(point + 1);
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  // The digits are gathered on the stack: a report reads this for every row of a numeric column.
  char digitBuffer[kDoubleExpansionSize];
  char* digitsEnd =
      std::copy(expansion.begin(), expansion.begin() + static_cast<std::ptrdiff_t>(point), digitBuffer);
  digitsEnd = std::copy(fraction.begin(), fraction.end(), digitsEnd);
  std::string_view digits(digitBuffer, static_cast<size_t>(digitsEnd - digitBuffer));
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));

  // OLE drops the surplus places one at a time, each step rounding half up what the step before
  // left, until the magnitude fits a double's mantissa.
  size_t scale = fraction.size();
  constexpr size_t kMostDigitsHeld = 18;
  unsigned carry = 0;
  while (digits.size() > kMostDigitsHeld && scale > 0) {
    carry = static_cast<unsigned>(digits.back() - '0') + carry >= 5 ? 1 : 0;
    digits.remove_suffix(1);
    --scale;
  }
  std::optional<Magnitude> magnitude = MagnitudeFromDigits(digits);
  if (!magnitude) return std::nullopt;
  *magnitude += carry;
  while (*magnitude > kDoublePrecisionLimit && scale > 0) {
    *magnitude = *magnitude / 10 + (*magnitude % 10 >= 5 ? 1 : 0);
    --scale;
  }
  // The same steps bring the scale down to 28, except that a value below the smallest place
  // becomes zero rather than rounding up to it.
  while (scale > kMaxDecimalScale) {
    const Magnitude quotient = *magnitude / 10;
    *magnitude = quotient + (quotient != 0 && *magnitude % 10 >= 5 ? 1 : 0);
    --scale;
  }
  while (scale > 0 && *magnitude % 10 == 0) {
    *magnitude /= 10;
    --scale;
  }
  if (*magnitude >= kMagnitudeLimit) return std::nullopt;
  return MakeDecimal(value < 0, *magnitude, static_cast<int>(scale));
}

std::optional<DbDecimal> DecimalFromText(std::u16string_view text) {
  const std::optional<WrittenNumber> number = ParseWrittenNumber(text);
  return number ? DecimalFromWritten(*number) : std::nullopt;
}

std::optional<DbCurrency> CurrencyFromText(std::u16string_view text) {
  const std::optional<WrittenNumber> number = ParseWrittenNumber(text);
  return number ? CurrencyFromWritten(*number) : std::nullopt;
}

std::optional<double> DecimalToDouble(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  const Magnitude magnitude = MagnitudeOf(value);
  const std::string text = DigitsOf(magnitude) + "e-" + std::to_string(value.scale);
  double result = 0;
  std::from_chars(text.data(), text.data() + text.size(), result);
  return value.sign == DbDecimal_Negative && magnitude != 0 ? -result : result;
}

std::optional<DbCurrency> DecimalToCurrency(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  const Magnitude scaled = MagnitudeOf(value) * PowerOfTen(kCurrencyScale);
  const Magnitude divisor = PowerOfTen(value.scale);
  Magnitude amount = scaled / divisor;
  if (2 * (scaled % divisor) >= divisor && divisor > 1) ++amount;
  return SignedFromMagnitude(value.sign == DbDecimal_Negative, amount);
}

std::optional<int64_t> DecimalFloorToInt64(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  const Magnitude magnitude = MagnitudeOf(value);
  const Magnitude divisor = PowerOfTen(value.scale);
  Magnitude whole = magnitude / divisor;
  const bool negative = value.sign == DbDecimal_Negative && magnitude != 0;
  if (negative && magnitude % divisor != 0) ++whole;
  return SignedFromMagnitude(negative, whole);
}

std::u16string DecimalToText(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return {};
  const Magnitude magnitude = MagnitudeOf(value);
  std::string digits = DigitsOf(magnitude);
  const size_t scale = value.scale;
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  std::string text = value.sign == DbDecimal_Negative && magnitude != 0 ? "-" : "";
  text += digits.substr(0, digits.size() - scale);
  std::string fraction = digits.substr(digits.size() - scale);
  fraction.erase(fraction.find_last_not_of('0') + 1);
  if (!fraction.empty()) text += "." + fraction;
  return Widen(text);
}

std::u16string CurrencyToText(DbCurrency value) {
  const auto bits = static_cast<uint64_t>(value);
  return DecimalToText(MakeDecimal(value < 0, value < 0 ? 0 - bits : bits, kCurrencyScale));
}

}  // namespace ovdb::platform
