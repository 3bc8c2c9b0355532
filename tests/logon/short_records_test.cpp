// Host records shorter than the driver's own: the driver reads only what a record's size covers, and
// a field that the record lacks counts as absent. Each record lies on the heap at its own size, so
// that a read past its end is caught under AddressSanitizer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

struct FreeBytes {
  void operator()(void* bytes) const { std::free(bytes); }
};

// The first size bytes of the record, its size field telling that size.
template <typename Record>
std::unique_ptr<Record, FreeBytes> Shortened(const Record& full, uint32_t size) {
  void* bytes = std::malloc(size);
  std::memcpy(bytes, &full, size);
  std::memcpy(bytes, &size, sizeof size);
  return std::unique_ptr<Record, FreeBytes>(static_cast<Record*>(bytes));
}

class ShortRecords : public ::testing::Test {
 protected:
  StartedDriver driver_;
};

// Every export that takes logon properties, on a logon whose one property ends early: the logon
// succeeds once the property reaches its value, and the others read nothing beyond its end.
TEST_F(ShortRecords, APropertyIsReadAsFarAsItsSizeReaches) {
  HostLogon full;
  full.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
  const DbProperty& whole = *full.get()->properties->items[0];
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbProperty); ++size) {
    SCOPED_TRACE(size);
    const auto property = Shortened(whole, size);
    DbProperty* items[] = {property.get()};
    DbPropertyCollection collection{sizeof collection, 1, items};
    DbLogonInfo logon = *full.get();
    logon.properties = &collection;

    const LogonAnswer answer = LogOn(&logon);
    if (size >= offsetof(DbProperty, flags)) {
      EXPECT_EQ(answer.result, 0u) << ChainText(answer.errors);
    } else {
      EXPECT_NE(answer.result, 0u);
    }
    DbLogonInfo* dialog = nullptr;
    EXPECT_EQ(DbFetchLogonUIInfo(nullptr, &logon, nullptr, u"en", &dialog), 0u);
    DbFreeLogonInfo(dialog);
    const DbLogonOptions options{sizeof options, 1};
    DbBool same = 7;
    EXPECT_EQ(DbMatchLogonInfo(&logon, &logon, nullptr, nullptr, u"en", &options, &same), 0u);
    DbBool threadSafe = 7;
    DbCanMakeThreadSafeConnection(&logon, nullptr, nullptr, &threadSafe);
  }
}

// A collection that ends before its array holds no property, whatever its count says.
TEST_F(ShortRecords, ACollectionWithoutItsArrayHoldsNoProperty) {
  HostLogon full;
  full.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbPropertyCollection); ++size) {
    SCOPED_TRACE(size);
    const auto collection = Shortened(*full.get()->properties, size);
    DbLogonInfo logon = *full.get();
    logon.properties = collection.get();
    const LogonAnswer answer = LogOn(&logon);
    EXPECT_EQ(answer.result, size == sizeof(DbPropertyCollection) ? DbErr_NoError : DbErr_LogonFailed)
        << ChainText(answer.errors);
  }
}

// Logon options that end before their flag compare the logons without user and password.
TEST_F(ShortRecords, OptionsWithoutTheirFlagLeaveThePasswordOutOfTheMatch) {
  HostLogon one;
  one.Text(u"DSN", u"somewhere").Text(u"User ID", u"someone").Text(u"Password", u"first");
  HostLogon two;
  two.Text(u"DSN", u"somewhere").Text(u"User ID", u"someone").Text(u"Password", u"second");
  const DbLogonOptions full{sizeof full, 1};
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbLogonOptions); ++size) {
    SCOPED_TRACE(size);
    const auto options = Shortened(full, size);
    DbBool same = 7;
    ASSERT_EQ(DbMatchLogonInfo(one.get(), two.get(), nullptr, nullptr, u"en", options.get(), &same), 0u);
    EXPECT_EQ(same, size >= offsetof(DbLogonOptions, logonFlag) + sizeof(DbBool) ? 0 : 1);
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
