#include "dbdll/odbc/api/numeric.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace ovdb {
namespace {

static_assert(sizeof(SQL_NUMERIC_STRUCT) == 19, "the ODBC numeric structure has 19 bytes");

constexpr int MagnitudeBytes = SQL_MAX_NUMERIC_LEN;
constexpr int DecimalMagnitudeBytes = 12;
constexpr int LargestDecimalScale = 28;
constexpr SQLCHAR PositiveSign = 1;

// 2^96 - 1: the largest magnitude a DECIMAL holds.
SQL_NUMERIC_STRUCT DecimalLimit() {
  SQL_NUMERIC_STRUCT limit{};
  std::memset(limit.val, 0xFF, DecimalMagnitudeBytes);
  return limit;
}

bool FitsDecimal(const SQL_NUMERIC_STRUCT& numeric) {
  static const SQL_NUMERIC_STRUCT limit = DecimalLimit();
  return CompareMagnitude(numeric, limit) <= 0;
}

// The magnitude times 10 plus the digit; false when the result needs more than the structure's 128
// bits.
bool MultiplyMagnitudeBy10(SQL_NUMERIC_STRUCT& numeric, unsigned digit = 0) {
  unsigned carry = digit;
  for (int i = 0; i < MagnitudeBytes; ++i) {
    unsigned product = numeric.val[i] * 10u + carry;
    numeric.val[i] = static_cast<SQLCHAR>(product & 0xFFu);
    carry = product >> 8;
  }
  return carry == 0;
}

// A negative scale means trailing zeros the driver left out: 5 with scale -2 is 500.
bool MultiplyOutNegativeScale(SQL_NUMERIC_STRUCT& numeric) {
  while (numeric.scale < 0) {
    if (!MultiplyMagnitudeBy10(numeric) || !FitsDecimal(numeric)) return false;
    ++numeric.scale;
  }
  return true;
}

uint64_t LittleEndianBytes(const SQLCHAR* bytes, int count) {
  uint64_t value = 0;
  for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
  return value;
}

// Digits that the 128 bits of the numeric structure always hold.
constexpr int LargestNumericDigits = 38;

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool IsBlankUnit(char16_t c) {
  return c == u' ' || c == u'\t';
}

// Far beyond the exponent of any double or DECIMAL; a text beyond it is no number of either.
constexpr int kLargestExponent = 10000;

// An exponent such as "e-5"; nothing for one with no digits or beyond any scale a number has.
std::optional<int> ParseExponent(std::u16string_view text) {
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) negative = text[at++] == u'-';
  if (at == text.size()) return std::nullopt;
  int exponent = 0;
  for (; at < text.size(); ++at) {
    if (!IsDigit(text[at]) || exponent > kLargestExponent) return std::nullopt;
    exponent = exponent * 10 + (text[at] - u'0');
  }
  return negative ? -exponent : exponent;
}

}  // namespace

