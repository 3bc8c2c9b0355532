// The driver's English texts in place for the whole program, as after DbInitialize: the default
// family lists of driver identification come from them.
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/english_texts.h"

namespace ovdb {
namespace {

class EnglishTexts : public ::testing::Environment {
 public:
  void SetUp() override { texts_ = std::make_unique<testing::ScopedEnglishTexts>(); }
  void TearDown() override { texts_.reset(); }

 private:
  std::unique_ptr<testing::ScopedEnglishTexts> texts_;
};

const ::testing::Environment* const kEnglishTexts = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

}  // namespace
}  // namespace ovdb
