// The utility library: text, numbers, locks, registry, locale, string tables. Linked into the
// driver; thin over the standard library and the platform layer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry.h"

namespace TQLib201 {

using SChar_t = char16_t;
// An owned UTF-16 text.
using SWCharString = std::u16string;
using SWCharView = std::u16string_view;

// ---- Text ----------------------------------------------------------------------------------------

// Simple (one to one) Unicode upper-casing of the Basic Multilingual Plane's letters.
char16_t ToUpper(char16_t c);
SWCharString ToUpper(SWCharView text);
// Equal, or ordered, when both are upper-cased.
bool EqualsNoCase(SWCharView a, SWCharView b);
int CompareNoCase(SWCharView a, SWCharView b);
// Without leading and trailing blanks, tabs, carriage returns and line feeds.
SWCharString Trim(SWCharView text);
// A view of a NUL-terminated text; empty for null.
SWCharView View(const char16_t* text);

// UTF-8 and UTF-16; ill-formed input becomes U+FFFD.
SWCharString FromUtf8(std::string_view text);
std::string ToUtf8(SWCharView text);

// The pieces between any of the delimiter characters, empty pieces skipped (SStrTok).
std::vector<SWCharString> SplitWords(SWCharView text, SWCharView delimiters);

// Replaces %1, %2 ... of a pattern by the arguments, in order (SResString).
SWCharString FillPlaceholders(SWCharView pattern, std::initializer_list<SWCharView> arguments);

// ---- Numbers, independent of the user's locale ---------------------------------------------------

namespace NeutralString {
// The whole text (blanks around it allowed) as a number, or nothing.
std::optional<int64_t> ToInt64(SWCharView text, int radix = 10);
std::optional<uint64_t> ToUInt64(SWCharView text, int radix = 10);
std::optional<double> ToDouble(SWCharView text);
}  // namespace NeutralString

namespace SWCharStringConv {
SWCharString ToString(int64_t value, int radix = 10);
SWCharString ToString(uint64_t value, int radix = 10);
// The shortest text that reads back as the same double.
SWCharString ToString(double value);
}  // namespace SWCharStringConv

// ---- Locale --------------------------------------------------------------------------------------

namespace SLocale {
inline constexpr uint32_t DefaultLcid = 1033;
// An RFC 1766 tag ("en", "de-CH") to a Windows locale id; DefaultLcid when unknown.
uint32_t Rfc1766ToLcid(SWCharView tag);
// Short date and time texts in the locale's own order ("12/31/2026", "1:02:05 PM").
SWCharString FormatDate(uint32_t lcid, int year, unsigned month, unsigned day);
SWCharString FormatTime(uint32_t lcid, unsigned hour, unsigned minute, unsigned second, unsigned millisecond);
}  // namespace SLocale

// ---- Services ------------------------------------------------------------------------------------

// A critical section: the thread that holds it may take it again.
class CS_Wrapper {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  // For std::lock_guard and friends.
  void lock() { Lock(); }
  void unlock() { Unlock(); }

 private:
  std::recursive_mutex mutex_;
};

// Locks a CS_Wrapper for its lifetime, also while an exception passes.
using CsWrapperGuard = std::lock_guard<CS_Wrapper>;

// A registry key opened read-only on one root.
class Registry {
 public:
  Registry(ovdb::platform::RegistryRoot root, SWCharView keyPath);
  // The text of a value; empty when the key or the value is missing or not text.
  SWCharString ReadValue(SWCharView name) const;
  // A REG_DWORD value, or nothing.
  std::optional<uint32_t> ReadNumber(SWCharView name) const;

 private:
  ovdb::platform::RegistryRoot root_;
  SWCharString keyPath_;
};

namespace SEnv {
SWCharString GetEnv(SWCharView name);
}

namespace CSIProcess {
void MilliWait(unsigned milliseconds);
}

// The system's text for a Windows error code.
SWCharString GetWin32Error(uint32_t code);

// The file name of a path: what follows its last separator (the whole path when there is none).
SWCharString FileNameOfPath(SWCharView path, char16_t separator = u'\\');

// ---- String tables -------------------------------------------------------------------------------

// One text of a module's built-in (English, 1033) table.
struct SResEntry {
  uint32_t id;
  const char16_t* text;
};

// The texts of one module in every language that it has. English is built in; another language is
// the UTF-8 file "<module name>.<lcid>.txt" beside the module, lines of "id=text" with "\n" for a
// line break. A text missing in a language comes in English.
class SResCollection {
 public:
  SResCollection(std::vector<SResEntry> builtIn, SWCharString directory, SWCharString moduleName);
  // The text of the id in the language; empty when no table has it.
  SWCharString Load(uint32_t id, uint32_t lcid) const;

 private:
  struct Impl;
  std::shared_ptr<const Impl> impl_;
};

}  // namespace TQLib201
