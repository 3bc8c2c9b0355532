/*
 * Checks how chains of error nodes are built, copied, replaced and released. ThreeNodes builds the
 * common sample, and Nodes turns a chain into plain values that compare with kThreeNodes in one
 * step. The tests for lack of memory repeat a call with one more allocation allowed each time, and
 * check what a failed call leaves behind. Those built on SetErrorInfoTest need its string table,
 * from which SetErrorInfo takes the text.
 */
#include "dbdll/src/error_chain.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ovdb/codes.h"
#include "src/string_table.h"
#include "tests/support/allocation_failure.h"

namespace ovdb {
namespace {

using Node = std::pair<uint32_t, std::u16string>;

// A null text is shown as "(null)", which keeps it distinct from an empty one. A null head gives
// an empty list.
std::vector<Node> Nodes(const DbErrorInfo* head) {
  std::vector<Node> nodes;
  for (const DbErrorInfo* node = head; node; node = node->next) {
    nodes.emplace_back(node->code, node->text ? node->text : u"(null)");
  }
  return nodes;
}

// The null text of the last node costs no allocation, and the count of five in the copy test
// depends on that.
ErrorChain ThreeNodes() {
  ErrorChain chain = CreateErrorInfo(DbErr_LogonFailed, u"08001:cannot connect");
  AppendErrorInfo(chain, CreateErrorInfo(DbErr_DatabaseFailure, u"01000:warning"));
  AppendErrorInfo(chain, CreateErrorInfo(DbErr_DatabaseFailure, nullptr));
  return chain;
}

const std::vector<Node> kThreeNodes = {{DbErr_LogonFailed, u"08001:cannot connect"},
                                       {DbErr_DatabaseFailure, u"01000:warning"},
                                       {DbErr_DatabaseFailure, u"(null)"}};

TEST(ErrorChain, CreateCopiesTheTextAndKeepsANullTextNull) {
  const std::u16string text = u"message";
  const ErrorChain node = CreateErrorInfo(DbErr_Unexpected, text.c_str());
  EXPECT_EQ(node->code, static_cast<uint32_t>(DbErr_Unexpected));
  // The addresses must differ: the node owns a copy, not the caller's characters.
  EXPECT_NE(node->text, text.c_str());
  EXPECT_EQ(std::u16string(node->text), text);
  EXPECT_EQ(node->next, nullptr);

  // A null pointer stays null, but an empty view becomes an empty text that is not null.
  EXPECT_EQ(CreateErrorInfo(DbErr_Unexpected, nullptr)->text, nullptr);
  EXPECT_EQ(std::u16string(CreateErrorInfo(DbErr_Unexpected, std::u16string_view())->text), u"");
}

TEST(ErrorChain, CopyIsDeepAndInOrder) {
  const ErrorChain source = ThreeNodes();
  ErrorChain copy = CopyErrorInfoChain(source.get());
  EXPECT_EQ(Nodes(copy.get()), kThreeNodes);
  EXPECT_NE(copy->next->text, source->next->text);
  // The copy is released first and the source read afterwards, so a node or text shared by both
  // would already be gone.
  copy.reset();
  EXPECT_EQ(Nodes(source.get()), kThreeNodes);
  EXPECT_EQ(CopyErrorInfoChain(nullptr), nullptr);
}

TEST(ErrorChain, CopyEitherCompletesOrThrowsWithNothingLeftBehind) {
  // A copy takes five allocations, so five runs fail before one completes.
  const ErrorChain source = ThreeNodes();
  const auto [copy, failedRuns] =
      testing::RunUntilAllocationsSuffice([&] { return CopyErrorInfoChain(source.get()); });
  EXPECT_EQ(Nodes(copy.get()), kThreeNodes);
  EXPECT_EQ(failedRuns, 5u);  // three nodes and two texts
}

TEST(ErrorChain, AssignReplacesTextAndTail) {
  DbErrorInfo node;
  // The node lives on the stack and must be initialised before the first assignment, which
  // replaces whatever text and tail it finds there.
  InitErrorInfo(node);
  AssignErrorInfo(node, DbErr_Unexpected, u"first", nullptr);
  const ErrorChain tail = ThreeNodes();
  AssignErrorInfo(node, DbErr_LogonFailed, u"second", tail.get());
  std::vector<Node> expected = {{DbErr_LogonFailed, u"second"}};
  expected.insert(expected.end(), kThreeNodes.begin(), kThreeNodes.end());
  EXPECT_EQ(Nodes(&node), expected);
  // The tail is copied, so the node and the caller each release a chain of their own.
  EXPECT_NE(node.next, tail.get());

  AssignErrorInfo(node, DbErr_DatabaseFailure, nullptr, nullptr);
  EXPECT_EQ(Nodes(&node), (std::vector<Node>{{DbErr_DatabaseFailure, u"(null)"}}));
  // Releases the text and the nodes behind, but not the node itself, and leaves both pointers
  // null.
  FreeErrorInfoChain(node);
  EXPECT_EQ(node.next, nullptr);
  EXPECT_EQ(node.text, nullptr);
}

TEST(ErrorChain, AssignLeavesTheNodeAsItWasWhenMemoryRunsOut) {
  DbErrorInfo node;
  InitErrorInfo(node);
  AssignErrorInfo(node, DbErr_Unexpected, u"kept", nullptr);
  const ErrorChain tail = ThreeNodes();
  // Allows 0, 1, 2 and more allocations in turn; only an assignment that succeeds leaves the loop.
  for (std::size_t allowed = 0;; ++allowed) {
    try {
      // The limit ends with the try block, also when an exception leaves it, so the expectation
      // below may allocate again.
      const testing::FailingAllocations failing(allowed);
      AssignErrorInfo(node, DbErr_LogonFailed, u"new", tail.get());
      break;
    } catch (const std::bad_alloc&) {
    }
    // Holds only if the new text and the copied tail are complete before the old ones are given
    // up.
    EXPECT_EQ(Nodes(&node), (std::vector<Node>{{DbErr_Unexpected, u"kept"}})) << "after " << allowed;
  }
  // The node itself and the three copied behind it.
  EXPECT_EQ(Nodes(&node).size(), 4u);
  FreeErrorInfoChain(node);
}

TEST(ErrorChain, LastAndAppend) {
  // Appending to an empty chain makes the new node its head. The last node can be sought from any
  // node, including the last one itself.
  ErrorChain chain;
  AppendErrorInfo(chain, CreateErrorInfo(1, u"a"));
  AppendErrorInfo(chain, CreateErrorInfo(2, u"b"));
  EXPECT_EQ(LastErrorInfo(*chain).code, 2u);
  EXPECT_EQ(&LastErrorInfo(*chain->next), chain->next);
}

constexpr Text kText = Text::OsAuthenticationImpersonationFailed;

// A string table of one text, installed as the driver's for the test.
class SetErrorInfoTest : public ::testing::Test {
 protected:
  // The manager is handed over to the driver's code, and TearDown removes it so that no later test
  // finds this table.
  void SetUp() override {
    auto manager = std::make_unique<ResourceStringManager>();
    manager->Initialize(u"strings_tests", nullptr, {{TextId(kText), u"could not impersonate"}});
    InstallResourceStringManager(std::move(manager));
  }
  void TearDown() override { RemoveResourceStringManager(); }
};

TEST_F(SetErrorInfoTest, ReplacesTheChainHeldByTheOutPointer) {
  // release() leaves the former chain to the raw pointer, the form in which SetErrorInfo receives
  // and replaces it.
  DbErrorInfo* out = CreateErrorInfo(DbErr_Unexpected, u"former").release();
  const ErrorChain tail = ThreeNodes();
  EXPECT_EQ(SetErrorInfo(DbErr_LogonFailed, kText, u"en", tail.get(), &out),
            static_cast<DbResult>(DbErr_LogonFailed));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->code, static_cast<uint32_t>(DbErr_LogonFailed));
  ASSERT_NE(out->text, nullptr);
  EXPECT_EQ(std::u16string(out->text), u"could not impersonate");
  std::vector<Node> behind = Nodes(out->next);
  EXPECT_EQ(behind, kThreeNodes);
  EXPECT_NE(out->next, tail.get());
  const ErrorChain released(out);
}

TEST_F(SetErrorInfoTest, AnswersOutOfMemoryWithNoChain) {
  const ErrorChain tail = ThreeNodes();
  for (std::size_t allowed = 0;; ++allowed) {
    // Each round needs a former chain of its own, as the call before has replaced or dropped the
    // last one.
    DbErrorInfo* out = CreateErrorInfo(DbErr_Unexpected, u"former").release();
    DbResult result = DbErr_NoError;
    {
      // The inner block lifts the limit before the expectations, which may allocate themselves.
      testing::FailingAllocations failing(allowed);
      result = SetErrorInfo(DbErr_LogonFailed, kText, u"en", tail.get(), &out);
    }
    if (result == DbErr_OutOfMemory) {
      // Without memory the out pointer is null and does not keep the former chain.
      EXPECT_EQ(out, nullptr);
      continue;
    }
    EXPECT_EQ(result, static_cast<DbResult>(DbErr_LogonFailed));
    EXPECT_EQ(Nodes(out->next), kThreeNodes);
    const ErrorChain released(out);
    // Proves that at least one round ran out of memory before this one succeeded.
    EXPECT_GT(allowed, 0u);
    break;
  }
}

TEST_F(SetErrorInfoTest, WithoutOutPointerOnlyAnswersTheCode) {
  EXPECT_EQ(SetErrorInfo(DbErr_LogonFailed, kText, u"en", nullptr, nullptr),
            static_cast<DbResult>(DbErr_LogonFailed));
}

}  // namespace
}  // namespace ovdb
