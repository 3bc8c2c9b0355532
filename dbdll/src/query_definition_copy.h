// A query definition that the host handed in, copied at the driver's own sizes so that the trace,
// the query builder and the procedure call read nothing beyond what the host wrote. Each table, field
// and parameter record is read only as far as its size reaches; what a shorter one lacks has its
// default. The copy keeps the definition's shape: every field and join node names the copy of its
// table, a value that refers to one of the definition's parameters refers to that parameter's copy,
// and a join node's parent is the copy of its parent. A tree is copied as deep as the query builder
// reads one and a little further, so that one that leads back into itself still ends.
#pragma once

#include <deque>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "dbdll/src/host_records.h"
#include "dbdll/src/typed_value.h"
#include "ovdb/records.h"

namespace ovdb {

class QueryDefinitionCopy {
 public:
  // Throws std::bad_alloc.
  explicit QueryDefinitionCopy(const DbQueryDefinition& source);
  QueryDefinitionCopy(const QueryDefinitionCopy&) = delete;
  QueryDefinitionCopy& operator=(const QueryDefinitionCopy&) = delete;

  // Valid as long as the copy lives. The pass-through byte arrays of the join and link nodes, whose
  // length only the host knows, are the host's own.
  const DbQueryDefinition& Definition() const { return query_; }

 private:
  template <typename Item, typename Copy>
  Item** CopyArray(Item* const* source, uint32_t count, Copy copy);

  DbTableInfo* Table(const DbTableInfo* source);
  DbFieldInfo* Field(const DbFieldInfo* source);
  DbParameterInfo* Parameter(const DbParameterInfo* source);
  TypedValue* Value(const TypedValue* source);
  DbSortField* SortItem(const DbSortField* source);
  DbGroupField* GroupItem(const DbGroupField* source);
  DbTopNInfo* TopNItem(const DbTopNInfo* source);
  DbConditionNode* Condition(const DbConditionNode* source, uint32_t depth);
  JoinTreeNode* JoinNode(const JoinTreeNode* source, uint32_t depth);
  LinkTreeNode* LinkNode(const LinkTreeNode* source, uint32_t depth);

  DbQueryDefinition query_{};

  // The records with texts of their own, released with their kind's destroy.
  std::vector<HostRecordPtr<DbTableInfo>> tables_;
  std::vector<HostRecordPtr<DbFieldInfo>> fields_;
  std::vector<HostRecordPtr<DbParameterInfo>> parameters_;
  std::vector<TypedValuePtr> values_;
  // Records that own nothing here: they point into the copy, and the copy releases what they name.
  std::deque<TypedValue> references_;
  std::deque<DbSortField> sortItems_;
  std::deque<DbGroupField> groupItems_;
  std::deque<DbTopNInfo> topNItems_;
  std::deque<DbConditionNode> conditions_;
  std::deque<DbConditionLeaf> leaves_;
  std::deque<JoinTreeNode> joinNodes_;
  std::deque<LinkTreeNode> linkNodes_;
  std::tuple<std::deque<std::vector<DbTableInfo*>>, std::deque<std::vector<DbFieldInfo*>>,
             std::deque<std::vector<DbParameterInfo*>>, std::deque<std::vector<TypedValue*>>,
             std::deque<std::vector<DbSortField*>>, std::deque<std::vector<DbGroupField*>>,
             std::deque<std::vector<DbTopNInfo*>>, std::deque<std::vector<DbConditionNode*>>>
      arrays_;

  // Where the host's records went, so that a record named twice is one record in the copy.
  std::unordered_map<const DbTableInfo*, DbTableInfo*> tableCopies_;
  std::unordered_map<const DbParameterInfo*, DbParameterInfo*> parameterCopies_;
  std::unordered_map<const JoinTreeNode*, JoinTreeNode*> joinCopies_;
};

}  // namespace ovdb
