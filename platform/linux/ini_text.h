// Reading the INI files of Linux: the files that stand in for the registry and private-profile
// files such as file DSNs. Lines "[section]" open a section, lines "name=text" give its values,
// and lines beginning with ";" or "#" are comments. Sections and names are compared without regard
// to case; blanks around them and around the text are not part of them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The whole file as bytes; nothing when it cannot be opened.
std::optional<std::string> ReadTextFile(const std::string& path);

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
