// Process-wide services: environment variables, error mode, the ANSI code page, system error texts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovdb::platform {

// The variable's value; empty when it is not set.
std::u16string GetEnvironmentText(std::u16string_view name);

#if defined(_WIN32)
// Sets the process error mode and answers the former one. Linux has no such mode and no caller.
unsigned SetProcessErrorMode(unsigned mode);
#endif

// Narrow text in the calling thread's ANSI code page (UTF-8 on Linux) to UTF-16 and back: the
// code page of the narrow text that drivers hand back.
std::u16string FromAnsi(std::string_view text);
std::string ToAnsi(std::u16string_view text);
// UTF-16 to narrow text in the system's ANSI code page (UTF-8 on Linux), whatever the thread's
// locale: the code page in which a driver reads the narrow parameters it is given.
std::string ToSystemAnsi(std::u16string_view text);

// The system's description of a Windows error code, without a closing line break. Linux has no
// such table and names the code.
std::u16string SystemErrorText(uint32_t code);

// The calling thread's active window, which owns a dialog that an ODBC driver shows; null when the
// thread has none, and always on Linux.
void* ActiveWindow();

}  // namespace ovdb::platform
