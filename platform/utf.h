// UTF-8 and UTF-16, for the platform layer's own use (file names, INI files, environment).
#pragma once

#include <string>
#include <string_view>

namespace ovdb::platform {

// Ill-formed input becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace ovdb::platform
