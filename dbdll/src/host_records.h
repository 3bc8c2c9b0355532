// Initialise, copy and destroy the host's records. A copy reads a field of its source only when the
// source's size covers it; a destroy releases what the record owns, not the record itself.
// Running out of memory throws std::bad_alloc, with nothing half built left behind.
// A copy writes its destination as fresh memory: give it a record that owns nothing.
#pragma once

#include <cstddef>
#include <memory>

#include "ovdb/records.h"

namespace ovdb {

template <typename Field>
inline constexpr std::size_t kFieldWidth = sizeof(Field);

}  // namespace ovdb

// Whether a record that the host handed in, as its size tells, reaches the end of the field. What a
// shorter record lacks counts as absent: the driver neither reads nor writes it.
#define OVDB_SIZE_REACHES(record, Type, field) \
  ((record).size >= offsetof(Type, field) + ::ovdb::kFieldWidth<decltype(Type::field)>)

namespace ovdb {

DbInitInfo& InitDbInitInfo(DbInitInfo& info);
DbInitInfo& CopyDbInitInfo(DbInitInfo& info, const DbInitInfo* source);
void DestroyDbInitInfo(DbInitInfo& info) noexcept;

DbLogonInfo& InitDbLogonInfo(DbLogonInfo& info);
void DestroyDbLogonInfo(DbLogonInfo& info) noexcept;
// The properties of a logon that the host handed in; null when its record is too short to hold them.
const DbPropertyCollection* LogonProperties(const DbLogonInfo& info);

DbLogonOptions& CopyDbLogonOptions(DbLogonOptions& options, const DbLogonOptions* source);
DbTableInfoOptions& CopyDbTableInfoOptions(DbTableInfoOptions& options, const DbTableInfoOptions* source);

DbTableListOptions& InitDbTableListOptions(DbTableListOptions& options);
DbTableListOptions& CopyDbTableListOptions(DbTableListOptions& options, const DbTableListOptions* source);
// The texts at offsets 24 and 32, which DbInitInfo holds at the same places.
void DestroyDbInitInfo(DbTableListOptions& options) noexcept;

DbTableQualifier& InitDbTableQualifier(DbTableQualifier& qualifier);
// The name of a qualifier that the host handed in, and the next one of its path; null where the
// record is too short to hold it.
const DbChar* QualifierName(const DbTableQualifier& qualifier);
const DbTableQualifier* NextQualifier(const DbTableQualifier& qualifier);
void DestroyDbTableQualifier(DbTableQualifier& qualifier) noexcept;
DbKeyColumns& InitDbTableQualifier(DbKeyColumns& columns);
void DestroyDbKeyColumns(DbKeyColumns& columns) noexcept;

DbTableInfo& InitDbTableInfo(DbTableInfo& table);
DbTableInfo& CopyDbTableInfo(DbTableInfo& table, const DbTableInfo* source);
void DestroyDbTableInfo(DbTableInfo& table) noexcept;
// Whether a query on the table keeps 64-bit integers as doubles. The record of an earlier host is
// too short to hold the flag, and does not ask for it.
bool KeepsBigIntAsDouble(const DbTableInfo& table);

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

// The templates below serve every record kind declared above, the items of a query definition,
// DbProperty and DbPropertyCollection.

// Releases what the record owns with the destroy of its kind (nothing for kinds without one).
template <typename Record>
void DestroyHostRecord(Record& record) noexcept;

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

// A record that a copy fills field by field. Should a step throw, what the record already owns is
// released, so the copy's destination is only written once the record is whole.
template <typename Record>
class PendingRecord {
 public:
  PendingRecord() = default;
  explicit PendingRecord(const Record& start) : record_(start) {}
  PendingRecord(const PendingRecord&) = delete;
  PendingRecord& operator=(const PendingRecord&) = delete;
  ~PendingRecord() {
    if (!finished_) DestroyHostRecord(record_);
  }

  Record& operator*() { return record_; }
  Record* operator->() { return &record_; }

  // The whole record, now owned by the caller.
  Record Finish() {
    finished_ = true;
    return record_;
  }

 private:
  Record record_{};
  bool finished_ = false;
};

// A new copy of a table record that the host handed in, of the driver's own size: what the host's
// size does not reach has its default. The exports that read a table work on such a copy.
HostRecordPtr<DbTableInfo> CopyHostTable(const DbTableInfo& source);
// The same for the options of a table list.
HostRecordPtr<DbTableListOptions> CopyHostTableListOptions(const DbTableListOptions& source);

}  // namespace ovdb
