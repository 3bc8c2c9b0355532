// Initialise, copy and destroy the host's records. A copy reads a field of its source only when the
// source's size covers it; a destroy releases what the record owns, not the record itself.
// Running out of memory throws std::bad_alloc, with nothing half built left behind.
#pragma once

#include <memory>

#include "ovdb/records.h"

namespace ovdb {

DbInitInfo& InitDbInitInfo(DbInitInfo& info);
DbInitInfo& CopyDbInitInfo(DbInitInfo& info, const DbInitInfo* source);
void DestroyDbInitInfo(DbInitInfo& info) noexcept;

DbLogonInfo& InitDbLogonInfo(DbLogonInfo& info);
void DestroyDbLogonInfo(DbLogonInfo& info) noexcept;

DbLogonOptions& CopyDbLogonOptions(DbLogonOptions& options, const DbLogonOptions* source);
DbTableInfoOptions& CopyDbTableInfoOptions(DbTableInfoOptions& options, const DbTableInfoOptions* source);

DbTableListOptions& InitDbTableListOptions(DbTableListOptions& options);
// The texts at offsets 24 and 32, which DbInitInfo holds at the same places.
void DestroyDbInitInfo(DbTableListOptions& options) noexcept;

DbTableQualifier& InitDbTableQualifier(DbTableQualifier& qualifier);
void DestroyDbTableQualifier(DbTableQualifier& qualifier) noexcept;
DbKeyColumns& InitDbTableQualifier(DbKeyColumns& columns);
void DestroyDbKeyColumns(DbKeyColumns& columns) noexcept;

DbTableInfo& InitDbTableInfo(DbTableInfo& table);
DbTableInfo& CopyDbTableInfo(DbTableInfo& table, const DbTableInfo* source);
void DestroyDbTableInfo(DbTableInfo& table) noexcept;

DbFieldInfo& InitDbFieldInfo(DbFieldInfo& field);
DbFieldInfo& CopyDbFieldInfo(DbFieldInfo& field, const DbFieldInfo* source);
void DestroyDbFieldInfo(DbFieldInfo& field) noexcept;

DbParameterInfo& InitDbParameterInfo(DbParameterInfo& parameter);
DbParameterInfo& CopyDbParameterInfo(DbParameterInfo& parameter, const DbParameterInfo* source);
void DestroyDbParameterInfo(DbParameterInfo& parameter) noexcept;

DbIndexInfo& InitDbIndexInfo(DbIndexInfo& index);
void DestroyDbIndexInfo(DbIndexInfo& index) noexcept;

DbForeignKeyInfo& InitDbForeignKeyInfo(DbForeignKeyInfo& key);
void DestroyDbForeignKeyInfo(DbForeignKeyInfo& key) noexcept;

DbQueryOptions& InitDbQueryOptions(DbQueryOptions& options);
DbQueryOptions& CopyDbQueryOptions(DbQueryOptions& options, const DbQueryOptions* source);
void DestroyDbQueryOptions(DbQueryOptions& options) noexcept;

DbQuerySubOptions& CopyDbQuerySubOptions(DbQuerySubOptions& options, const DbQuerySubOptions* source);
void DestroyDbQuerySubOptions(DbQuerySubOptions& options) noexcept;

DbQueryDefinition& InitDbQueryDefinition(DbQueryDefinition& query);
void DestroyDbQueryDefinition(DbQueryDefinition& query) noexcept;

void DestroyConditionNode(DbConditionNode& node) noexcept;
void DestroyConditionLeaf(DbConditionLeaf& leaf) noexcept;
void DestroyFieldItem(DbSortField& item) noexcept;
void DestroyFieldItem(DbGroupField& item) noexcept;
void DestroyTopNInfo(DbTopNInfo& item) noexcept;
void FreeJoinTreeNode(JoinTreeNode& node) noexcept;
void FreeLinkTreeNode(LinkTreeNode& node) noexcept;

// Owns a record made with new: destroys and deletes it.
template <typename Record>
struct HostRecordDeleter {
  void operator()(Record* record) const noexcept;
};
template <typename Record>
using HostRecordPtr = std::unique_ptr<Record, HostRecordDeleter<Record>>;

// A new record holding its defaults.
template <typename Record>
HostRecordPtr<Record> NewHostRecord();

}  // namespace ovdb
