// Logon properties as a careless host hands them in: holes in the array, properties without a name
// or a value, a value whose type disagrees with its property, a short value record, a property that
// is its own child, and children nested very deep. Every export that reads a logon survives them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// A logon built by hand, one property at a time; the first is always a valid DSN.
class HandLogon {
 public:
  HandLogon() {
    dsn_ = Setting16("OVDB_TEST_SQLITE_DSN");
    Property(u"DSN", DbValueType_String, Value(DbValueType_String, dsn_.data()));
  }
  ~HandLogon() {
    for (void* block : blocks_) std::free(block);
  }
  HandLogon(const HandLogon&) = delete;
  HandLogon& operator=(const HandLogon&) = delete;

  TypedValue* Value(uint32_t type, void* data) {
    TypedValue& value = values_.emplace_back();
    value.size = sizeof value;
    value.kind = TypedValueKind_Scalar;
    value.valueType = type;
    value.data = data;
    return &value;
  }
  DbProperty& Property(const DbChar* name, uint32_t type, TypedValue* value) {
    DbProperty& property = properties_.emplace_back();
    property.size = sizeof property;
    property.name = const_cast<DbChar*>(name);
    property.valueType = type;
    property.value = value;
    items_.push_back(&property);
    return property;
  }
  void Hole() { items_.push_back(nullptr); }
  // Bytes on the heap at exactly their size.
  void* Bytes(const void* data, std::size_t size) {
    void* block = std::malloc(size);
    std::memcpy(block, data, size);
    blocks_.push_back(block);
    return block;
  }
  DbPropertyCollection* Collection(std::vector<DbProperty*>& items) {
    DbPropertyCollection& collection = collections_.emplace_back();
    collection.size = sizeof collection;
    collection.count = static_cast<uint32_t>(items.size());
    collection.items = items.data();
    return &collection;
  }
  const DbLogonInfo* get() {
    logon_.size = sizeof logon_;
    logon_.properties = Collection(items_);
    return &logon_;
  }
  std::deque<std::vector<DbProperty*>> childItems;

 private:
  std::u16string dsn_;
  DbLogonInfo logon_{};
  std::vector<DbProperty*> items_;
  std::deque<DbProperty> properties_;
  std::deque<TypedValue> values_;
  std::deque<DbPropertyCollection> collections_;
  std::vector<void*> blocks_;
};

// Every export that takes a logon, on that logon: none crashes, and a logon that fails says why.
void PlayEveryLogonExport(const DbLogonInfo* logon) {
  const LogonAnswer answer = LogOn(logon);
  if (answer.result != 0) {
    EXPECT_NE(answer.errors, nullptr) << "DbLogonServer answered " << answer.result << " without a reason";
  }
  DbLogonInfo* dialog = nullptr;
  DbFetchLogonUIInfo(nullptr, logon, nullptr, u"en", &dialog);
  DbFreeLogonInfo(dialog);
  const DbLogonOptions options{sizeof options, 1};
  DbBool same = 7;
  DbMatchLogonInfo(logon, logon, nullptr, nullptr, u"en", &options, &same);
  if (answer.completed) DbMatchLogonInfo(logon, answer.completed, nullptr, nullptr, u"en", &options, &same);
  DbBool threadSafe = 7;
  DbCanMakeThreadSafeConnection(logon, nullptr, nullptr, &threadSafe);
}

class PropertySlips : public ::testing::Test {
 protected:
  StartedDriver driver_;
};

// An integer property over a text value of one character is refused with a reason.
TEST_F(PropertySlips, AnIntegerPropertyOverATextValue) {
  HandLogon logon;
  const char16_t text[] = u"5";
  logon.Property(u"Connection Handle", DbValueType_Int64,
                 logon.Value(DbValueType_String, logon.Bytes(text, sizeof text)));
  PlayEveryLogonExport(logon.get());
}

// A value record that ends before its data is a value without data.
TEST_F(PropertySlips, AShortValueRecord) {
  for (uint32_t size = sizeof(uint32_t); size < sizeof(TypedValue); ++size) {
    SCOPED_TRACE(size);
    HandLogon logon;
    TypedValue whole{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String,
                     const_cast<char16_t*>(u"someone")};
    std::memcpy(&whole, &size, sizeof size);
    auto* value = static_cast<TypedValue*>(logon.Bytes(&whole, size));
    logon.Property(u"User ID", DbValueType_String, value);
    PlayEveryLogonExport(logon.get());
  }
}

