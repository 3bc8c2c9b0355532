// Private-profile files: INI files such as file DSNs, whose "[ODBC]" section holds a data source's
// keywords. Windows reads them with its own profile functions; Linux reads the file itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The text of the key in the section, without the blanks around it and without one pair of quotes
// (double or single) around the whole text. Sections and keys are compared without regard to case;
// the first of several counts. Nothing when the file, the section or the key is missing. On Linux
// "\" and "/" both separate the folders of the path, and the file is read as UTF-8.
std::optional<std::u16string> ReadProfileString(std::u16string_view path, std::u16string_view section,
                                                std::u16string_view key);

}  // namespace ovdb::platform
