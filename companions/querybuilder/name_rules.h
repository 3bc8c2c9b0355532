// How names of the host's records read in SQL, one rule for the driver and the query builder alike.
#pragma once

#include <cstddef>
#include <string_view>

namespace ovdb::qb {

// Letters, digits and "_", not starting with a digit: a name that every database reads as it stands,
// so the one that may go into SQL where the driver has no quote character.
inline bool IsPlainIdentifier(std::u16string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

// A host's record of a stored procedure may name it "Proc(name)", as the lists of some databases
// hand procedures out; the procedure itself is called name.
inline std::u16string_view ProcedureNameOf(std::u16string_view recordName) {
  constexpr std::u16string_view kPrefix = u"proc(";
  if (recordName.size() <= kPrefix.size() || recordName.back() != u')') return recordName;
  for (std::size_t i = 0; i < kPrefix.size(); ++i) {
    const char16_t c = recordName[i];
    const char16_t lower = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    if (lower != kPrefix[i]) return recordName;
  }
  return recordName.substr(kPrefix.size(), recordName.size() - kPrefix.size() - 1);
}

}  // namespace ovdb::qb
