// The host's catalog tree: qualifiers level by level, then the tables, views and stored procedures
// under a qualifier path, from the lists that the connection keeps for the request.
#include <string>
#include <vector>

#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/result_array.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"

void DbServerHandle::FillTableInfo(const ovdb::DBObject& entry, DbTableInfo& table, bool qualifiedName,
                                   const ovdb::CConnection* qualifiedBy) const {
  table.name = ovdb::DuplicateString(entry.name);
  table.remarks = ovdb::DuplicateString(entry.remarks);
  table.type = convertor_.GetTableTypeCode(entry.type);
  if (!qualifiedName) return;
  const ovdb::CConnection* primary = PrimaryConnection();
  if (!primary || primary == qualifiedBy) {
    table.fullyQualifiedName = ovdb::DuplicateString(entry.qualifiedName);
    return;
  }
  table.fullyQualifiedName = ovdb::DuplicateString(primary->QualifiedNameOf(entry, false));
}

namespace ovdb {
namespace {

std::u16string TextOrEmpty(const DbChar* text) {
  return text ? std::u16string(text) : std::u16string();
}

// The connection's lists answer a request equal to the one that filled them; any other request, and
// one after a failed fetch, asks the driver again.
void FetchCatalogLists(CConnection& connection, const DbTableListOptions& request) {
  TableListRequest wanted(request);
  if (connection.catalogListsFetched != 0 && connection.listedRequest == wanted) return;
  connection.listedRequest.reset();
  connection.FetchTableList(u"", TextOrEmpty(request.firstPattern), TextOrEmpty(request.secondPattern),
                            request);
  connection.listedRequest = std::move(wanted);
  connection.catalogListsFetched = 1;
}

// The names of the level below the node, and the level they are.
struct QualifierLevelNames {
  std::vector<std::u16string> names;
  uint16_t level = QualifierLevel_None;
};

QualifierLevelNames NamesBelow(CConnection& connection, const DbTableQualifier* node, uint16_t level) {
  if (!node) {
    std::vector<std::u16string> catalogs = connection.GetCatalogNames();
    if (!catalogs.empty()) return {std::move(catalogs), QualifierLevel_Catalogs};
  } else if (level != QualifierLevel_Catalogs) {
    return {};
  }
  std::vector<std::u16string> owners =
      connection.GetOwnerNames(node ? TextOrEmpty(QualifierName(*node)) : u"");
  const uint16_t below = owners.empty() ? QualifierLevel_None : QualifierLevel_Owners;
  return {std::move(owners), below};
}

// The qualifiers every record carries: those of the path, or without a path each object's own, as
// many as the first object has.
uint32_t QualifierCountWithoutPath(const CConnection& connection, const std::vector<const DBObject*>& tables,
                                   const std::vector<const DBObject*>& procedures) {
  if (connection.catalogsSupported == 0 && connection.ownersSupported == 0) return 0;
  const DBObject& first = tables.empty() ? *procedures.front() : *tables.front();
  if (!first.catalog.empty()) return 2;
  return first.owner.empty() ? 0 : 1;
}

}  // namespace
}  // namespace ovdb

DbResult DbFetchTableQualifiers(DbServerHandle* server, const DbTableListOptions* request,
                                const DbTableQualifier* node, DbTableQualifier*** qualifiers, uint32_t* count,
                                DbErrorInfo** errors) {
  if (!server || !request || !qualifiers || !count) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    ovdb::FetchCatalogLists(connection, *ovdb::CopyHostTableListOptions(*request));

    ovdb::QualifierLevelNames level = ovdb::NamesBelow(connection, node, server->qualifierLevel);
    server->qualifierLevel = level.level;
    // An empty level leaves the array as the host set it.
    *count = 0;
    if (level.names.empty()) return DbErr_NoError;
    ovdb::ResultArray<DbTableQualifier> records(static_cast<uint32_t>(level.names.size()));
    for (uint32_t i = 0; i < records.size(); ++i) records[i].name = ovdb::DuplicateString(level.names[i]);
    *count = records.size();
    *qualifiers = records.Release();
    return DbErr_NoError;
  });
}

DbResult DbFreeTableQualifiers(uint32_t count, DbTableQualifier** qualifiers) {
  ovdb::FreeResultArray(qualifiers, count);
  return DbErr_NoError;
}

DbResult DbFetchTableList(DbServerHandle* server, const DbTableListOptions* request,
                          const DbTableQualifier* path, int16_t flag, DbTableInfo*** tables, uint32_t* count,
                          DbErrorInfo** errors) {
  if (!server || !request || !tables || !count) return DbErr_InvalidArgument;
  // The host lists objects under a path only once the tree has no level left to expand; until then
  // the list is empty, so that a host never reads a count or an array left from before.
  if (server->qualifierLevel != ovdb::QualifierLevel_None && (path || flag != 0)) {
    *tables = nullptr;
    *count = 0;
    return DbErr_NoError;
  }
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    ovdb::FetchCatalogLists(connection, *ovdb::CopyHostTableListOptions(*request));

    const ovdb::CatalogOwner qualifiers =
        path ? ovdb::QualifierListToCatalogOwner(path, connection) : ovdb::CatalogOwner();
    std::vector<const ovdb::DBObject*> objects = connection.GetTables(qualifiers.catalog, qualifiers.owner);
    const auto tableCount = static_cast<uint32_t>(objects.size());
    const std::vector<const ovdb::DBObject*> procedures =
        connection.GetProcedures(qualifiers.catalog, qualifiers.owner);
    if (objects.empty() && procedures.empty()) {
      *tables = nullptr;
      *count = 0;
      return DbErr_NoError;
    }

    const uint32_t qualifierCount = path ? ovdb::CountQualifiers(qualifiers.catalog, qualifiers.owner)
                                         : ovdb::QualifierCountWithoutPath(connection, objects, procedures);
    objects.insert(objects.end(), procedures.begin(), procedures.end());
    ovdb::ResultArray<DbTableInfo> records(static_cast<uint32_t>(objects.size()));
    for (uint32_t i = 0; i < records.size(); ++i) {
      const ovdb::DBObject& object = *objects[i];
      DbTableInfo& record = records[i];
      record.isTable = i < tableCount ? 1 : 0;
      // Under a path every record carries the path's qualifiers, without one its object's own.
      if (path)
        ovdb::SetTableQualifiers(qualifiers.catalog, qualifiers.owner, qualifierCount, record);
      else
        ovdb::SetTableQualifiers(object.catalog, object.owner, qualifierCount, record);
      server->FillTableInfo(object, record, true, &connection);
    }
    *count = records.size();
    *tables = records.Release();
    return DbErr_NoError;
  });
}

DbResult DbFreeTableList(uint32_t* count, DbTableInfo** tables) {
  if (!tables) return DbErr_NoError;
  // Without its count the array cannot be released whole.
  if (!count) return DbErr_InvalidArgument;
  ovdb::FreeResultArray(tables, *count);
  return DbErr_NoError;
}