std::optional<DbDecimal> DecimalFromNumberText(std::u16string_view text) {
  while (!text.empty() && IsBlankUnit(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlankUnit(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text.remove_prefix(1);
  }
  SQL_NUMERIC_STRUCT numeric{};
  int digits = 0;
  int scale = 0;
  bool anyDigit = false;
  bool afterPoint = false;
  std::size_t at = 0;
  for (; at < text.size(); ++at) {
    const char16_t c = text[at];
    if (c == u'.' && !afterPoint) {
      afterPoint = true;
      continue;
    }
    if (!IsDigit(c)) break;
    anyDigit = true;
    if (digits == 0 && c == u'0') {
      if (afterPoint) ++scale;
      continue;
    }
    if (digits == LargestNumericDigits) {
      // Digits beyond what the structure holds: fractional ones are dropped, whole ones do not fit.
      if (afterPoint) continue;
      return std::nullopt;
    }
    // Within 38 digits the magnitude always fits.
    MultiplyMagnitudeBy10(numeric, static_cast<unsigned>(c - u'0'));
    ++digits;
    if (afterPoint) ++scale;
  }
  if (!anyDigit) return std::nullopt;
  if (at < text.size()) {
    if (text[at] != u'e' && text[at] != u'E') return std::nullopt;
    const std::optional<int> exponent = ParseExponent(text.substr(at + 1));
    if (!exponent) return std::nullopt;
    scale -= *exponent;
  }
  // The structure's scale has one byte: digits far below the point are dropped first.
  constexpr int kLargestScale = 127;
  for (; scale > kLargestScale; --scale) DivideMagnitudeBy10(numeric);
  if (digits == 0) return DbDecimal{DbDecimal_Signature, 0, 0, 0, 0};
  if (scale < -kLargestScale) return std::nullopt;
  numeric.precision = LargestNumericDigits;
  numeric.scale = static_cast<SQLSCHAR>(scale);
  numeric.sign = negative ? 0 : PositiveSign;
  return NumericToDecimal(numeric);
}

std::optional<double> HundredfoldFromNumberText(std::u16string_view text) {
  // The exponent two higher, which moves the point without rounding.
  int exponent = 2;
  if (const std::size_t mark = text.find_first_of(u"eE"); mark != std::u16string_view::npos) {
    const std::optional<int> told = ParseExponent(text.substr(mark + 1));
    if (!told) return std::nullopt;
    exponent += *told;
    text = text.substr(0, mark);
  }
  std::string narrow;
  narrow.reserve(text.size() + 8);
  for (const char16_t unit : text) {
    if (IsBlankUnit(unit)) continue;
    if (!IsDigit(unit) && unit != u'.' && unit != u'-' && unit != u'+') return std::nullopt;
    narrow += static_cast<char>(unit);
  }
  if (!narrow.empty() && narrow.front() == '+') narrow.erase(0, 1);
  if (narrow.empty()) return std::nullopt;
  narrow += 'e' + std::to_string(exponent);
  double value = 0;
  const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
  if (error != std::errc() || end != narrow.data() + narrow.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

int CompareMagnitude(const SQL_NUMERIC_STRUCT& first, const SQL_NUMERIC_STRUCT& second) {
  for (int i = MagnitudeBytes - 1; i >= 0; --i) {
    if (first.val[i] != second.val[i]) return first.val[i] < second.val[i] ? -1 : 1;
  }
  return 0;
}

void DivideMagnitudeBy10(SQL_NUMERIC_STRUCT& numeric) {
  unsigned remainder = 0;
  for (int i = MagnitudeBytes - 1; i >= 0; --i) {
    unsigned dividend = remainder << 8 | numeric.val[i];
    numeric.val[i] = static_cast<SQLCHAR>(dividend / 10);
    remainder = dividend % 10;
  }
  if (numeric.precision > 0) --numeric.precision;
  --numeric.scale;
}

// The precision byte is not trusted: drivers report it loosely, so the magnitude itself decides.
bool ReduceNumeric(SQL_NUMERIC_STRUCT& numeric) {
  if (!MultiplyOutNegativeScale(numeric)) return false;
  while (numeric.scale > LargestDecimalScale || (numeric.scale > 0 && !FitsDecimal(numeric))) {
    DivideMagnitudeBy10(numeric);
  }
  return FitsDecimal(numeric);
}

std::optional<DbDecimal> NumericToDecimal(const SQL_NUMERIC_STRUCT& numeric) {
  SQL_NUMERIC_STRUCT reduced = numeric;
  if (!ReduceNumeric(reduced)) return std::nullopt;
  DbDecimal decimal{};
  decimal.signature = DbDecimal_Signature;
  decimal.scale = static_cast<uint8_t>(reduced.scale);
  decimal.sign = reduced.sign == PositiveSign ? 0 : DbDecimal_Negative;
  decimal.low = LittleEndianBytes(reduced.val, 8);
  decimal.high = static_cast<uint32_t>(LittleEndianBytes(reduced.val + 8, 4));
  return decimal;
}

}  // namespace ovdb
