// Private-profile files: INI files such as file DSNs, whose "[ODBC]" section holds a data source's
// keywords. Windows reads them with its own profile functions; Linux reads the file itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ovdb::platform {

// The text of the key in the section, without the blanks around it and without one pair of quotes
// (double or single) around the whole text. Sections and keys are compared without regard to case;
// the first of several counts. Nothing when the file, the section or the key is missing. On Linux
// "\" and "/" both separate the folders of the path, and the file is read as UTF-8, or as UTF-16
// when it begins with that byte-order mark, as Windows reads it.
std::optional<std::u16string> ReadProfileString(std::u16string_view path, std::u16string_view section,
                                                std::u16string_view key);

using ProfileEntries = std::vector<std::pair<std::u16string, std::u16string>>;

// Every key of the section with its text as ReadProfileString reads it, in file order; a key that
// stands twice counts once, with its first text. Nothing when the file or the section is missing.
std::optional<ProfileEntries> ReadProfileSection(std::u16string_view path, std::u16string_view section);

// Whether the driver manager's wide SQLDriverConnect reads the pairs of a FILEDSN= file itself.
// Where it does not, the driver adds them to the connection string before the connect.
bool DriverManagerReadsFileDsn();

}  // namespace ovdb::platform