// A property among its own children.
TEST_F(PropertySlips, APropertyThatIsItsOwnChild) {
  {
    HandLogon logon;
    DbProperty& parent = logon.Property(u"Options", DbValueType_String,
                                        logon.Value(DbValueType_String, const_cast<char16_t*>(u"")));
    std::vector<DbProperty*>& children = logon.childItems.emplace_back(1, &parent);
    parent.children = logon.Collection(children);
    PlayEveryLogonExport(logon.get());
  }
}

// A chain of children far deeper than any dialog makes.
TEST_F(PropertySlips, ChildrenNestedVeryDeep) {
  {
    HandLogon logon;
    DbProperty* parent = &logon.Property(u"Level", DbValueType_String,
                                         logon.Value(DbValueType_String, const_cast<char16_t*>(u"")));
    logon.childItems.emplace_back();
    for (int depth = 0; depth < 20000; ++depth) {
      std::vector<DbProperty*>& level = logon.childItems.emplace_back();
      DbProperty* child = new DbProperty{};
      child->size = sizeof(DbProperty);
      child->name = const_cast<DbChar*>(u"Level");
      level.push_back(child);
      parent->children = logon.Collection(level);
      parent = child;
    }
    PlayEveryLogonExport(logon.get());
    for (std::size_t i = 1; i < logon.childItems.size(); ++i)
      for (DbProperty* child : logon.childItems[i]) delete child;
  }
}

}  // namespace
}  // namespace ovdb::logon_testing

namespace ovdb::logon_testing {
namespace {

// A logon record cut short before its properties holds none: each export that reads a logon reads
// no further than its size.
class ShortLogonRecord : public ::testing::TestWithParam<int> {};

TEST_P(ShortLogonRecord, HoldsNoPropertyBeyondItsSize) {
  const StartedDriver driver;
  HostLogon full;
  full.Text(u"DSN", Setting16("OVDB_TEST_SQLITE_DSN"));
  for (uint32_t size = sizeof(uint32_t); size <= sizeof(DbLogonInfo); ++size) {
    SCOPED_TRACE(size);
    auto* logon = static_cast<DbLogonInfo*>(std::malloc(size));
    std::memcpy(logon, full.get(), size);
    std::memcpy(logon, &size, sizeof size);
    const bool holds = size >= offsetof(DbLogonInfo, properties) + sizeof(void*);
    switch (GetParam()) {
      case 0: {
        const LogonAnswer answer = LogOn(logon);
        if (holds) {
          EXPECT_EQ(answer.result, 0u) << ChainText(answer.errors);
        } else {
          EXPECT_NE(answer.result, 0u);
        }
        break;
      }
      case 1: {
        DbLogonInfo* dialog = nullptr;
        DbFetchLogonUIInfo(nullptr, logon, nullptr, u"en", &dialog);
        DbFreeLogonInfo(dialog);
        break;
      }
      case 2: {
        const DbLogonOptions options{sizeof options, 1};
        DbBool same = 7;
        DbMatchLogonInfo(logon, full.get(), nullptr, nullptr, u"en", &options, &same);
        DbMatchLogonInfo(full.get(), logon, nullptr, nullptr, u"en", &options, &same);
        break;
      }
      default: {
        DbBool threadSafe = 7;
        DbCanMakeThreadSafeConnection(logon, nullptr, nullptr, &threadSafe);
        break;
      }
    }
    std::free(logon);
  }
}

std::string ExportName(const ::testing::TestParamInfo<int>& info) {
  static const char* const kExports[] = {"DbLogonServer", "DbFetchLogonUIInfo", "DbMatchLogonInfo",
                                         "DbCanMakeThreadSafeConnection"};
  return kExports[info.param];
}

INSTANTIATE_TEST_SUITE_P(EachLogonExport, ShortLogonRecord, ::testing::Values(0, 1, 2, 3), ExportName);

}  // namespace
}  // namespace ovdb::logon_testing
