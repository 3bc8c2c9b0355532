#include "dbdll/src/host_records.h"

#include <iterator>

#include "dbdll/src/record_release.h"
#include "src/host_memory.h"

// The query options and the query definition with its items and trees. A copy compares its
// source's size with where the fields end in the shorter records of earlier hosts.

namespace ovdb {

DbQueryOptions& InitDbQueryOptions(DbQueryOptions& options) {
  options = DbQueryOptions{};
  options.size = sizeof(DbQueryOptions);
  return options;
}

DbQueryOptions& CopyDbQueryOptions(DbQueryOptions& options, const DbQueryOptions* source) {
  PendingRecord<DbQueryOptions> copy;
  InitDbQueryOptions(*copy);
  if (source) {
    if (OVDB_SIZE_REACHES(*source, DbQueryOptions, maxRows)) copy->maxRows = source->maxRows;
    if (OVDB_SIZE_REACHES(*source, DbQueryOptions, asynchronous)) copy->asynchronous = source->asynchronous;
    if (OVDB_SIZE_REACHES(*source, DbQueryOptions, optionFlag1)) copy->optionFlag1 = source->optionFlag1;
    if (OVDB_SIZE_REACHES(*source, DbQueryOptions, optionFlag2)) copy->optionFlag2 = source->optionFlag2;
    if (source->size >= 16) copy->optionFlag3 = source->optionFlag3;
    // The query builder expects sub-options from every host that knows of them, even empty ones.
    if (source->size >= 24) {
      copy->subOptions = NewHostRecord<DbQuerySubOptions>().release();
      CopyDbQuerySubOptions(*copy->subOptions, source->subOptions);
    }
    if (source->size >= 26) copy->optionFlag4 = source->optionFlag4;
    if (source->size >= 28) copy->keepBigIntAsDouble = source->keepBigIntAsDouble;
    if (source->size >= 30) copy->optionFlag5 = source->optionFlag5;
  }
  options = copy.Finish();
  return options;
}

void DestroyDbQueryOptions(DbQueryOptions& options) noexcept {
  DeleteRecord(options.subOptions);
}

DbQuerySubOptions& CopyDbQuerySubOptions(DbQuerySubOptions& options, const DbQuerySubOptions* source) {
  PendingRecord<DbQuerySubOptions> copy;
  if (source) {
    for (std::size_t i = 0; i < std::size(copy->groups); ++i) {
      DbQuerySubOption& group = copy->groups[i];
      group.flag = source->groups[i].flag;
      group.text1 = DuplicateString(source->groups[i].text1);
      group.text2 = DuplicateString(source->groups[i].text2);
    }
  }
  options = copy.Finish();
  return options;
}

void DestroyDbQuerySubOptions(DbQuerySubOptions& options) noexcept {
  for (DbQuerySubOption& group : options.groups) {
    ReleaseText(group.text1);
    ReleaseText(group.text2);
  }
}

DbQueryDefinition& InitDbQueryDefinition(DbQueryDefinition& query) {
  query = DbQueryDefinition{};
  query.size = sizeof(DbQueryDefinition);
  return query;
}

void DestroyDbQueryDefinition(DbQueryDefinition& query) noexcept {
  DeleteRecords(query.tables, query.nTables);
  DeleteRecord(query.joinTreeRoot);
  DeleteRecords(query.requiredFields, query.nRequiredFields);
  DeleteRecord(query.conditionTree1);
  DeleteRecord(query.conditionTree2);
  DeleteRecords(query.sortFields, query.nSortFields);
  DeleteRecords(query.groupFields, query.nGroupFields);
  DeleteRecords(query.parameters, query.nParameters);
  DeleteRecords(query.parameterValues, query.nParameters);
  DeleteRecords(query.topNInfos, query.nTopNInfos);
}

namespace {

// The two kinds of condition node that combine child conditions; every other kind tests one leaf.
constexpr int32_t FirstCombiningKind = 1;
constexpr int32_t LastCombiningKind = 2;

bool CombinesChildren(const DbConditionNode& node) {
  return node.kind >= FirstCombiningKind && node.kind <= LastCombiningKind;
}

}  // namespace

void DestroyConditionNode(DbConditionNode& node) noexcept {
  if (CombinesChildren(node)) {
    DeleteRecords(node.children, node.nChildren);
  } else {
    DeleteRecord(node.leaf);
  }
}

void DestroyConditionLeaf(DbConditionLeaf& leaf) noexcept {
  DeleteRecord(leaf.field);
  DeleteRecord(leaf.value);
}

void DestroyFieldItem(DbSortField& item) noexcept {
  DeleteRecord(item.field);
}

void DestroyFieldItem(DbGroupField& item) noexcept {
  DeleteRecord(item.field);
}

void DestroyTopNInfo(DbTopNInfo& item) noexcept {
  DeleteRecord(item.groupField);
  DeleteRecord(item.summaryField);
}

void FreeJoinTreeNode(JoinTreeNode& node) noexcept {
  DeleteRecord(node.fromSubJoinTree);
  DeleteRecord(node.toSubJoinTree);
  DeleteRecord(node.linkTreeRoot);
  ReleaseBytes(node.joinData);
}

void FreeLinkTreeNode(LinkTreeNode& node) noexcept {
  DeleteRecord(node.fromSubLinkTree);
  DeleteRecord(node.toSubLinkTree);
  DeleteRecord(node.value);
  ReleaseBytes(node.linkData);
}

}  // namespace ovdb
