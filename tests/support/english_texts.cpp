/*
 * Fills a string manager from the English table before passing its ownership to the installer, so
 * that the manager is ready when it is installed; the destructor removes it.
 */
#include "tests/support/english_texts.h"

#include <memory>

#include "dbdll/odbc/resources/string_table.h"
#include "platform/library.h"
#include "src/string_table.h"

namespace ovdb::testing {

ScopedEnglishTexts::ScopedEnglishTexts(std::u16string_view moduleName) {
  auto manager = std::make_unique<ResourceStringManager>();
  manager->Initialize(moduleName, platform::ThisModule(), EnglishStringTable());
  InstallResourceStringManager(std::move(manager));
}

ScopedEnglishTexts::~ScopedEnglishTexts() {
  RemoveResourceStringManager();
}

}  // namespace ovdb::testing
