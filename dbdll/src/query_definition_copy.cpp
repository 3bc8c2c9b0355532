#include "dbdll/src/query_definition_copy.h"

#include <algorithm>
#include <cstddef>

#include "ovdb/query_codes.h"

namespace ovdb {
namespace {

// The two kinds of condition node that combine child conditions; every other kind tests one leaf.
bool CombinesChildren(const DbConditionNode& node) {
  return node.kind == DbCondition_And || node.kind == DbCondition_Or;
}

// Whether a definition reaches an array and so the count before it. A count without its array
// counts nothing.
#define OVDB_REACHES_ARRAY(record, array) OVDB_SIZE_REACHES(record, DbQueryDefinition, array)

// Deeper than the query builder writes any tree: it refuses one that goes on, as a tree that leads
// back into itself does, and the copy ends there.
constexpr uint32_t kMaxTreeDepth = 1024;

}  // namespace

QueryDefinitionCopy::QueryDefinitionCopy(const DbQueryDefinition& source) {
  InitDbQueryDefinition(query_);
  // The tables and parameters first, so that the fields, join nodes and values that name them find
  // their copies.
  if (OVDB_REACHES_ARRAY(source, tables)) {
    query_.nTables = source.nTables;
    query_.tables =
        CopyArray(source.tables, source.nTables, [this](const DbTableInfo* table) { return Table(table); });
  }
  if (OVDB_REACHES_ARRAY(source, parameters)) {
    query_.nParameters = source.nParameters;
    query_.parameters = CopyArray(source.parameters, source.nParameters,
                                  [this](const DbParameterInfo* parameter) { return Parameter(parameter); });
    if (OVDB_SIZE_REACHES(source, DbQueryDefinition, parameterValues))
      query_.parameterValues = CopyArray(source.parameterValues, source.nParameters,
                                         [this](const TypedValue* value) { return Value(value); });
  }
  if (OVDB_REACHES_ARRAY(source, requiredFields)) {
    query_.nRequiredFields = source.nRequiredFields;
    query_.requiredFields = CopyArray(source.requiredFields, source.nRequiredFields,
                                      [this](const DbFieldInfo* field) { return Field(field); });
  }
  if (OVDB_SIZE_REACHES(source, DbQueryDefinition, joinTreeRoot))
    query_.joinTreeRoot = JoinNode(source.joinTreeRoot, 0);
  if (OVDB_SIZE_REACHES(source, DbQueryDefinition, conditionTree1))
    query_.conditionTree1 = Condition(source.conditionTree1, 0);
  if (OVDB_SIZE_REACHES(source, DbQueryDefinition, conditionTree2))
    query_.conditionTree2 = Condition(source.conditionTree2, 0);
  if (OVDB_REACHES_ARRAY(source, sortFields)) {
    query_.nSortFields = source.nSortFields;
    query_.sortFields = CopyArray(source.sortFields, source.nSortFields,
                                  [this](const DbSortField* item) { return SortItem(item); });
  }
  if (OVDB_REACHES_ARRAY(source, groupFields)) {
    query_.nGroupFields = source.nGroupFields;
    query_.groupFields = CopyArray(source.groupFields, source.nGroupFields,
                                   [this](const DbGroupField* item) { return GroupItem(item); });
  }
  if (OVDB_SIZE_REACHES(source, DbQueryDefinition, queryFlag)) query_.queryFlag = source.queryFlag;
  if (OVDB_REACHES_ARRAY(source, topNInfos)) {
    query_.nTopNInfos = source.nTopNInfos;
    query_.topNInfos = CopyArray(source.topNInfos, source.nTopNInfos,
                                 [this](const DbTopNInfo* item) { return TopNItem(item); });
  }
  // A parent outside the tree is only ever written to the trace; it stays the host's address.
  for (JoinTreeNode& node : joinNodes_) {
    if (const auto found = joinCopies_.find(node.parent); found != joinCopies_.end())
      node.parent = found->second;
  }
}

// An absent array stays absent; an absent entry stays absent.
template <typename Item, typename Copy>
Item** QueryDefinitionCopy::CopyArray(Item* const* source, uint32_t count, Copy copy) {
  if (!source) return nullptr;
  // An empty array of the host's is still there, as a count of 0 beside it says.
  std::vector<Item*>& array = std::get<std::deque<std::vector<Item*>>>(arrays_).emplace_back(
      std::max<std::size_t>(count, 1), nullptr);
  for (uint32_t i = 0; i < count; ++i) array[i] = copy(source[i]);
  return array.data();
}

DbTableInfo* QueryDefinitionCopy::Table(const DbTableInfo* source) {
  if (!source) return nullptr;
  if (const auto found = tableCopies_.find(source); found != tableCopies_.end()) return found->second;
  DbTableInfo* copy = tables_.emplace_back(CopyHostTable(*source)).get();
  tableCopies_.emplace(source, copy);
  return copy;
}

DbFieldInfo* QueryDefinitionCopy::Field(const DbFieldInfo* source) {
  if (!source) return nullptr;
  HostRecordPtr<DbFieldInfo> copy(new DbFieldInfo{});
  CopyDbFieldInfo(*copy, source);
  copy->table = Table(copy->table);
  return fields_.emplace_back(std::move(copy)).get();
}

DbParameterInfo* QueryDefinitionCopy::Parameter(const DbParameterInfo* source) {
  if (!source) return nullptr;
  if (const auto found = parameterCopies_.find(source); found != parameterCopies_.end()) return found->second;
  HostRecordPtr<DbParameterInfo> copy(new DbParameterInfo{});
  CopyDbParameterInfo(*copy, source);
  DbParameterInfo* made = parameters_.emplace_back(std::move(copy)).get();
  parameterCopies_.emplace(source, made);
  return made;
}

// A value that refers to a field or a parameter refers to the copy's record, as the host's referred to
// the definition's own; every other value is a copy of its own.
TypedValue* QueryDefinitionCopy::Value(const TypedValue* source) {
  if (!source) return nullptr;
  if (source->kind == TypedValueKind_Field || source->kind == TypedValueKind_Parameter) {
    TypedValue& reference = references_.emplace_back();
    InitTypedValue(reference, source->valueType);
    reference.kind = source->kind;
    if (source->kind == TypedValueKind_Field) {
      reference.data = Field(static_cast<const DbFieldInfo*>(source->data));
    } else {
      reference.data = Parameter(static_cast<const DbParameterInfo*>(source->data));
    }
    return &reference;
  }
  return values_.emplace_back(NewTypedValueCopy(source)).get();
}

DbSortField* QueryDefinitionCopy::SortItem(const DbSortField* source) {
  if (!source) return nullptr;
  DbSortField& item = sortItems_.emplace_back();
  item.field = Field(source->field);
  item.Ascending = source->Ascending;
  return &item;
}

DbGroupField* QueryDefinitionCopy::GroupItem(const DbGroupField* source) {
  if (!source) return nullptr;
  DbGroupField& item = groupItems_.emplace_back();
  item.field = Field(source->field);
  return &item;
}

DbTopNInfo* QueryDefinitionCopy::TopNItem(const DbTopNInfo* source) {
  if (!source) return nullptr;
  DbTopNInfo& item = topNItems_.emplace_back();
  item.groupField = Field(source->groupField);
  item.summaryField = Field(source->summaryField);
  item.doTopN = source->doTopN;
  item.numToDo = source->numToDo;
  item.includeTies = source->includeTies;
  item.includeOthers = source->includeOthers;
  return &item;
}

DbConditionNode* QueryDefinitionCopy::Condition(const DbConditionNode* source, uint32_t depth) {
  if (!source || depth > kMaxTreeDepth) return nullptr;
  DbConditionNode& node = conditions_.emplace_back();
  node.kind = source->kind;
  if (CombinesChildren(*source)) {
    node.nChildren = source->nChildren;
    node.children =
        CopyArray(source->children, source->nChildren,
                  [this, depth](const DbConditionNode* child) { return Condition(child, depth + 1); });
  } else if (const DbConditionLeaf* leaf = source->leaf) {
    DbConditionLeaf& copy = leaves_.emplace_back();
    copy.field = Field(leaf->field);
    copy.passThrough = leaf->passThrough;
    copy.value = Value(leaf->value);
    node.leaf = &copy;
  }
  return &node;
}

// A node met a second time, as in a tree that leads back into itself, is the copy made the first time.
JoinTreeNode* QueryDefinitionCopy::JoinNode(const JoinTreeNode* source, uint32_t depth) {
  if (!source || depth > kMaxTreeDepth) return nullptr;
  if (const auto found = joinCopies_.find(source); found != joinCopies_.end()) return found->second;
  JoinTreeNode& node = joinNodes_.emplace_back();
  joinCopies_.emplace(source, &node);
  node.operatorType = source->operatorType;
  node.table = Table(source->table);
  node.joinData = source->joinData;
  node.parent = source->parent;
  node.linkTreeRoot = LinkNode(source->linkTreeRoot, depth + 1);
  node.fromSubJoinTree = JoinNode(source->fromSubJoinTree, depth + 1);
  node.toSubJoinTree = JoinNode(source->toSubJoinTree, depth + 1);
  return &node;
}

LinkTreeNode* QueryDefinitionCopy::LinkNode(const LinkTreeNode* source, uint32_t depth) {
  if (!source || depth > kMaxTreeDepth) return nullptr;
  LinkTreeNode& node = linkNodes_.emplace_back();
  node.operatorType = source->operatorType;
  node.value = Value(source->value);
  node.linkData = source->linkData;
  node.fromSubLinkTree = LinkNode(source->fromSubLinkTree, depth + 1);
  node.toSubLinkTree = LinkNode(source->toSubLinkTree, depth + 1);
  return &node;
}

}  // namespace ovdb
