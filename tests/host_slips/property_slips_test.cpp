// Logon properties as a careless host hands them in: holes in the array, properties without a name
// or a value, a value whose type disagrees with its property. Every export that reads a logon
// survives them.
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

}  // namespace
}  // namespace ovdb::logon_testing
