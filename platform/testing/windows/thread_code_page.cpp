#include "platform/testing/thread_code_page.h"

#include <windows.h>

namespace ovdb::platform::testing {
namespace {

constexpr UINT kCyrillicCodePage = 1251;

LCID LocaleOfAnotherCodePage() {
  const LANGID language = GetACP() == kCyrillicCodePage ? MAKELANGID(LANG_GREEK, SUBLANG_DEFAULT)
                                                        : MAKELANGID(LANG_RUSSIAN, SUBLANG_DEFAULT);
  return MAKELCID(language, SORT_DEFAULT);
}

}  // namespace

OtherThreadCodePage::OtherThreadCodePage() : previousLocale_(GetThreadLocale()) {
  differs_ = SetThreadLocale(LocaleOfAnotherCodePage()) != FALSE;
}

OtherThreadCodePage::~OtherThreadCodePage() {
  if (differs_) SetThreadLocale(previousLocale_);
}

}  // namespace ovdb::platform::testing
