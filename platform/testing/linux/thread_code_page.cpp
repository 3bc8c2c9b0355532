#include "platform/testing/thread_code_page.h"

namespace ovdb::platform::testing {

OtherThreadCodePage::OtherThreadCodePage() = default;
OtherThreadCodePage::~OtherThreadCodePage() = default;

}  // namespace ovdb::platform::testing
