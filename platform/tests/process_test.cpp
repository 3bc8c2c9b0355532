#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/testing/thread_code_page.h"
#include "platform/utf.h"

namespace ovdb::platform {
namespace {

// Characters that the Western and the Cyrillic code pages write differently.
constexpr std::u16string_view kText = u"\u20ac\u00e9 \u0416";

TEST(AnsiCodePage, TheSystemsHoldsWhateverTheThreadsLocale) {
  const std::string system = ToSystemAnsi(kText);
  EXPECT_EQ(ToAnsi(kText), system);  // one code page until the thread takes another

  testing::OtherThreadCodePage other;
  EXPECT_EQ(ToSystemAnsi(kText), system);
  if (other.Differs())
    EXPECT_NE(ToAnsi(kText), system);
  else
    EXPECT_EQ(system, Utf16ToUtf8(kText));
}

}  // namespace
}  // namespace ovdb::platform
