// A connection-string value in braces, so that ";" and "}" in it stay part of it: a "}" inside is
// doubled. Free of the test framework, so that the benchmark shares it.
#pragma once

#include <string>
#include <string_view>

namespace ovdb::testing {

template <typename Char>
std::basic_string<Char> Braced(std::basic_string_view<Char> value) {
  std::basic_string<Char> braced(1, Char{'{'});
  for (const Char c : value) {
    braced.push_back(c);
    if (c == Char{'}'}) braced.push_back(c);
  }
  braced.push_back(Char{'}'});
  return braced;
}

inline std::string Braced(std::string_view value) {
  return Braced<char>(value);
}

inline std::u16string Braced(std::u16string_view value) {
  return Braced<char16_t>(value);
}

}  // namespace ovdb::testing
