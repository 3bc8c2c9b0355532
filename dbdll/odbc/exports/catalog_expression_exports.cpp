// The host value type of a formula expression, as the server types it in a one-column SELECT.
#include <optional>
#include <string>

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

}  // namespace
}  // namespace ovdb

DbResult DbParseExpressionOnServer(DbServerHandle* server, DbFieldInfo* field, uint32_t nTables,
                                   const DbTableInfo* const* tables, DbErrorInfo** errors) {
  if (!server || !field || !field->expression || !*field->expression || (nTables > 0 && !tables))
    return DbErr_InvalidArgument;
  field->type = DbValueType_Unset;
  field->nBytesInField = 0;
  field->stringKind = 0;
  field->precision = 0;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    ovdb::AvailableConnection available = ovdb::GetAvailableConnection(*server);
    if (available.result != DbErr_NoError) return ovdb::AnswerWithoutConnection(available, errors);
    ovdb::CConnection& connection = *available.connection;
    if (!connection.magicWand) return DbErr_Unexpected;

    std::u16string text = u"SELECT " + std::u16string(field->expression);
    if (nTables > 0) {
      const std::optional<std::u16string> from = ovdb::FromList(connection, nTables, tables);
      if (!from) return DbErr_InvalidArgument;
      text.append(u" FROM ").append(*from);
    } else if (const std::u16string table = ovdb::ConstantTable(connection); !table.empty()) {
      text.append(u" FROM ").append(table);
    }

    ovdb::CRowset rowset(connection);
    if (nTables > 0) rowset.keepBigIntAsDouble = ovdb::KeepsBigIntAsDouble(*tables[0]);
    rowset.ExecDirect(text);
    if (rowset.DescribeColumns() != 1) return DbErr_Unexpected;
    const ovdb::CColumn& column = rowset.ColumnAt(0);
    const uint32_t type = connection.magicWand->GetHostFieldType(column);
    // The formula editor takes a long text as a string.
    field->type = type == DbValueType_Memo ? static_cast<uint32_t>(DbValueType_String) : type;
    field->nBytesInField = server->Convertor().GetBindBufferSize(column.sqlType, column.columnSize);
    field->stringKind = server->Convertor().GetStringKind(column.sqlType);
    return DbErr_NoError;
  });
}
