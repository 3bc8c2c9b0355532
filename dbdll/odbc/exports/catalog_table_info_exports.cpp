// One catalog object described by the name the host gives for it: its name, qualifiers, type and
// remarks in a table record of its own.
#include <optional>

#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"

DbResult DbFetchTableInfoEx(DbServerHandle* server, const DbChar* name, const DbTableInfoOptions* options,
                            DbTableInfo** table, DbErrorInfo** errors) {
  if (!server || !name || !table) return DbErr_InvalidArgument;
  *table = nullptr;
  return ovdb::Guarded(DbErr_TableInfoFailed, *server, errors, [&]() -> DbResult {
    DbTableInfoOptions settings;
    ovdb::CopyDbTableInfoOptions(settings, options);
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    std::optional<ovdb::DBObject> object = connection.DescribeObject(name, settings.lookupFlag != 0);
    if (!object) return DbErr_TableInfoFailed;

    ovdb::HostRecordPtr<DbTableInfo> record = ovdb::NewHostRecord<DbTableInfo>();
    // A driver that may put a catalog before a bare table name leaves the record without
    // qualifiers: its name alone finds the table.
    if (connection.tableNameMayHaveCatalog == 0) {
      ovdb::SetTableQualifiers(object->catalog, object->owner,
                               ovdb::CountQualifiers(object->catalog, object->owner), *record);
    }
    server->FillTableInfo(*object, *record, true);
    record->isTable =
        record->type == DbTableType_StoredProcedure || record->type == DbTableType_Other ? 0 : 1;
    *table = record.release();
    return DbErr_NoError;
  });
}

DbResult DbFetchTableInfo(DbServerHandle* server, const DbChar* name, DbTableInfo** table,
                          DbErrorInfo** errors) {
  return DbFetchTableInfoEx(server, name, nullptr, table, errors);
}

DbResult DbFreeTableInfo(DbTableInfo* table) {
  ovdb::HostRecordDeleter<DbTableInfo>{}(table);
  return DbErr_NoError;
}
