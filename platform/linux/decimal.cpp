#include "platform/decimal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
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
constexpr int kDoubleMantissaBits = 53;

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

// A finite double above 0 as an odd integer times 2^-places; places is below 0 for a whole number
// with trailing zero bits. Its exact expansion has max(places, 0) places, the last of them not 0.
struct DoubleParts {
  uint64_t odd = 0;
  int places = 0;
};

DoubleParts PartsOf(double absolute) {
  int exponent = 0;
  const double fraction = std::frexp(absolute, &exponent);
  const auto mantissa = static_cast<uint64_t>(std::ldexp(fraction, kDoubleMantissaBits));
  const int zeros = std::countr_zero(mantissa);
  return {mantissa >> zeros, kDoubleMantissaBits - exponent - zeros};
}

// The digits OLE starts from: at most 18 of the expansion, the carry of its place-by-place rounding
// of the rest added, and their scale.
struct HeldDigits {
  Magnitude magnitude = 0;
  size_t scale = 0;
};

constexpr Magnitude Power(unsigned base, size_t exponent) {
  Magnitude power = 1;
  for (size_t step = 0; step < exponent; ++step) power *= base;
  return power;
}

constexpr size_t kMostDigitsHeld = 18;
constexpr Magnitude kFirstUnheld = Power(10, kMostDigitsHeld);
constexpr Magnitude kFirstHeldInFull = Power(10, kMostDigitsHeld - 1);
// 5^27 times the odd part stays within 128 bits, with room for the test of the rest below.
constexpr int kMostPlacesComputed = 27;
constexpr int kLargestShift = 120;
constexpr auto kPowersOfFive = [] {
  std::array<Magnitude, kMostPlacesComputed + 1> powers{};
  for (size_t exponent = 0; exponent < powers.size(); ++exponent) powers[exponent] = Power(5, exponent);
  return powers;
}();

// The held digits with `kept` places, worked out in 128 bits: the expansion times 10^kept is the odd
// part times 5^kept, shifted right by the remaining places. Nothing when `kept` does not leave
// exactly the digits that OLE holds. The dropped digits round the held ones up when they read
// 4...4 followed by 5 or more, which is to say when they exceed 4/9.
std::optional<HeldDigits> HeldWithPlaces(const DoubleParts& parts, int kept) {
  const int shift = parts.places - kept;
  if (kept < 0 || kept > kMostPlacesComputed || shift < 0 || shift > kLargestShift) return std::nullopt;
  const Magnitude scaled = Magnitude{parts.odd} * kPowersOfFive[static_cast<size_t>(kept)];
  const Magnitude held = scaled >> shift;
  // Exactly 18 digits are held where places were dropped, at most 18 where none were.
  const bool heldAsOle = held < kFirstUnheld && (shift == 0 || held >= kFirstHeldInFull);
  if (!heldAsOle) return std::nullopt;
  const Magnitude rest = scaled - (held << shift);
  const bool carry = shift > 0 && 9 * rest > (Magnitude{4} << shift);
  return HeldDigits{held + (carry ? 1 : 0), static_cast<size_t>(kept)};
}

// The held digits without printing the expansion, for the doubles that reports read: whole numbers,
// and fractions whose first 18 digits lie within 27 places.
std::optional<HeldDigits> QuickHeldDigits(double absolute) {
  const DoubleParts parts = PartsOf(absolute);
  if (parts.places <= 0) return HeldDigits{Magnitude{parts.odd} << -parts.places, 0};
  // The decimal exponent of the value's first digit, possibly one too low.
  int exponent = 0;
  std::frexp(absolute, &exponent);
  const auto estimate = static_cast<int>(std::floor((exponent - 1) * 0.30102999566398120));
  for (const int first : {estimate, estimate + 1}) {
    const int kept = std::clamp(static_cast<int>(kMostDigitsHeld) - 1 - first, 0, parts.places);
    if (const std::optional<HeldDigits> held = HeldWithPlaces(parts, kept)) return held;
  }
  return std::nullopt;
}

// The held digits read from the printed exact expansion, for any double.
std::optional<HeldDigits> PrintedHeldDigits(double absolute) {
  const int places = std::max(PartsOf(absolute).places, 0);
  char buffer[kDoubleExpansionSize];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, absolute, std::chars_format::fixed, places);
  if (written.ec != std::errc()) return std::nullopt;
  char digitBuffer[kDoubleExpansionSize];
  const char* digitsEnd = std::remove_copy(buffer, written.ptr, digitBuffer, '.');
  std::string_view digits(digitBuffer, static_cast<size_t>(digitsEnd - digitBuffer));
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));

  // OLE drops the surplus places one at a time, each step rounding half up what the step before
  // left; beyond 18 digits the dropped digits are only looked at.
  auto scale = static_cast<size_t>(places);
  unsigned carry = 0;
  while (digits.size() > kMostDigitsHeld && scale > 0) {
    carry = static_cast<unsigned>(digits.back() - '0') + carry >= 5 ? 1 : 0;
    digits.remove_suffix(1);
    --scale;
  }
  const std::optional<Magnitude> magnitude = MagnitudeFromDigits(digits);
  if (!magnitude) return std::nullopt;
  return HeldDigits{*magnitude + carry, scale};
}

// The rest of OLE's steps: places dropped one at a time, each rounding half up what the step
// before left, until the magnitude fits a double's mantissa; the same steps down to a scale of 28,
// except that a value below the smallest place becomes zero rather than rounding up to it; then the
// trailing zeros.
template <typename Unsigned>
Unsigned DropSurplusPlaces(Unsigned magnitude, size_t& scale) {
  while (magnitude > kDoublePrecisionLimit && scale > 0) {
    magnitude = magnitude / 10 + (magnitude % 10 >= 5 ? 1 : 0);
    --scale;
  }
  while (scale > kMaxDecimalScale) {
    const Unsigned quotient = magnitude / 10;
    magnitude = quotient + (quotient != 0 && magnitude % 10 >= 5 ? 1 : 0);
    --scale;
  }
  while (scale > 0 && magnitude % 10 == 0) {
    magnitude /= 10;
    --scale;
  }
  return magnitude;
}

std::u16string Widen(std::string_view text) {
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::optional<DbDecimal> DecimalFromDouble(double value) {
  const double absolute = std::fabs(value);
  if (!std::isfinite(value) || absolute >= std::ldexp(1.0, 96)) return std::nullopt;
  if (value == 0) return MakeDecimal(false, 0, 0);

  std::optional<HeldDigits> held = QuickHeldDigits(absolute);
  if (!held) held = PrintedHeldDigits(absolute);
  if (!held) return std::nullopt;
  size_t scale = held->scale;
  // Every double with a fraction arrives here with at most 18 digits, which 64 bits hold and divide
  // far faster than 128.
  const Magnitude kept = held->magnitude <= std::numeric_limits<uint64_t>::max()
                             ? DropSurplusPlaces(static_cast<uint64_t>(held->magnitude), scale)
                             : DropSurplusPlaces(held->magnitude, scale);
  if (kept >= kMagnitudeLimit) return std::nullopt;
  return MakeDecimal(value < 0, kept, static_cast<int>(scale));
}

std::optional<DbDecimal> DecimalFromString(std::u16string_view text) {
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
