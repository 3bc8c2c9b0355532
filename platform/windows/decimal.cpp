#include "platform/decimal.h"

#include <windows.h>
// OLE Automation needs the Windows types first.
#include <oleauto.h>

#include <cstring>
#include <limits>

#include "platform/decimal_form.h"

namespace ovdb::platform {
namespace {

// Numbers are read and written in the forms of en-US, the product's default locale, whatever the
// user's own: locale 0 would be the user's, and a German user's reads "12.3456" as 123456 and
// writes "12,3456". The invariant locale would refuse the "$" that en-US reads. Settings that the
// user changed for en-US do not apply either.
constexpr LCID kNumberLocale = MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT);
constexpr ULONG kLocaleFlags = LOCALE_NOUSEROVERRIDE;

static_assert(sizeof(DECIMAL) == sizeof(DbDecimal), "DbDecimal is the OLE DECIMAL");

DECIMAL ToOle(const DbDecimal& value) {
  DECIMAL ole{};
  std::memcpy(&ole, &value, sizeof ole);
  return ole;
}

// OLE answers a scale beyond 28 for some texts; such a DECIMAL would be refused everywhere else.
std::optional<DbDecimal> FromOle(HRESULT result, const DECIMAL& ole) {
  if (FAILED(result)) return std::nullopt;
  DbDecimal value{};
  std::memcpy(&value, &ole, sizeof value);
  value.signature = DbDecimal_Signature;
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  return value;
}

// A text for OLE, which reads up to the first NUL: a text holding one is not a number.
std::optional<std::u16string> OleText(std::u16string_view text) {
  if (text.find(u'\0') != std::u16string_view::npos) return std::nullopt;
  return std::u16string(text);
}

class OwnedBstr {
 public:
  OwnedBstr() = default;
  OwnedBstr(const OwnedBstr&) = delete;
  OwnedBstr& operator=(const OwnedBstr&) = delete;
  ~OwnedBstr() { SysFreeString(text_); }

  BSTR* Out() { return &text_; }
  std::u16string Text() const {
    return text_ ? std::u16string(reinterpret_cast<const char16_t*>(text_), SysStringLen(text_))
                 : std::u16string();
  }

 private:
  BSTR text_ = nullptr;
};

}  // namespace

std::optional<DbDecimal> DecimalFromDouble(double value) {
  DECIMAL ole{};
  const HRESULT result = VarDecFromR8(value, &ole);
  return FromOle(result, ole);
}

std::optional<DbDecimal> DecimalFromString(std::u16string_view text) {
  std::optional<std::u16string> copy = OleText(text);
  if (!copy) return std::nullopt;
  DECIMAL ole{};
  const HRESULT result =
      VarDecFromStr(reinterpret_cast<OLECHAR*>(copy->data()), kNumberLocale, kLocaleFlags, &ole);
  return FromOle(result, ole);
}

std::optional<DbCurrency> CurrencyFromText(std::u16string_view text) {
  std::optional<std::u16string> copy = OleText(text);
  if (!copy) return std::nullopt;
  CY amount{};
  if (FAILED(VarCyFromStr(reinterpret_cast<OLECHAR*>(copy->data()), kNumberLocale, kLocaleFlags, &amount))) {
    return std::nullopt;
  }
  return amount.int64;
}

std::optional<double> DecimalToDouble(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  DECIMAL ole = ToOle(value);
  double result = 0;
  if (FAILED(VarR8FromDec(&ole, &result))) return std::nullopt;
  return result;
}

std::optional<DbCurrency> DecimalToCurrency(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  DECIMAL ole = ToOle(value);
  CY amount{};
  if (FAILED(VarCyFromDec(&ole, &amount))) return std::nullopt;
  return amount.int64;
}

// Wine's VarDecInt rounds negative values to the nearest integer (-1.2 gives -1), so the floor is
// the truncation, one lower for a negative value that had a fraction.
std::optional<int64_t> DecimalFloorToInt64(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return std::nullopt;
  DECIMAL ole = ToOle(value);
  DECIMAL whole{};
  if (FAILED(VarDecFix(&ole, &whole)) || whole.scale != 0) return std::nullopt;
  const bool negative = ole.sign == DECIMAL_NEG && (ole.Hi32 != 0 || ole.Lo64 != 0);
  const bool hadFraction = VarDecCmp(&ole, &whole) != static_cast<HRESULT>(VARCMP_EQ);
  if (whole.Hi32 != 0) return std::nullopt;
  const uint64_t magnitude = whole.Lo64 + (negative && hadFraction ? 1 : 0);
  constexpr auto kLargest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  if (magnitude < whole.Lo64 || magnitude > (negative ? kLargest + 1 : kLargest)) return std::nullopt;
  return static_cast<int64_t>(negative ? 0 - magnitude : magnitude);
}

std::u16string DecimalToText(const DbDecimal& value) {
  if (!IsWellFormedDecimal(value)) return {};
  DECIMAL ole = ToOle(value);
  OwnedBstr text;
  if (FAILED(VarBstrFromDec(&ole, kNumberLocale, kLocaleFlags, text.Out()))) return {};
  return text.Text();
}

std::u16string CurrencyToText(DbCurrency value) {
  CY amount{};
  amount.int64 = value;
  OwnedBstr text;
  if (FAILED(VarBstrFromCy(amount, kNumberLocale, kLocaleFlags, text.Out()))) return {};
  return text.Text();
}

}  // namespace ovdb::platform
