// The fields of a table, view or stored procedure, and the parameters of a stored procedure.
#include <memory>
#include <span>
#include <vector>

#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/catalog/procedure_call.h"
#include "dbdll/odbc/exports/field_info.h"
#include "dbdll/odbc/exports/guarded.h"
#include "dbdll/odbc/exports/result_array.h"
#include "dbdll/odbc/exports/server_handle.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/src/host_records.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"
#include "src/settings.h"

namespace ovdb {
namespace {

const OVConvertor kConvertor;

using Parameters = std::span<const DbParameterInfo* const>;

// The host's parameter records, copied at the driver's own size so that the call reads none of them
// past its end; a missing record stays missing.
class ParameterCopies {
 public:
  ParameterCopies(const DbParameterInfo* const* parameters, uint32_t count) {
    copies_.reserve(count);
    pointers_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      HostRecordPtr<DbParameterInfo>& copy = copies_.emplace_back();
      if (parameters[i]) {
        copy.reset(new DbParameterInfo{});
        CopyDbParameterInfo(*copy, parameters[i]);
      }
      pointers_.push_back(copy.get());
    }
  }
  Parameters View() const { return Parameters(pointers_.data(), pointers_.size()); }

 private:
  std::vector<HostRecordPtr<DbParameterInfo>> copies_;
  std::vector<const DbParameterInfo*> pointers_;
};

// Releases at the end of the call what the driver built for itself through its own exports.
struct ParameterList {
  ParameterList() = default;
  ParameterList(const ParameterList&) = delete;
  ParameterList& operator=(const ParameterList&) = delete;
  ~ParameterList() { FreeResultArray(items, count); }
  uint32_t count = 0;
  DbParameterInfo** items = nullptr;
};

struct QueryDefinition {
  QueryDefinition() { InitDbQueryDefinition(query); }
  QueryDefinition(const QueryDefinition&) = delete;
  QueryDefinition& operator=(const QueryDefinition&) = delete;
  ~QueryDefinition() { DestroyDbQueryDefinition(query); }
  DbQueryDefinition query{};
};

struct DefaultQueryOptions {
  DefaultQueryOptions() { InitDbQueryOptions(options); }
  DefaultQueryOptions(const DefaultQueryOptions&) = delete;
  DefaultQueryOptions& operator=(const DefaultQueryOptions&) = delete;
  ~DefaultQueryOptions() { DestroyDbQueryOptions(options); }
  DbQueryOptions options{};
};

struct StringFreer {
  void operator()(DbChar* text) const noexcept { DbFreeString(text); }
};

ProcedureSchemaMode SchemaMode(CMagicWand& dialect) {
  if (SettingIsYes(setting::FetchProcedureSchemaOnlyAfterExecution,
                   Text::DefaultFetchProcedureSchemaOnlyAfterExecution))
    return ProcedureSchemaMode::ExecuteThenDescribe;
  return dialect.GetProcedureSchemaMode();
}

// The columns of the result that the prepared statement will give, where the driver can tell before
// it runs; 0 where it cannot.
int16_t PreparedColumnCount(CRowset& rowset) {
  SQLSMALLINT count = 0;
  if (!Succeeded(rowset.api->NumResultCols(rowset.statement, &count))) throw rowset.MakeStatementError();
  return count > 0 ? rowset.DescribeColumns() : int16_t{0};
}

// A procedure that only changes data has no result: that throws, as for a rowset of the host's.
int16_t ExecuteAndDescribe(CRowset& rowset) {
  rowset.Execute();
  rowset.SetCursorOpen(true);
  return rowset.DescribeColumns();
}

int16_t DescribeProcedureResult(CRowset& rowset, ProcedureSchemaMode mode) {
  if (mode == ProcedureSchemaMode::ExecuteThenDescribe) return ExecuteAndDescribe(rowset);
  int16_t count = 0;
  try {
    count = PreparedColumnCount(rowset);
  } catch (const CErrorList&) {
    // A driver that cannot describe a call before it runs tells its columns once it has run.
    count = 0;
  }
  return count > 0 ? count : ExecuteAndDescribe(rowset);
}

// Prepares the procedure's call with the host's values, or with default ones when the host gave no
// parameters: a marked call bound from the catalog's descriptions where the dialect wants that,
// else the call that the query builder writes.
DbResult PrepareProcedureCall(DbServerHandle& server, CRowset& rowset, const DbTableInfo& procedure,
                              Parameters parameters, const TypedValue* const* values, DbErrorInfo** errors) {
  if (rowset.dialect->NeedsProcedureParameterLookup()) {
    const std::optional<ProcedureInputs> inputs =
        FetchProcedureInputParameters(rowset.connection, &procedure, parameters);
    if (!inputs) return DbErr_Unexpected;
    rowset.Prepare(inputs->callText);
    BindProcedureInputs(rowset, *inputs, parameters, values, ValueLayout::Packed);
    return DbErr_NoError;
  }

  ParameterList fetched;
  if (parameters.empty()) {
    const DbResult result =
        DbFetchTableParameters(&server, &procedure, &fetched.count, &fetched.items, errors);
    if (result != DbErr_NoError) return result;
    parameters = Parameters(fetched.items, fetched.count);
    values = nullptr;
  }
  // The query builder refuses a name it cannot write with 13, which this export does not answer: the
  // driver's own refusal comes first, as for a table's name.
  if (rowset.connection) WritableProcedureName(*rowset.connection, procedure);
  QueryDefinition definition;
  const DbResult built = BuildProcedureQueryDefinition(&definition.query, procedure, parameters, values);
  if (built != DbErr_NoError) return built;
  DefaultQueryOptions options;
  DbChar* written = nullptr;
  const DbResult result = DbBuildCommand(&server, &definition.query, &options.options, 0, &written, errors);
  const std::unique_ptr<DbChar, StringFreer> text(written);
  // Whatever else the query builder cannot write for the call comes from the host's records, which
  // this export refuses as such, with the builder's reason.
  if (result == DbErr_NotSupported) {
    if (errors && *errors) (*errors)->code = DbErr_InvalidArgument;
    return DbErr_InvalidArgument;
  }
  if (result != DbErr_NoError) return result;
  if (!text) return DbErr_Unexpected;
  rowset.Prepare(text.get());
  return DbErr_NoError;
}

void FillParameterInfo(DbParameterInfo& record, const CColumn& column, CMagicWand& dialect) {
  record.name = DuplicateString(column.name);
  record.remarks = DuplicateString(column.remarks);
  record.dataType = dialect.GetHostFieldType(column);
  record.stringKind = kConvertor.GetStringKind(column.sqlType);
  record.nBytesInField = kConvertor.GetBindBufferSize(column.sqlType, column.columnSize);
  record.precision = kConvertor.GetDecimalDigits(column.sqlType, column.precision);
  record.isNullable = column.nullable == SQL_NULLABLE ? 1 : 0;
  record.direction = kConvertor.GetParameterDirection(column.columnKind);
}

// A record of the form "Proc()" names no procedure: no call can be written for it, and the
// catalog would take its empty name for every procedure.
DbResult RefuseNamelessProcedure(const DbServerHandle& server, DbErrorInfo** errors) {
  return SetErrorInfo(DbErr_InvalidArgument, Text::NoProcedureName, server.GetLocale(), nullptr, errors);
}

bool NamesNoProcedure(const DbTableInfo& table) {
  return table.type == DbTableType_StoredProcedure && ProcedureNameOf(table).empty();
}

DbResult FetchFields(DbServerHandle& server, const DbTableInfo& table, Parameters parameters,
                     const TypedValue* const* values, uint32_t& count, DbFieldInfo**& fields,
                     DbErrorInfo** errors) {
  if (NamesNoProcedure(table)) return RefuseNamelessProcedure(server, errors);
  AvailableConnection available = GetAvailableConnection(server);
  if (available.result != DbErr_NoError) return AnswerWithoutConnection(available, errors);
  if (!available.connection) return DbErr_Unexpected;
  CRowset rowset(*available.connection);
  rowset.keepBigIntAsDouble = KeepsBigIntAsDouble(table);
  if (!rowset.dialect) return DbErr_Unexpected;

  const ProcedureSchemaMode mode = SchemaMode(*rowset.dialect);
  int16_t described = 0;
  if (table.type != DbTableType_StoredProcedure || mode == ProcedureSchemaMode::Catalog) {
    const CatalogOwner qualifiers = GetTableQualifiers(available.connection, &table);
    const std::u16string name =
        table.type == DbTableType_StoredProcedure ? ProcedureNameOf(table) : std::u16string(table.name);
    described = rowset.DescribeTableColumns(qualifiers.catalog, qualifiers.owner, name);
  } else {
    const DbResult prepared = PrepareProcedureCall(server, rowset, table, parameters, values, errors);
    if (prepared != DbErr_NoError) return prepared;
    described = DescribeProcedureResult(rowset, mode);
  }
  if (described <= 0) return DbErr_FieldNotFound;

  ResultArray<DbFieldInfo> records(static_cast<uint32_t>(described));
  for (int16_t index = 0; index < described; ++index)
    FillFieldInfo(records[static_cast<uint32_t>(index)], rowset.ColumnAt(index), *rowset.dialect, kConvertor);
  count = records.size();
  fields = records.Release();
  return DbErr_NoError;
}

DbResult FetchParameters(DbServerHandle& server, const DbTableInfo& procedure, uint32_t& count,
                         DbParameterInfo**& parameters, DbErrorInfo** errors) {
  if (NamesNoProcedure(procedure)) return RefuseNamelessProcedure(server, errors);
  AvailableConnection available = GetAvailableConnection(server);
  if (available.result != DbErr_NoError) return AnswerWithoutConnection(available, errors);
  if (!available.connection || !available.connection->magicWand) return DbErr_Unexpected;
  CRowset rowset(*available.connection);
  const CatalogOwner qualifiers = GetTableQualifiers(available.connection, &procedure);
  const int16_t described =
      rowset.DescribeProcedureParameters(qualifiers.catalog, qualifiers.owner, ProcedureNameOf(procedure));

  ResultArray<DbParameterInfo> records(static_cast<uint32_t>(described > 0 ? described : 0));
  for (uint32_t index = 0; index < records.size(); ++index)
    FillParameterInfo(records[index], rowset.ColumnAt(static_cast<int16_t>(index)), *rowset.dialect);
  count = records.size();
  parameters = records.Release();
  return DbErr_NoError;
}

}  // namespace
}  // namespace ovdb

