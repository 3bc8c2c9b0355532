#include "platform/com.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/utf.h"

namespace ovdb::platform {
namespace {

TEST(ComErrorText, TellsSystemMessagesDispatchErrorsAndUnknownCodes) {
  EXPECT_EQ(Utf16ToUtf8(ComErrorText(static_cast<HResult>(0x80040200U))), "IDispatch error #0");
  EXPECT_EQ(Utf16ToUtf8(ComErrorText(static_cast<HResult>(0x8004FFFFU))), "IDispatch error #65023");
  const std::u16string failure = ComErrorText(HResult_Fail);
  EXPECT_FALSE(failure.empty());
  EXPECT_EQ(failure.find(u"Unknown"), std::u16string::npos) << Utf16ToUtf8(failure);
  EXPECT_EQ(failure.find_first_of(u"\r\n"), std::u16string::npos) << Utf16ToUtf8(failure);
  EXPECT_EQ(Utf16ToUtf8(ComErrorText(static_cast<HResult>(0x8FFF1234U))), "Unknown error 0x8FFF1234");
}

}  // namespace
}  // namespace ovdb::platform
