#include "src/join_tree_dump.h"

#include <cstdint>
#include <string_view>

#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

using Lines = std::vector<std::u16string>;

// Each level takes four columns; the branch of the deepest one ends in "+-", the levels above it
// carry on their "|".
std::u16string Indentation(uint32_t depth) {
  std::u16string indentation;
  for (uint32_t level = 1; level <= depth; ++level) {
    indentation += level < depth ? u"  | " : u"  +-";
  }
  return indentation;
}

std::u16string Address(const void* node) {
  return TQLib201::SWCharStringConv::ToString(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node)), 16);
}

std::u16string NodeHeading(uint32_t depth, std::u16string_view label, const void* node,
                           uint32_t operatorType) {
  return Indentation(depth) + std::u16string(label) + u" 0x" + Address(node) + u": operatorType=" +
         TQLib201::SWCharStringConv::ToString(static_cast<uint64_t>(operatorType));
}

// The tree's shape and operators only: a link's value is not written.
void DescribeLinkTree(Lines& lines, const LinkTreeNode* node, uint32_t depth, std::u16string_view label) {
  if (!node) return;
  lines.push_back(NodeHeading(depth, label, node, node->operatorType));
  DescribeLinkTree(lines, node->fromSubLinkTree, depth + 1, u"fromSubLinkTree");
  DescribeLinkTree(lines, node->toSubLinkTree, depth + 1, u"toSubLinkTree");
}

// The second sub-join is labelled "toSubLinkTree" on purpose: that is the name the trace gives it.
void DescribeJoinNode(Lines& lines, const JoinTreeNode* node, uint32_t depth, std::u16string_view label) {
  if (!node) return;
  std::u16string line =
      NodeHeading(depth, label, node, node->operatorType) + u",parent=0x" + Address(node->parent);
  if (node->table) line += u",table=" + std::u16string(TQLib201::View(node->table->fullyQualifiedName));
  lines.push_back(std::move(line));
  DescribeLinkTree(lines, node->linkTreeRoot, depth + 1, u"LinkTreeRoot");
  DescribeJoinNode(lines, node->fromSubJoinTree, depth + 1, u"fromSubJoinTree");
  DescribeJoinNode(lines, node->toSubJoinTree, depth + 1, u"toSubLinkTree");
}

}  // namespace

std::vector<std::u16string> DescribeJoinTree(const JoinTreeNode* root) {
  Lines lines;
  DescribeJoinNode(lines, root, 0, u"JoinTreeRoot");
  return lines;
}

void TraceJoinTree(const JoinTreeNode* root, TraceLevel level) {
  for (const std::u16string& line : DescribeJoinTree(root)) Trace(level, line);
}

}  // namespace ovdb
