// The host value type of a formula expression, as the server types it in a one-column SELECT.
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"
#include "src/settings.h"

namespace ovdb {
namespace {

// Each table with its alias, quoted so that no name of the host's changes the statement. Nothing
// when a table record is missing.
std::optional<std::u16string> FromList(const CConnection& connection, uint32_t count,
                                       const DbTableInfo* const* tables) {
  std::u16string list;
  for (uint32_t i = 0; i < count; ++i) {
    const DbTableInfo* table = tables[i];
    if (!table || !table->name) return std::nullopt;
    const CatalogOwner qualifiers = GetTableQualifiers(&connection, table);
    if (i > 0) list += u", ";
    list += connection.BuildQualifiedName(qualifiers.catalog, qualifiers.owner, table->name, true);
    if (table->alias && *table->alias) list.append(u" ").append(connection.QuoteAlias(table->alias));
  }
  return list;
}

// A constant expression is selected from the table that the database wants for it, if any.
std::u16string ConstantTable(CConnection& connection) {
  std::u16string table =
      connection.magicWand ? connection.magicWand->GetConstantTableName() : std::u16string();
  if (table.empty()) table = ReadStringSetting(setting::DummyTableForConstExpression);
  return table;
}

// Copies of the host's table records at the driver's own size; a missing record stays missing.
std::vector<HostRecordPtr<DbTableInfo>> CopyTables(uint32_t count, const DbTableInfo* const* tables) {
  std::vector<HostRecordPtr<DbTableInfo>> copies(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (tables[i]) copies[i] = CopyHostTable(*tables[i]);
  }
  return copies;
}

std::vector<const DbTableInfo*> Pointers(const std::vector<HostRecordPtr<DbTableInfo>>& tables) {
  std::vector<const DbTableInfo*> pointers;
  pointers.reserve(tables.size());
  for (const HostRecordPtr<DbTableInfo>& table : tables) pointers.push_back(table.get());
  return pointers;
}

// The answer goes into the host's field only as far as its size reaches.
void WriteAnswer(DbFieldInfo& field, const DbFieldInfo& answer) {
  if (OVDB_SIZE_REACHES(field, DbFieldInfo, type)) field.type = answer.type;
  if (OVDB_SIZE_REACHES(field, DbFieldInfo, nBytesInField)) field.nBytesInField = answer.nBytesInField;
  if (OVDB_SIZE_REACHES(field, DbFieldInfo, stringKind)) field.stringKind = answer.stringKind;
  if (OVDB_SIZE_REACHES(field, DbFieldInfo, precision)) field.precision = answer.precision;
}

}  // namespace
}  // namespace ovdb

DbResult DbParseExpressionOnServer(DbServerHandle* server, DbFieldInfo* field, uint32_t nTables,
                                   const DbTableInfo* const* tables, DbErrorInfo** errors) {
  if (!server || !field || (nTables > 0 && !tables)) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    // The expression and the tables are read at the driver's own sizes: a field too short to hold an
    // expression has none.
    ovdb::HostRecordPtr<DbFieldInfo> expression = ovdb::NewHostRecord<DbFieldInfo>();
    ovdb::CopyDbFieldInfo(*expression, field);
    if (!expression->expression || !*expression->expression) return DbErr_InvalidArgument;
    DbFieldInfo answer{};
    ovdb::InitDbFieldInfo(answer);
    ovdb::WriteAnswer(*field, answer);
    const std::vector<ovdb::HostRecordPtr<DbTableInfo>> copies = ovdb::CopyTables(nTables, tables);
    const std::vector<const DbTableInfo*> tableCopies = ovdb::Pointers(copies);

    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    if (!connection.magicWand) return DbErr_Unexpected;

    std::u16string text = u"SELECT " + std::u16string(expression->expression);
    if (nTables > 0) {
      const std::optional<std::u16string> from = ovdb::FromList(connection, nTables, tableCopies.data());
      if (!from) return DbErr_InvalidArgument;
      text.append(u" FROM ").append(*from);
    } else if (const std::u16string table = ovdb::ConstantTable(connection); !table.empty()) {
      text.append(u" FROM ").append(table);
    }

    ovdb::CRowset rowset(connection);
    if (nTables > 0) rowset.keepBigIntAsDouble = ovdb::KeepsBigIntAsDouble(*tableCopies[0]);
    rowset.ExecDirect(text);
    if (rowset.DescribeColumns() != 1) return DbErr_Unexpected;
    const ovdb::CColumn& column = rowset.ColumnAt(0);
    const uint32_t type = connection.magicWand->GetHostFieldType(column);
    // The formula editor takes a long text as a string.
    answer.type = type == DbValueType_Memo ? static_cast<uint32_t>(DbValueType_String) : type;
    answer.nBytesInField = server->Convertor().GetBindBufferSize(column.sqlType, column.columnSize);
    answer.stringKind = server->Convertor().GetStringKind(column.sqlType);
    answer.precision = 0;
    ovdb::WriteAnswer(*field, answer);
    return DbErr_NoError;
  });
}
