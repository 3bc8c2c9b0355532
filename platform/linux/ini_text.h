// Reading the INI files of Linux: the files that stand in for the registry, ODBC's configuration
// and private-profile files such as file DSNs. A line beginning with "[" opens the section named up
// to its "]" (a comment may follow), lines "name=text" give its values, and lines beginning with
// ";" or "#" are comments. Sections and names are compared without regard to case; blanks around
// them and around the text are not part of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The whole file as UTF-8 text; nothing when it cannot be opened. A file that begins with a UTF-16
// byte-order mark (as Windows saves INI files on request) is read as UTF-16 of that byte order,
// any other as UTF-8, with its mark removed.
std::optional<std::string> ReadIniFile(const std::string& path);

// Hands the name and the text of each line of the sections that the predicate accepts to the
// visitor, in file order, until it answers false. A byte-order mark at the start is skipped.
void ForEachIniEntry(std::string_view iniText, const std::function<bool(std::string_view)>& isSection,
                     const std::function<bool(std::string_view, std::string_view)>& visit);

// The text of the first line with the given name in a section whose name (trimmed, as written in
// the file) the predicate accepts. A byte-order mark at the start is skipped.
std::optional<std::string_view> FindIniText(std::string_view iniText,
                                            const std::function<bool(std::string_view)>& isSection,
                                            std::u16string_view name);

}  // namespace ovdb::platform
