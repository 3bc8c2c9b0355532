// Test support: the driver's English texts, installed as DbInitialize installs them.
#pragma once

#include <string_view>

namespace ovdb::testing {

// Installs the English string table for as long as it lives. Texts of other languages are read from
// "<moduleName>.<lcid>.txt" beside the test program.
class ScopedEnglishTexts {
 public:
  explicit ScopedEnglishTexts(std::u16string_view moduleName = u"ovdb_odbc");
  ~ScopedEnglishTexts();
  ScopedEnglishTexts(const ScopedEnglishTexts&) = delete;
  ScopedEnglishTexts& operator=(const ScopedEnglishTexts&) = delete;
};

}  // namespace ovdb::testing
