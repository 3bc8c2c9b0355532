// Texts between the driver manager's SQLWCHAR (UTF-16) and the driver's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "tests/scripted_driver/driver_headers.h"

namespace ovdb::scripted {

// A text given with a length in characters, or SQL_NTS when it ends with a NUL. Null is empty.
std::string FromWide(const SQLWCHAR* text, SQLINTEGER length);

// Writes the text, cut to fit with a NUL after it, into a buffer of the given size in characters.
// The full length in characters goes to the length pointer. False when the text was cut.
bool WriteWide(std::string_view text, SQLWCHAR* buffer, SQLLEN capacity, SQLLEN* length);

// The same with the buffer's size and the length in bytes, as SQLGetInfo and the attribute and
// diagnostic calls count them.
bool WriteWideBytes(std::string_view text, SQLPOINTER buffer, SQLLEN capacityBytes, SQLLEN* lengthBytes);

}  // namespace ovdb::scripted
