// The foreign keys between two tables and the indexes of one table, as host records.
#include <string>
#include <vector>

#include "dbdll/odbc/catalog/foreign_key_info.h"
#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/catalog/index_info.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/result_array.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"

namespace ovdb {
namespace {

struct TableName {
  CatalogOwner qualifiers;
  std::u16string name;
};

// No record, no restriction.
TableName NameOf(const CConnection& connection, const DbTableInfo* table) {
  if (!table) return {};
  return {GetTableQualifiers(&connection, table),
          table->name ? std::u16string(table->name) : std::u16string()};
}

DbChar* DuplicateUnlessEmpty(const std::u16string& text) {
  return text.empty() ? nullptr : DuplicateString(text);
}

// A new array of copies of the texts; null for none.
DbChar** DuplicateTexts(const std::vector<std::u16string>& texts, uint32_t& count) {
  count = 0;
  if (texts.empty()) return nullptr;
  auto** copies = new DbChar* [texts.size()] {};
  try {
    for (const std::u16string& text : texts) {
      copies[count] = DuplicateString(text);
      ++count;
    }
  } catch (...) {
    for (uint32_t i = 0; i < count; ++i) FreeHostArray(copies[i]);
    delete[] copies;
    count = 0;
    throw;
  }
  return copies;
}

void FillForeignKey(DbForeignKeyInfo& record, const ForeignKeyInfo& key) {
  record.primaryKeyName = DuplicateUnlessEmpty(key.primaryKeyName);
  record.foreignKeyName = DuplicateUnlessEmpty(key.foreignKeyName);
  DbKeyColumns& columns = *record.keyColumns;
  columns.primaryTable = DuplicateString(key.primaryQualifiedName);
  columns.foreignTable = DuplicateString(key.foreignQualifiedName);
  // Both arrays have nColumns entries, so the count is set only once both are whole.
  uint32_t primaryCount = 0;
  uint32_t foreignCount = 0;
  columns.foreignColumns = DuplicateTexts(key.foreignColumns, foreignCount);
  try {
    columns.primaryColumns = DuplicateTexts(key.primaryColumns, primaryCount);
  } catch (...) {
    columns.nColumns = foreignCount;
    throw;
  }
  columns.nColumns = foreignCount;
}

void FillIndex(DbIndexInfo& record, const IndexInfo& index) {
  record.name = DuplicateString(index.name);
  record.isUnique = index.unique != 0 ? 1 : 0;
  record.columns = DuplicateTexts(index.columns, record.nColumns);
}

}  // namespace
}  // namespace ovdb

DbResult DbGetForeignKeyInfo(DbServerHandle* server, const DbTableInfo* primary, const DbTableInfo* foreign,
                             uint32_t* count, DbForeignKeyInfo*** keys, DbErrorInfo** errors) {
  if (keys) *keys = nullptr;
  if (count) *count = 0;
  if (!server || (!primary && !foreign) || !count || !keys) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    const ovdb::HostRecordPtr<DbTableInfo> primaryCopy = primary ? ovdb::CopyHostTable(*primary) : nullptr;
    const ovdb::HostRecordPtr<DbTableInfo> foreignCopy = foreign ? ovdb::CopyHostTable(*foreign) : nullptr;
    const ovdb::TableName primaryName = ovdb::NameOf(connection, primaryCopy.get());
    const ovdb::TableName foreignName = ovdb::NameOf(connection, foreignCopy.get());
    const std::vector<ovdb::ForeignKeyInfo> found = connection.FetchForeignKeys(
        primaryName.qualifiers.catalog, primaryName.qualifiers.owner, primaryName.name,
        foreignName.qualifiers.catalog, foreignName.qualifiers.owner, foreignName.name);
    ovdb::ResultArray<DbForeignKeyInfo> records(static_cast<uint32_t>(found.size()));
    for (uint32_t i = 0; i < records.size(); ++i) ovdb::FillForeignKey(records[i], found[i]);
    *count = records.size();
    *keys = records.Release();
    return DbErr_NoError;
  });
}

DbResult DbFreeForeignKeyInfoList(uint32_t count, DbForeignKeyInfo** keys) {
  ovdb::FreeResultArray(keys, count);
  return DbErr_NoError;
}

DbResult DbFetchTableIndexes(DbServerHandle* server, const DbTableInfo* table, uint32_t* count,
                             DbIndexInfo*** indexes, DbErrorInfo** errors) {
  if (!server || !table || !count || !indexes) return DbErr_InvalidArgument;
  *count = 0;
  // A view or a procedure leaves the list untouched.
  DbIndexInfo** const untouched = *indexes;
  *indexes = nullptr;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    const ovdb::HostRecordPtr<DbTableInfo> copy = ovdb::CopyHostTable(*table);
    // Views and procedures have no indexes of their own; the database is not asked.
    if (copy->type == DbTableType_StoredProcedure || copy->type == DbTableType_View) {
      *indexes = untouched;
      return DbErr_NoError;
    }
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    const ovdb::TableName name = ovdb::NameOf(connection, copy.get());
    const std::vector<ovdb::IndexInfo> found =
        connection.FetchIndexes(name.qualifiers.catalog, name.qualifiers.owner, name.name);
    ovdb::ResultArray<DbIndexInfo> records(static_cast<uint32_t>(found.size()));
    for (uint32_t i = 0; i < records.size(); ++i) ovdb::FillIndex(records[i], found[i]);
    *count = records.size();
    *indexes = records.Release();
    return DbErr_NoError;
  });
}

DbResult DbFreeIndexList(uint32_t count, DbIndexInfo** indexes) {
  ovdb::FreeResultArray(indexes, count);
  return DbErr_NoError;
}