DbResult DbFetchTableFields(DbServerHandle* server, const DbTableInfo* table, uint32_t nParameters,
                            const DbParameterInfo* const* parameters, const TypedValue* const* values,
                            uint32_t* count, DbFieldInfo*** fields, DbErrorInfo** errors) {
  if (fields) *fields = nullptr;
  if (!server || !table || !count || !fields) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    if (nParameters > 0 && !parameters)
      return ovdb::SetErrorInfo(DbErr_InvalidArgument, ovdb::Text::ProcedureParametersMissing,
                                server->GetLocale(), nullptr, errors);
    const ovdb::HostRecordPtr<DbTableInfo> copy = ovdb::CopyHostTable(*table);
    if (!copy->name) return DbErr_InvalidArgument;
    const ovdb::ParameterCopies parameterCopies(parameters, nParameters);
    return ovdb::FetchFields(*server, *copy, parameterCopies.View(), values, *count, *fields, errors);
  });
}

DbResult DbFetchTableParameters(DbServerHandle* server, const DbTableInfo* table, uint32_t* count,
                                DbParameterInfo*** parameters, DbErrorInfo** errors) {
  if (parameters) *parameters = nullptr;
  if (!server || !table || !count || !parameters) return DbErr_InvalidArgument;
  return ovdb::Guarded(DbErr_DatabaseFailure, *server, errors, [&]() -> DbResult {
    const ovdb::HostRecordPtr<DbTableInfo> copy = ovdb::CopyHostTable(*table);
    if (!copy->name) return DbErr_InvalidArgument;
    // Only a stored procedure has parameters; the count is left as the host gave it.
    if (copy->type != DbTableType_StoredProcedure) return DbErr_NoError;
    return ovdb::FetchParameters(*server, *copy, *count, *parameters, errors);
  });
}

DbResult DbFreeParametersList(uint32_t count, DbParameterInfo** parameters) {
  ovdb::FreeResultArray(parameters, count);
  return DbErr_NoError;
}
