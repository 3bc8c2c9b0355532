// Writing one value into a connection string so that a driver reads it back as it was given.
#pragma once

#include <string>
#include <string_view>

namespace ovdb {

// A value that any reader of connection strings could take apart enclosed in braces, each "}" in it
// doubled, so that it can neither end its pair early nor start another one: a password
// "x;Database=other" stays one password, a user "'bob" stays "'bob". That is a value that holds
// ";", a double or a single quote, or begins with "{", or begins or ends with a blank; every other
// value stays as it is. A password "{x}" is braced too, so that it arrives with its braces.
std::u16string EscapeConnectionStringValue(std::u16string_view value);

// The value of the pair key as written in a connection string. A driver's name is usually written
// in braces ("{SQL Server}"), in settings and file DSNs as well, so a DRIVER value that is already
// one braced value stays as it is; every other value is escaped as above.
std::u16string EscapeConnectionStringValue(std::u16string_view key, std::u16string_view value);

// The value as a driver reads it back: one braced value loses its braces and has each doubled "}"
// halved; every other value stays as it is. SQLConnect takes the user and the password on their
// own, so they must reach it without the escaping of the connection string.
std::u16string UnescapeConnectionStringValue(std::u16string_view value);

}  // namespace ovdb
