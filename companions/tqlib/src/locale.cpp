// Locale ids and the short date and time forms of the locales the product ships texts for. A locale
// without a form of its own writes the ISO order, which every reader understands.
#include <array>
#include <string>

#include "tqlib/tqlib.h"

namespace TQLib201 {
namespace {

struct LocaleTag {
  std::u16string_view tag;
  uint32_t lcid;
};

// Primary tags stand for their most common region.
constexpr std::array<LocaleTag, 30> localeTags{{
    {u"en", 1033},    {u"en-us", 1033}, {u"en-gb", 2057}, {u"en-au", 3081}, {u"en-ca", 4105},
    {u"de", 1031},    {u"de-de", 1031}, {u"de-ch", 2055}, {u"de-at", 3079}, {u"fr", 1036},
    {u"fr-fr", 1036}, {u"fr-ca", 3084}, {u"fr-ch", 4108}, {u"it", 1040},    {u"it-it", 1040},
    {u"es", 3082},    {u"es-es", 3082}, {u"es-mx", 2058}, {u"nl", 1043},    {u"nl-nl", 1043},
    {u"pt", 2070},    {u"pt-br", 1046}, {u"sv", 1053},    {u"da", 1030},    {u"ja", 1041},
    {u"ko", 1042},    {u"zh", 2052},    {u"zh-cn", 2052}, {u"zh-tw", 1028}, {u"pl", 1045},
}};

// Tags are ASCII: lower-case them, and take "_" as the "-" that some callers write instead.
SWCharString NormalisedTag(SWCharView tag) {
  SWCharString normalised;
  for (char16_t c : tag) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    if (c == u'_') c = u'-';
    normalised.push_back(c);
  }
  return normalised;
}

std::optional<uint32_t> LcidOfTag(SWCharView tag) {
  for (const LocaleTag& entry : localeTags) {
    if (entry.tag == tag) return entry.lcid;
  }
  return std::nullopt;
}

enum class DateOrder { MonthDayYear, DayMonthYearDots, DayMonthYearSlashes, YearMonthDay };

constexpr uint32_t PrimaryLanguage(uint32_t lcid) {
  return lcid & 0x3FFu;
}

constexpr uint32_t LanguageEnglish = 0x09;
constexpr uint32_t LanguageGerman = 0x07;
constexpr uint32_t LanguageFrench = 0x0C;
constexpr uint32_t LanguageItalian = 0x10;
constexpr uint32_t LanguageSpanish = 0x0A;

DateOrder DateOrderOf(uint32_t lcid) {
  if (lcid == 1033) return DateOrder::MonthDayYear;
  switch (PrimaryLanguage(lcid)) {
    case LanguageGerman:
      return DateOrder::DayMonthYearDots;
    case LanguageEnglish:
    case LanguageFrench:
    case LanguageItalian:
    case LanguageSpanish:
      return DateOrder::DayMonthYearSlashes;
    default:
      return DateOrder::YearMonthDay;
  }
}

// The digits of a number, at least minimumDigits of them.
SWCharString Digits(long long value, std::size_t minimumDigits) {
  SWCharString digits = SWCharStringConv::ToString(static_cast<int64_t>(value < 0 ? -value : value));
  if (digits.size() < minimumDigits) digits.insert(0, minimumDigits - digits.size(), u'0');
  if (value < 0) digits.insert(0, 1, u'-');
  return digits;
}

}  // namespace

namespace SLocale {

uint32_t Rfc1766ToLcid(SWCharView tag) {
  SWCharString normalised = NormalisedTag(tag);
  if (std::optional<uint32_t> lcid = LcidOfTag(normalised)) return *lcid;
  // A region we have no entry for still tells the language.
  std::size_t dash = normalised.find(u'-');
  if (dash != SWCharString::npos) {
    if (std::optional<uint32_t> lcid = LcidOfTag(SWCharView(normalised).substr(0, dash))) return *lcid;
  }
  return DefaultLcid;
}

SWCharString FormatDate(uint32_t lcid, int year, unsigned month, unsigned day) {
  SWCharString yyyy = Digits(year, 4);
  switch (DateOrderOf(lcid)) {
    case DateOrder::MonthDayYear:
      return Digits(month, 1) + u'/' + Digits(day, 1) + u'/' + yyyy;
    case DateOrder::DayMonthYearDots:
      return Digits(day, 2) + u'.' + Digits(month, 2) + u'.' + yyyy;
    case DateOrder::DayMonthYearSlashes:
      return Digits(day, 2) + u'/' + Digits(month, 2) + u'/' + yyyy;
    case DateOrder::YearMonthDay:
      break;
  }
  return yyyy + u'-' + Digits(month, 2) + u'-' + Digits(day, 2);
}

// The short forms show whole seconds; the milliseconds are accepted for callers that have them.
SWCharString FormatTime(uint32_t lcid, unsigned hour, unsigned minute, unsigned second, unsigned) {
  SWCharString minutesAndSeconds = u':' + Digits(minute, 2) + u':' + Digits(second, 2);
  if (lcid == 1033) {
    unsigned twelveHour = hour % 12 == 0 ? 12 : hour % 12;
    return Digits(twelveHour, 1) + minutesAndSeconds + (hour % 24 < 12 ? u" AM" : u" PM");
  }
  return Digits(hour, 2) + minutesAndSeconds;
}

}  // namespace SLocale

}  // namespace TQLib201
