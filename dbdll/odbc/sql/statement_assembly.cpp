#include "dbdll/odbc/sql/statement_assembly.h"

#include <array>
#include <utility>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "src/text_utils.h"

namespace ovdb {
namespace {

DbChar FirstCharacter(std::u16string_view text) {
  return text.empty() ? DbChar{0} : text.front();
}

// The keyword written before each clause. Hosts compare statements as text, so the blanks after the
// keywords stay as they always were.
constexpr std::u16string_view kSelectKeyword = u" SELECT ";
using ClauseMember = std::u16string QueryClauses::*;
constexpr std::array<std::pair<ClauseMember, std::u16string_view>, 6> kClauseKeywords{{
    {&QueryClauses::fromClause, u" FROM   "},
    {&QueryClauses::whereClause, u" WHERE  "},
    {&QueryClauses::groupByClause, u" GROUP BY "},
    {&QueryClauses::havingClause, u" HAVING   "},
    {&QueryClauses::orderByClause, u" ORDER BY "},
    {&QueryClauses::trailingClause, u" "},
}};

constexpr std::u16string_view kLineBreak = u"\r\n";

// Servers whose literals depend on a setting of the session (a backslash is an escape unless
// NO_BACKSLASH_ESCAPES is on) and that any driver may speak to: the companion knows them by their
// name, which their SQL_DBMS_NAME begins with.
constexpr std::array<std::u16string_view, 2> kServersNamedToTheCompanion{u"MySQL", u"MariaDB"};

}  // namespace

QueryBuilderOptions InitQueryBuilderOptions() {
  QueryBuilderOptions options{};
  options.size = sizeof(QueryBuilderOptions);
  options.catalogLocation = QueryBuilderCatalog_Unset;
  return options;
}

QueryBuilderOptions QueryBuilderOptionsFor(const CConnection& connection, QualifiedNameUse use) {
  QueryBuilderOptions options = InitQueryBuilderOptions();
  options.openingQuote = FirstCharacter(connection.identifierQuoteChar);
  options.closingQuote = options.openingQuote;

  // The qualifier separators stand in the order of the name: after the catalog and then after the
  // owner when the catalog leads, after the owner and then before the catalog when it trails (a
  // colon before a remote database's name). One character serves both places.
  const std::u16string_view separators = connection.qualifierSeparators;
  const DbChar first = FirstCharacter(separators);
  const DbChar second = separators.size() > 1 ? separators[1] : first;
  const bool catalogLeads = connection.catalogLocation == SQL_CL_START;
  options.catalogSeparator = catalogLeads ? first : second;
  options.ownerSeparator = catalogLeads ? second : first;

  const bool catalogsUsed = connection.catalogsSupported != 0 || (use == QualifiedNameUse::SplitTableName &&
                                                                  connection.tableNameMayHaveCatalog != 0);
  if (!catalogsUsed)
    options.catalogLocation = QueryBuilderCatalog_None;
  else
    options.catalogLocation = catalogLeads ? QueryBuilderCatalog_AtStart : QueryBuilderCatalog_AtEnd;
  return options;
}

std::u16string QueryBuilderProfileFor(const CConnection& connection) {
  for (const std::u16string_view server : kServersNamedToTheCompanion) {
    if (StartsWith(connection.dbmsName, server, Case::Insensitive)) return std::u16string(server);
  }
  return connection.magicWand ? connection.magicWand->GetTypeProfileName() : std::u16string();
}

std::optional<std::u16string> AssembleStatement(const QueryClauses& clauses, bool lineBreaks) {
  const std::u16string_view lineBreak = lineBreaks ? kLineBreak : std::u16string_view();
  std::u16string statement;
  if (!clauses.completeStatement.empty()) {
    statement.append(lineBreak).append(clauses.completeStatement);
    return statement;
  }
  if (clauses.selectList.empty()) return std::nullopt;
  statement.append(lineBreak).append(kSelectKeyword).append(clauses.selectList);
  for (const auto& [clause, keyword] : kClauseKeywords) {
    const std::u16string& text = clauses.*clause;
    if (!text.empty()) statement.append(lineBreak).append(keyword).append(text);
  }
  return statement;
}

std::u16string BuildProcedureCallText(std::span<const DbParameterInfo* const> parameters,
                                      std::u16string_view procedureName) {
  std::u16string arguments;
  bool anyMarker = false;
  for (const DbParameterInfo* parameter : parameters) {
    // A return value and the result's columns are described with the parameters but are no
    // arguments of the call.
    if (parameter && (parameter->direction == DbParameterDirection_ReturnValue ||
                      parameter->direction == DbParameterDirection_ResultColumn))
      continue;
    const bool takesValue = parameter && (parameter->direction == DbParameterDirection_Input ||
                                          parameter->direction == DbParameterDirection_InputOutput);
    arguments.append(takesValue ? u"?," : u"NULL,");
    anyMarker = anyMarker || takesValue;
  }
  std::u16string text = u"{call ";
  text.append(procedureName);
  // A procedure that takes no value is called without an argument list, its outputs left out too.
  if (anyMarker) {
    arguments.pop_back();
    text.append(u"(").append(arguments).append(u")");
  }
  text.append(u"}");
  return text;
}

}  // namespace ovdb
