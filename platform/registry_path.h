// Comparing key paths and value names as the registry does: without regard to case, and with a
// trailing "\" of a key path ignored.
#pragma once

#include <string>
#include <string_view>

namespace ovdb::platform {

std::u16string_view WithoutTrailingSeparator(std::u16string_view keyPath);

// Only ASCII letters are folded: every key and value name the driver reads is ASCII.
bool EqualNoCase(std::u16string_view a, std::u16string_view b);

}  // namespace ovdb::platform
