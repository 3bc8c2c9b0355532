// The driver's English texts in place for the whole program, as after DbInitialize: the default
// family lists of driver identification come from them.
#include <gtest/gtest.h>

#include <memory>

#include "dbdll/odbc/resources/string_table.h"
#include "platform/library.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

class EnglishTexts : public ::testing::Environment {
 public:
  void SetUp() override {
    auto manager = std::make_unique<ResourceStringManager>();
    manager->Initialize(u"ovdb_odbc", platform::ThisModule(), EnglishStringTable());
    InstallResourceStringManager(std::move(manager));
  }
  void TearDown() override { RemoveResourceStringManager(); }
};

const ::testing::Environment* const kEnglishTexts = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

}  // namespace
}  // namespace ovdb
