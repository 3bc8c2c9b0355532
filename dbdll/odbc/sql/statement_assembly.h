// Turning the query builder's answer into the one statement that the host executes: the identifier
// conventions the companion is told, the joining of its clauses with their keywords, and the call
// text with which a stored procedure is run.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "companions/querybuilder/query_builder_interface.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/sql/query_builder_library.h"
#include "ovdb/records.h"

namespace ovdb {

// The record's size with no quoting, no separators and the catalog location unset.
QueryBuilderOptions InitQueryBuilderOptions();

// Why the companion is given the conventions: to write a statement, or to take a qualified name
// apart, where a driver that may put a catalog before a bare table name counts as using catalogs.
enum class QualifiedNameUse { WriteStatement, SplitTableName };

// The connection's quote character, its catalog and owner separators (each taken from the qualifier
// separators by where the catalog stands) and the catalog location, as the companion reads them.
QueryBuilderOptions QueryBuilderOptionsFor(const CConnection& connection, QualifiedNameUse use);

// The type profile the companion is told: the dialect's, or the name of the database family where
// the server's own name (SQL_DBMS_NAME) says more than the driver's file name can.
std::u16string QueryBuilderProfileFor(const CConnection& connection);

// The clauses joined with their keywords: the complete statement alone when there is one, else the
// select list and every clause that is present. With lineBreaks a carriage return and line feed go
// before each part. Nothing when there is neither a complete statement nor a select list.
std::optional<std::u16string> AssembleStatement(const QueryClauses& clauses, bool lineBreaks);

// "{call name(?,NULL,?)}": a marker for each input or input-output parameter, NULL for the others;
// "{call name}" when no parameter takes a value. A null entry counts as a parameter without one; a
// return value or a result column is no argument at all.
std::u16string BuildProcedureCallText(std::span<const DbParameterInfo* const> parameters,
                                      std::u16string_view procedureName);

}  // namespace ovdb
