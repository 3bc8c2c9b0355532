#include "dbdll/odbc/api/numeric.h"

#include <cstring>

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

// False when the product needs more than the 128 bits of the structure.
bool MultiplyMagnitudeBy10(SQL_NUMERIC_STRUCT& numeric) {
  unsigned carry = 0;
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

}  // namespace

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
