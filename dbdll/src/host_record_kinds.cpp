#include "dbdll/src/host_records.h"

#include "dbdll/src/properties.h"

// The owner templates of host_records.h for every record kind: each kind's destroy and defaults.

namespace ovdb {
namespace {

void Destroy(DbInitInfo& record) noexcept {
  DestroyDbInitInfo(record);
}
void Destroy(DbLogonInfo& record) noexcept {
  DestroyDbLogonInfo(record);
}
void Destroy(DbLogonOptions&) noexcept {}
void Destroy(DbTableInfoOptions&) noexcept {}
void Destroy(DbTableListOptions& record) noexcept {
  DestroyDbInitInfo(record);
}
void Destroy(DbTableQualifier& record) noexcept {
  DestroyDbTableQualifier(record);
}
void Destroy(DbKeyColumns& record) noexcept {
  DestroyDbKeyColumns(record);
}
void Destroy(DbTableInfo& record) noexcept {
  DestroyDbTableInfo(record);
}
void Destroy(DbFieldInfo& record) noexcept {
  DestroyDbFieldInfo(record);
}
void Destroy(DbParameterInfo& record) noexcept {
  DestroyDbParameterInfo(record);
}
void Destroy(DbIndexInfo& record) noexcept {
  DestroyDbIndexInfo(record);
}
void Destroy(DbForeignKeyInfo& record) noexcept {
  DestroyDbForeignKeyInfo(record);
}
void Destroy(DbQueryOptions& record) noexcept {
  DestroyDbQueryOptions(record);
}
void Destroy(DbQuerySubOptions& record) noexcept {
  DestroyDbQuerySubOptions(record);
}
void Destroy(DbQueryDefinition& record) noexcept {
  DestroyDbQueryDefinition(record);
}
void Destroy(DbSortField& record) noexcept {
  DestroyFieldItem(record);
}
void Destroy(DbGroupField& record) noexcept {
  DestroyFieldItem(record);
}
void Destroy(DbTopNInfo& record) noexcept {
  DestroyTopNInfo(record);
}
void Destroy(DbConditionNode& record) noexcept {
  DestroyConditionNode(record);
}
void Destroy(DbConditionLeaf& record) noexcept {
  DestroyConditionLeaf(record);
}
void Destroy(JoinTreeNode& record) noexcept {
  FreeJoinTreeNode(record);
}
void Destroy(LinkTreeNode& record) noexcept {
  FreeLinkTreeNode(record);
}
void Destroy(DbProperty& record) noexcept {
  DestroyDbProperty(record);
}
void Destroy(DbPropertyCollection& record) noexcept {
  ClearPropertyList(record);
}

void Initialise(DbInitInfo& record) {
  InitDbInitInfo(record);
}
void Initialise(DbLogonInfo& record) {
  InitDbLogonInfo(record);
}
void Initialise(DbLogonOptions& record) {
  CopyDbLogonOptions(record, nullptr);
}
void Initialise(DbTableInfoOptions& record) {
  CopyDbTableInfoOptions(record, nullptr);
}
void Initialise(DbTableListOptions& record) {
  InitDbTableListOptions(record);
}
void Initialise(DbTableQualifier& record) {
  InitDbTableQualifier(record);
}
void Initialise(DbKeyColumns& record) {
  InitDbTableQualifier(record);
}
void Initialise(DbTableInfo& record) {
  InitDbTableInfo(record);
}
void Initialise(DbFieldInfo& record) {
  InitDbFieldInfo(record);
}
void Initialise(DbParameterInfo& record) {
  InitDbParameterInfo(record);
}
void Initialise(DbIndexInfo& record) {
  InitDbIndexInfo(record);
}
void Initialise(DbForeignKeyInfo& record) {
  InitDbForeignKeyInfo(record);
}
void Initialise(DbQueryOptions& record) {
  InitDbQueryOptions(record);
}
void Initialise(DbQueryDefinition& record) {
  InitDbQueryDefinition(record);
}
void Initialise(DbProperty& record) {
  InitDbProperty(record);
}
void Initialise(DbPropertyCollection& record) {
  record = {sizeof(DbPropertyCollection), 0, nullptr};
}
// The items of a query definition and DbQuerySubOptions start all zero.
template <typename Record>
void Initialise(Record&) {}

}  // namespace

template <typename Record>
void DestroyHostRecord(Record& record) noexcept {
  Destroy(record);
}

template <typename Record>
void HostRecordDeleter<Record>::operator()(Record* record) const noexcept {
  if (!record) return;
  Destroy(*record);
  delete record;
}

template <typename Record>
HostRecordPtr<Record> NewHostRecord() {
  HostRecordPtr<Record> record(new Record{});
  Initialise(*record);
  return record;
}

// A type cannot stand in parentheses here.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define OVDB_HOST_RECORD_KIND(Record)                        \
  template void DestroyHostRecord<Record>(Record&) noexcept; \
  template struct HostRecordDeleter<Record>;                 \
  template HostRecordPtr<Record> NewHostRecord<Record>();
// NOLINTEND(bugprone-macro-parentheses)

OVDB_HOST_RECORD_KIND(DbInitInfo)
OVDB_HOST_RECORD_KIND(DbLogonInfo)
OVDB_HOST_RECORD_KIND(DbLogonOptions)
OVDB_HOST_RECORD_KIND(DbTableInfoOptions)
OVDB_HOST_RECORD_KIND(DbTableListOptions)
OVDB_HOST_RECORD_KIND(DbTableQualifier)
OVDB_HOST_RECORD_KIND(DbKeyColumns)
OVDB_HOST_RECORD_KIND(DbTableInfo)
OVDB_HOST_RECORD_KIND(DbFieldInfo)
OVDB_HOST_RECORD_KIND(DbParameterInfo)
OVDB_HOST_RECORD_KIND(DbIndexInfo)
OVDB_HOST_RECORD_KIND(DbForeignKeyInfo)
OVDB_HOST_RECORD_KIND(DbQueryOptions)
OVDB_HOST_RECORD_KIND(DbQuerySubOptions)
OVDB_HOST_RECORD_KIND(DbQueryDefinition)
OVDB_HOST_RECORD_KIND(DbSortField)
OVDB_HOST_RECORD_KIND(DbGroupField)
OVDB_HOST_RECORD_KIND(DbTopNInfo)
OVDB_HOST_RECORD_KIND(DbConditionNode)
OVDB_HOST_RECORD_KIND(DbConditionLeaf)
OVDB_HOST_RECORD_KIND(JoinTreeNode)
OVDB_HOST_RECORD_KIND(LinkTreeNode)
OVDB_HOST_RECORD_KIND(DbProperty)
OVDB_HOST_RECORD_KIND(DbPropertyCollection)

#undef OVDB_HOST_RECORD_KIND

}  // namespace ovdb
