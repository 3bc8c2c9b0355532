// What a stored procedure's call needs from the catalog: the call text with a marker for each value
// the host gives, the catalog's descriptions of the parameters that take those values, and the query
// definition from which the query builder writes a call with values in it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/api/column.h"
#include "dbdll/odbc/connection/connection.h"
#include "ovdb/records.h"

namespace ovdb {

class CRowset;

struct ProcedureInputs {
  // "{call name(?,...)}", a marker for each input and input-output parameter of the host's.
  std::u16string callText;
  // The catalog's input and input-output parameters, in their order, one for each marker.
  std::vector<CColumn> columns;
};

// The procedure's name as the catalog knows it: a host name of the form "Proc(name)" stands for name.
std::u16string ProcedureNameOf(const DbTableInfo& procedure);

// The procedure's qualified name as it goes into a call. Where the driver has no quote character and a
// part is no plain identifier it throws Text::NameCannotBeQuoted, which the exports answer with their
// failure code.
std::u16string WritableProcedureName(const CConnection& connection, const DbTableInfo& procedure);

// Nothing for a missing connection or record. Throws the catalog's diagnostics.
std::optional<ProcedureInputs> FetchProcedureInputParameters(
    CConnection* connection, const DbTableInfo* procedure,
    std::span<const DbParameterInfo* const> parameters);

// How the host lays out the values of a call's parameters: one for each parameter, or one for each
// parameter that takes a value.
enum class ValueLayout { Parallel, Packed };

// Binds the host's value of each input and input-output parameter to the next marker of the call,
// as long as the catalog described a parameter for that marker. Values may be null.
void BindProcedureInputs(CRowset& rowset, const ProcedureInputs& inputs,
                         std::span<const DbParameterInfo* const> parameters, const TypedValue* const* values,
                         ValueLayout layout);

// Fills the query definition with the one procedure and its parameters. A parameter that takes a
// value (input, input-output) gets a copy of the next of the packed values; without values every
// parameter gets its type's default. Answers DbErr_Unexpected for no definition, DbErr_OutOfMemory
// with what was built left in the definition for its destroy.
DbResult BuildProcedureQueryDefinition(DbQueryDefinition* query, const DbTableInfo& procedure,
                                       std::span<const DbParameterInfo* const> parameters,
                                       const TypedValue* const* values) noexcept;

// A value that any procedure accepts for a parameter of that type: zero, 1 January 1900 or one
// blank. Throws std::bad_alloc.
void SetDefaultParameterValue(const DbParameterInfo& parameter, TypedValue& value);

}  // namespace ovdb
