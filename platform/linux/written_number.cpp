/*
 * Parses a written number in one pass: leading marks, mantissa, exponent, trailing marks, with
 * nothing left over. One Marks object serves both ends, so a sign or "$" that stands before and
 * after the digits is refused. The digits stay a string beside a decimal exponent, so no value is
 * rounded through floating point.
 */
#include "platform/linux/written_number.h"

#include <algorithm>

namespace ovdb::platform {
namespace {

// Larger exponents only ever overflow or vanish; the bound keeps the arithmetic safe.
constexpr int64_t kExponentBound = 1000000;

bool IsBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\u00A0';
}

bool IsDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

// The marks that may stand before or after the digits, each at most once.
struct Marks {
  bool minus = false;
  bool plus = false;
  bool dollar = false;
  bool open = false;
  bool closed = false;

  bool TakeLeading(char16_t c) { return c == u'(' ? Take(open) : TakeCommon(c); }
  bool TakeTrailing(char16_t c) {
    // A closing parenthesis needs an earlier opening one: "(5)" passes, "5)" does not.
    if (c == u')') return open && Take(closed);
    // ReadMantissa has already taken the commas of the whole part, so this one admits those
    // further on, as in "1.5,".
    return c == u',' || TakeCommon(c);
  }

 private:
  bool TakeCommon(char16_t c) {
    switch (c) {
      case u'-':
        return Take(minus);
      case u'+':
        return Take(plus);
      case u'$':
        return Take(dollar);
      default:
        // Blanks are not counted, so they may repeat and stand between marks, as in "- $ 5".
        return IsBlank(c);
    }
  }
  static bool Take(bool& seen) {
    if (seen) return false;
    seen = true;
    return true;
  }
};

class Reader {
 public:
  explicit Reader(std::u16string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The null character at the end is neither digit, comma, point nor exponent letter, so the
  // reading loops stop there without a check of their own.
  char16_t Peek() const { return AtEnd() ? u'\0' : text_[pos_]; }
  void Skip() { ++pos_; }

 private:
  std::u16string_view text_;
  size_t pos_ = 0;
};

// The digits of the whole part (with grouping commas) and of the fraction.
bool ReadMantissa(Reader& in, std::string& digits, int64_t& fractionDigits) {
  // A comma needs a digit before it, but group sizes are not checked: "1,2,34" reads as 1234.
  while (IsDigit(in.Peek()) || (in.Peek() == u',' && !digits.empty())) {
    if (in.Peek() != u',') digits.push_back(static_cast<char>(in.Peek()));
    in.Skip();
  }
  if (in.Peek() == u'.') {
    in.Skip();
    while (IsDigit(in.Peek())) {
      digits.push_back(static_cast<char>(in.Peek()));
      ++fractionDigits;
      in.Skip();
    }
  }
  // One digit on either side of the point is enough: ".5" and "5." pass, "." fails.
  return !digits.empty();
}

bool ReadExponent(Reader& in, int64_t& exponent) {
  // A missing exponent is a success and leaves the caller's 0 in place; an "e" without digits
  // after it fails.
  if (in.Peek() != u'e' && in.Peek() != u'E') return true;
  in.Skip();
  bool negative = false;
  if (in.Peek() == u'+' || in.Peek() == u'-') {
    negative = in.Peek() == u'-';
    in.Skip();
  }
  if (!IsDigit(in.Peek())) return false;
  int64_t value = 0;
  while (IsDigit(in.Peek())) {
    // Clamping at every step, not once at the end, keeps the product from overflowing however many
    // digits follow.
    value = std::min(kExponentBound, value * 10 + (in.Peek() - u'0'));
    in.Skip();
  }
  exponent = negative ? -value : value;
  return true;
}

}  // namespace

std::optional<WrittenNumber> ParseWrittenNumber(std::u16string_view text) {
  Reader in(text);
  Marks marks;
  while (!in.AtEnd() && !IsDigit(in.Peek()) && in.Peek() != u'.' && marks.TakeLeading(in.Peek())) in.Skip();

  std::string digits;
  int64_t fractionDigits = 0;
  int64_t exponent = 0;
  if (!ReadMantissa(in, digits, fractionDigits) || !ReadExponent(in, exponent)) return std::nullopt;

  while (!in.AtEnd()) {
    if (!marks.TakeTrailing(in.Peek())) return std::nullopt;
    in.Skip();
  }
  // Refuses an unclosed "(5" and also "(-5)", which would mark the amount as negative twice.
  if (marks.open != marks.closed || (marks.open && marks.minus)) return std::nullopt;

  WrittenNumber number;
  number.negative = marks.minus || marks.open;
  // For a text of zeros the search finds nothing and answers npos; the bound turns that into the
  // length, so substr yields an empty string instead of throwing.
  number.digits = digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
  // "1.5e-3" has the digits "15" and one fraction digit: the exponent is -3 - 1 = -4 and the
  // written scale 1 + 3 = 4.
  number.exponent = exponent - fractionDigits;
  number.writtenScale = fractionDigits - exponent;
  return number;
}

}  // namespace ovdb::platform
