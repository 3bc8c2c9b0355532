/*
 * Turns a stored procedure and the host's parameter records into what a call needs, along two
 * separate paths. For a direct call, FetchProcedureInputParameters writes the call text and
 * collects the catalog's columns, and BindProcedureInputs then pairs those columns with the host's
 * values marker by marker, so both need the same parameter list. For the query builder,
 * BuildProcedureQueryDefinition copies the procedure, its parameters and their values into a
 * definition. Binding and copying both ask TakesValue which parameters use up a value.
 */
#include "dbdll/odbc/catalog/procedure_call.h"

#include <memory>
#include <new>
#include <utility>

#include "companions/querybuilder/name_rules.h"
#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "dbdll/odbc/sql/statement_assembly.h"
#include "dbdll/src/dates.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/typed_value.h"
#include "platform/decimal.h"

namespace ovdb {
namespace {

// A null record takes no value, so a list with gaps does not shift the values of the parameters
// after it.
bool TakesValue(const DbParameterInfo* parameter) {
  return parameter && (parameter->direction == DbParameterDirection_Input ||
                       parameter->direction == DbParameterDirection_InputOutput);
}

// A part that is not a plain identifier could end the call early or change it, so it is quoted;
// where the driver has no quote character, it is refused.
std::u16string CallablePart(const CConnection& connection, std::u16string_view part) {
  // An empty part, such as a missing catalog, stays empty instead of becoming a pair of quotes.
  if (part.empty() || qb::IsPlainIdentifier(part)) return std::u16string(part);
  return connection.QuoteIdentifier(part, true);
}

// Quotes the parts one by one before they are joined; quoting the joined name would turn its
// separators into part of a single identifier.
std::u16string CallableProcedureName(const CConnection& connection, const CatalogOwner& qualifiers,
                                     std::u16string_view name) {
  return connection.BuildQualifiedName(CallablePart(connection, qualifiers.catalog),
                                       CallablePart(connection, qualifiers.owner),
                                       CallablePart(connection, name), false);
}

// Takes the content by value so that a temporary, such as the result of MakeDateTime, has an
// address to hand on.
template <typename Value>
void SetScalar(TypedValue& value, uint32_t type, Value content) {
  SetTypedValue(value, type, &content, true);
}

// A new record holding a copy of the source; the copy writes into a record that owns nothing yet.
template <typename Record>
Record* CopiedRecord(const Record& source, Record& (*copy)(Record&, const Record*)) {
  // The smart pointer keeps the new record until the copy is done, so a copy that throws does not
  // leak it.
  auto record = std::make_unique<Record>();
  copy(*record, &source);
  return record.release();
}

// Overwrites the definition's table and parameter pointers without releasing them, so the
// definition must not own any yet.
void FillProcedureQueryDefinition(DbQueryDefinition& query, const DbTableInfo& procedure,
                                  std::span<const DbParameterInfo* const> parameters,
                                  const TypedValue* const* values) {
  // The slot starts as null, so the count of 1 already fits the array if copying the procedure
  // throws.
  query.tables = new DbTableInfo* [1] {};
  query.nTables = 1;
  query.tables[0] = CopiedRecord(procedure, CopyDbTableInfo);

  const auto count = static_cast<uint32_t>(parameters.size());
  query.parameters = new DbParameterInfo* [count] {};
  query.nParameters = count;
  query.parameterValues = new TypedValue* [count] {};
  // Counts the packed values separately from the parameters. For input, output, input-output and
  // two values, parameters 0 and 2 get values 0 and 1, and parameter 1 gets an unset value.
  std::size_t nextValue = 0;
  for (uint32_t i = 0; i < count; ++i) {
    // A null parameter gets an empty record, so the slot is filled and the arrays keep the host's
    // positions.
    query.parameters[i] = parameters[i] ? CopiedRecord(*parameters[i], CopyDbParameterInfo)
                                        : NewHostRecord<DbParameterInfo>().release();
    if (values) {
      query.parameterValues[i] = TakesValue(parameters[i]) ? NewTypedValueCopy(values[nextValue++]).release()
                                                           : NewTypedValue(DbValueType_Unset).release();
    } else {
      query.parameterValues[i] = NewTypedValue(DbValueType_Unset).release();
      SetDefaultParameterValue(*query.parameters[i], *query.parameterValues[i]);
    }
  }
}

}  // namespace

std::u16string ProcedureNameOf(const DbTableInfo& procedure) {
  // A null name is read as an empty one.
  return std::u16string(qb::ProcedureNameOf(procedure.name ? procedure.name : u""));
}

std::u16string WritableProcedureName(const CConnection& connection, const DbTableInfo& procedure) {
  const CatalogOwner qualifiers = GetTableQualifiers(&connection, &procedure);
  return CallableProcedureName(connection, qualifiers, ProcedureNameOf(procedure));
}

std::optional<ProcedureInputs> FetchProcedureInputParameters(
    CConnection* connection, const DbTableInfo* procedure,
    std::span<const DbParameterInfo* const> parameters) {
  if (!connection || !procedure) return std::nullopt;
  const CatalogOwner qualifiers = GetTableQualifiers(connection, procedure);
  const std::u16string name = ProcedureNameOf(*procedure);

  ProcedureInputs inputs;
  // The call text carries the quoted name, while the catalog below is asked with the bare parts:
  // quotes belong to the SQL syntax and not to the stored name.
  inputs.callText = BuildProcedureCallText(parameters, CallableProcedureName(*connection, qualifiers, name));
  CRowset described(*connection);
  const int16_t count = described.DescribeProcedureParameters(qualifiers.catalog, qualifiers.owner, name);
  // With a count of zero or less the columns stay empty, and the call text is still returned.
  for (int16_t index = 0; index < count; ++index) {
    const CColumn* column = described.GetColumn(index);
    // Other kinds of column are skipped because they have no marker; keeping one would shift every
    // later value to the wrong marker. Kept columns are copied, as the rowset ends with this
    // function.
    if (column && (column->columnKind == SQL_PARAM_INPUT || column->columnKind == SQL_PARAM_INPUT_OUTPUT))
      inputs.columns.push_back(*column);
  }
  return inputs;
}

void BindProcedureInputs(CRowset& rowset, const ProcedureInputs& inputs,
                         std::span<const DbParameterInfo* const> parameters, const TypedValue* const* values,
                         ValueLayout layout) {
  // Counts the markers bound so far. For input, output, input the markers are 0 and 1; a parallel
  // layout reads values 0 and 2 for them, a packed one values 0 and 1.
  std::size_t marker = 0;
  for (std::size_t i = 0; i < parameters.size() && marker < inputs.columns.size(); ++i) {
    if (!TakesValue(parameters[i])) continue;
    const std::size_t valueIndex = layout == ValueLayout::Parallel ? i : marker;
    // Without values each marker is still bound, with a null value.
    const TypedValue* value = values ? values[valueIndex] : nullptr;
    rowset.BindParameter(static_cast<uint16_t>(marker), inputs.columns[marker], value);
    ++marker;
  }
}

DbResult BuildProcedureQueryDefinition(DbQueryDefinition* query, const DbTableInfo& procedure,
                                       std::span<const DbParameterInfo* const> parameters,
                                       const TypedValue* const* values) noexcept {
  if (!query) return DbErr_Unexpected;
  // The function is noexcept, so an exception that left it would end the process; each one becomes
  // a result code here.
  try {
    FillProcedureQueryDefinition(*query, procedure, parameters, values);
    return DbErr_NoError;
  } catch (const std::bad_alloc&) {
    return DbErr_OutOfMemory;
  } catch (...) {
    return DbErr_Unexpected;
  }
}

// The value's type follows the parameter's data type, and the content handed over must have the
// layout of that type.
void SetDefaultParameterValue(const DbParameterInfo& parameter, TypedValue& value) {
  const uint32_t type = parameter.dataType;
  switch (type) {
    case DbValueType_Date:
    case DbValueType_Time:
    case DbValueType_DateTime:
      SetScalar(value, type, MakeDateTime(1900, 1, 1, 0, 0, 0, 0));
      return;
    case DbValueType_String:
      SetTypedValue(value, type, const_cast<char16_t*>(u" "), true);
      return;
    case DbValueType_Decimal:
      SetScalar(value, type, platform::DecimalFromDouble(0.0).value_or(DbDecimal{}));
      return;
    case DbValueType_Blob:
    case DbValueType_Interface:
    case DbValueType_Unset:
      // No zero stands for a handle; the call passes NULL for it.
      SetTypedValue(value, type, nullptr, false);
      return;
    default:
      // Zero for every number and boolean; eight bytes cover the widest of them.
      SetScalar(value, type, uint64_t{0});
      return;
  }
}

}  // namespace ovdb
