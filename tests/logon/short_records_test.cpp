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

// A logon record that ends before its properties holds none: the logon names nothing to connect to,
// and the dialog, matching and thread exports answer 12 as for a null collection.
TEST_F(ShortRecords, ALogonRecordHoldsNoPropertyBeyondItsSize) {
  HostLogon full;
  full.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbLogonInfo); ++size) {
    SCOPED_TRACE(size);
    const auto logon = Shortened(*full.get(), size);
    const bool holds = size >= offsetof(DbLogonInfo, properties) + sizeof(void*);
    const DbResult expected = holds ? DbErr_NoError : DbErr_InvalidArgument;

    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, holds ? DbErr_NoError : DbErr_LogonFailed) << ChainText(answer.errors);
    DbLogonInfo* dialog = nullptr;
    EXPECT_EQ(DbFetchLogonUIInfo(nullptr, logon.get(), nullptr, u"en", &dialog), expected);
    DbFreeLogonInfo(dialog);
    const DbLogonOptions options{sizeof options, 1};
    DbBool same = 7;
    EXPECT_EQ(DbMatchLogonInfo(logon.get(), full.get(), nullptr, nullptr, u"en", &options, &same), expected);
    EXPECT_EQ(DbMatchLogonInfo(full.get(), logon.get(), nullptr, nullptr, u"en", &options, &same), expected);
    DbBool threadSafe = 7;
    EXPECT_EQ(DbCanMakeThreadSafeConnection(logon.get(), nullptr, nullptr, &threadSafe), expected);
  }
}

// A property's value record that ends early: what it lacks is absent, so a user name cut off
// before its data is no user name, and the logon to a data source that needs none succeeds. The
// same holds for the bounds of a range and the items of a list as values.
TEST_F(ShortRecords, AValueIsReadAsFarAsItsSizeReaches) {
  const std::u16string dsn = Setting16("OVDB_TEST_SQLITE_DSN");
  char16_t someone[] = u"someone";
  TypedValue low{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, someone};
  ValueRange range{sizeof range, &low, 1, &low, 1};
  TypedValue* items[] = {&low};
  ValueList list{sizeof list, 1, items};
  struct Holder {
    const char* name;
    uint32_t kind;
    void* data;
    uint32_t recordSize;
  };
  const Holder holders[] = {
      {"a text", TypedValueKind_Scalar, someone, sizeof(TypedValue)},
      {"a range", TypedValueKind_Range, &range, sizeof range},
      {"a list", TypedValueKind_List, &list, sizeof list},
  };
  for (const Holder& holder : holders) {
    SCOPED_TRACE(holder.name);
    const TypedValue whole{sizeof whole, holder.kind, DbValueType_String, holder.data};
    for (uint32_t size = sizeof(uint32_t); size <= holder.recordSize; ++size) {
      SCOPED_TRACE(size);
      // The value itself is cut short for a text; for a range or a list, the record it points to.
      TypedValue value = whole;
      std::unique_ptr<TypedValue, FreeBytes> shortValue;
      std::unique_ptr<ValueRange, FreeBytes> shortRange;
      std::unique_ptr<ValueList, FreeBytes> shortList;
      const TypedValue* given = &value;
      if (holder.kind == TypedValueKind_Scalar) {
        shortValue = Shortened(whole, size);
        given = shortValue.get();
      } else if (holder.kind == TypedValueKind_Range) {
        shortRange = Shortened(range, size);
        value.data = shortRange.get();
      } else {
        shortList = Shortened(list, size);
        value.data = shortList.get();
      }
      DbProperty properties[2] = {};
      TypedValue dsnValue{sizeof dsnValue, TypedValueKind_Scalar, DbValueType_String,
                          const_cast<char16_t*>(dsn.c_str())};
      properties[0] = {sizeof(DbProperty),
                       const_cast<DbChar*>(u"DSN"),
                       nullptr,
                       nullptr,
                       DbValueType_String,
                       &dsnValue,
                       0,
                       nullptr};
      properties[1] = {sizeof(DbProperty), const_cast<DbChar*>(u"User ID"), nullptr, nullptr,
                       DbValueType_String, const_cast<TypedValue*>(given),  0,       nullptr};
      DbProperty* pointers[] = {&properties[0], &properties[1]};
      DbPropertyCollection collection{sizeof collection, 2, pointers};
      DbLogonInfo logon{};
      logon.size = sizeof logon;
      logon.properties = &collection;

      const LogonAnswer answer = LogOn(&logon);
      EXPECT_EQ(answer.result, 0u) << ChainText(answer.errors);
      if (holder.kind == TypedValueKind_Scalar && answer.completed) {
        const bool reachesData = size >= offsetof(TypedValue, data) + sizeof(void*);
        EXPECT_EQ(PropertyText(answer.completed->properties, u"User ID").value_or(u""),
                  reachesData ? u"someone" : u"");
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
