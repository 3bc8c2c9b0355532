// Property trees that a host may hand in by mistake: a property among its own children, children
// nested far deeper than any dialog, or shared level after level so that the tree's paths never end.
// Every export that reads a logon refuses such a tree with 12, the logon with its reason, instead
// of overflowing its stack or running out of memory; a tree as deep as the driver takes is read.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"

namespace ovdb::logon_testing {
namespace {

// The most levels of properties that the driver takes, the top-level ones being the first.
constexpr int kDeepestTree = 64;

// A logon of the SQLite data source with one more top-level property, the root of a tree that a
// case grows below it. The test owns every record, as a host owns what it hands in.
class TreeLogon {
 public:
  TreeLogon() : dsn_(Setting16("OVDB_TEST_SQLITE_DSN")) {
    top_.push_back(&NewProperty(u"DSN", dsn_.data()));
    top_.push_back(&NewProperty(u"Level", nullptr));
  }
  TreeLogon(const TreeLogon&) = delete;
  TreeLogon& operator=(const TreeLogon&) = delete;

  DbProperty& root() { return *top_.back(); }

  // Appends the child, or a new property, to the parent's children.
  DbProperty& AddChild(DbProperty& parent, DbProperty* child = nullptr) {
    if (!child) child = &NewProperty(u"Level", nullptr);
    Children*& children = children_[&parent];
    if (!children) {
      children = &childLists_.emplace_back();
      parent.children = &children->collection;
    }
    children->items.push_back(child);
    children->collection = {sizeof(DbPropertyCollection), static_cast<uint32_t>(children->items.size()),
                            children->items.data()};
    return *child;
  }

  const DbLogonInfo* get() {
    collection_ = {sizeof collection_, static_cast<uint32_t>(top_.size()), top_.data()};
    logon_.size = sizeof logon_;
    logon_.properties = &collection_;
    return &logon_;
  }

 private:
  struct Children {
    std::vector<DbProperty*> items;
    DbPropertyCollection collection{};
  };

  DbProperty& NewProperty(const char16_t* name, char16_t* text) {
    TypedValue& value = values_.emplace_back();
    value = {sizeof value, text ? TypedValueKind_Scalar : TypedValueKind_None, DbValueType_String, text};
    DbProperty& property = properties_.emplace_back();
    property.size = sizeof property;
    property.name = const_cast<char16_t*>(name);
    property.valueType = DbValueType_String;
    property.value = &value;
    return property;
  }

  std::u16string dsn_;
  std::deque<TypedValue> values_;
  std::deque<DbProperty> properties_;
  std::deque<Children> childLists_;
  std::map<const DbProperty*, Children*> children_;
  std::vector<DbProperty*> top_;
  DbPropertyCollection collection_{};
  DbLogonInfo logon_{};
};

// A chain of single children below the root, the root's level counting as the first.
void GrowChain(TreeLogon& logon, int levels) {
  DbProperty* parent = &logon.root();
  for (int level = 2; level <= levels; ++level) parent = &logon.AddChild(*parent);
}

struct TreeCase {
  const char* name;
  std::function<void(TreeLogon&)> grow;
  bool taken;
};

const TreeCase kTrees[] = {
    {"a property among its own children",
     [](TreeLogon& logon) { logon.AddChild(logon.root(), &logon.root()); }, false},
    {"a chain 20000 levels deep", [](TreeLogon& logon) { GrowChain(logon, 20000); }, false},
    {"a chain one level deeper than taken", [](TreeLogon& logon) { GrowChain(logon, kDeepestTree + 1); },
     false},
    {"a chain as deep as taken", [](TreeLogon& logon) { GrowChain(logon, kDeepestTree); }, true},
    // Forty levels of two children that are one and the same property: 2^40 paths to copy.
    {"children shared level after level",
     [](TreeLogon& logon) {
       DbProperty* parent = &logon.root();
       for (int level = 2; level <= 40; ++level) {
         DbProperty& child = logon.AddChild(*parent);
         logon.AddChild(*parent, &child);
         parent = &child;
       }
     },
     false},
};

TEST(PropertyTrees, TreesWithoutEndAreRefusedByEveryExportThatReadsALogon) {
  const StartedDriver driver;
  for (const TreeCase& tree : kTrees) {
    SCOPED_TRACE(tree.name);
    TreeLogon logon;
    tree.grow(logon);
    const DbResult expected = tree.taken ? DbErr_NoError : DbErr_InvalidArgument;

    const LogonAnswer answer = LogOn(logon.get());
    EXPECT_EQ(answer.result, expected) << ChainText(answer.errors);
    if (!tree.taken) {
      EXPECT_NE(answer.AllErrorText().find(u"nested more than 64 levels deep"), std::u16string::npos)
          << ChainText(answer.errors);
    }
    DbLogonInfo* dialog = nullptr;
    EXPECT_EQ(DbFetchLogonUIInfo(nullptr, logon.get(), nullptr, u"en", &dialog), expected);
    EXPECT_EQ(dialog != nullptr, tree.taken);
    DbFreeLogonInfo(dialog);
    const DbLogonOptions options{sizeof options, 1};
    DbBool same = 7;
    EXPECT_EQ(DbMatchLogonInfo(logon.get(), logon.get(), nullptr, nullptr, u"en", &options, &same), expected);
    EXPECT_EQ(same, tree.taken ? 1 : 0);
    DbBool threadSafe = 7;
    EXPECT_EQ(DbCanMakeThreadSafeConnection(logon.get(), nullptr, nullptr, &threadSafe), expected);
  }
}

}  // namespace
}  // namespace ovdb::logon_testing
