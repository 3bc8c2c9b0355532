// One table or stored procedure found by the name the host gives for it: the catalog is asked for
// the name as given, then in other spellings, and of the rows it answers the one whose catalog and
// owner match best is taken.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/catalog/catalog_names.h"
#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/catalog/table_lists.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "src/string_ids.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The split reads each quoted part as the name it quotes; reading it a second time would take the
// quotes off a name that holds them.
TableNameParts SplitWithoutQuotes(const CConnection& connection, std::u16string_view name) {
  TableNameParts parts;
  SplitQualifiedTableName(connection, name, parts);
  return parts;
}

bool IsQueryBuilderMissing(const CErrorList& list) {
  return list.errors.size() == 1 && !list.errors.front().fromDriver &&
         list.errors.front().code == static_cast<int32_t>(TextId(Text::QueryBuilderNotLoaded));
}

char16_t FoldedLetter(char16_t unit, bool upper) {
  if (upper && unit >= u'a' && unit <= u'z') return static_cast<char16_t>(unit - u'a' + u'A');
  if (!upper && unit >= u'A' && unit <= u'Z') return static_cast<char16_t>(unit - u'A' + u'a');
  return unit;
}

TableNameParts Folded(const TableNameParts& parts, bool upper) {
  TableNameParts folded = parts;
  for (std::u16string* part : {&folded.catalog, &folded.owner, &folded.name}) {
    for (char16_t& unit : *part) unit = FoldedLetter(unit, upper);
  }
  return folded;
}

bool SameParts(const TableNameParts& a, const TableNameParts& b) {
  return a.catalog == b.catalog && a.owner == b.owner && a.name == b.name;
}

// How the second pass asks for a name in another case: as given, then as a database that folds
// unquoted names keeps it. PostgreSQL's driver matches names case-sensitively and keeps them in
// lower case, Oracle's in upper case.
std::vector<TableNameParts> Spellings(const TableNameParts& sought) {
  std::vector<TableNameParts> spellings = {sought};
  for (const bool upper : {false, true}) {
    TableNameParts folded = Folded(sought, upper);
    const bool known = std::any_of(spellings.begin(), spellings.end(), [&](const TableNameParts& spelling) {
      return SameParts(spelling, folded);
    });
    if (!known) spellings.push_back(std::move(folded));
  }
  return spellings;
}

// A catalog or an owner that the host named decides which rows are the object; one that the driver
// does not report for the row does not count against it.
bool QualifierAllows(std::u16string_view listed, std::u16string_view sought, Case comparison) {
  return sought.empty() || listed.empty() || SameName(listed, sought, comparison);
}

// The arguments of SQLTables or SQLProcedures for the parts. The owner and the name are search
// patterns to both, the catalog to SQLTables alone; a pattern is written literally, or blind to case
// for a driver that matches patterns with case.
enum class PatternForm { Literal, CaseBlind };

struct PatternRules {
  std::u16string escape;
  std::size_t longestName = 0;
};

PatternRules PatternRulesFor(const CConnection& connection, CConnection::ObjectKind kind) {
  return {SearchPatternEscape(connection),
          LongestName(connection, kind == CConnection::ObjectKind::Table ? SQL_MAX_TABLE_NAME_LEN
                                                                         : SQL_MAX_PROCEDURE_NAME_LEN)};
}

TableNameParts CatalogArguments(const TableNameParts& parts, CConnection::ObjectKind kind,
                                const PatternRules& rules, PatternForm form) {
  const auto pattern = [&](std::u16string_view text, std::size_t longest) {
    return form == PatternForm::Literal ? LiteralPattern(text, rules.escape, longest)
                                        : CaseBlindPattern(text, rules.escape, longest);
  };
  TableNameParts arguments;
  arguments.catalog = kind == CConnection::ObjectKind::Table ? pattern(parts.catalog, 0) : parts.catalog;
  arguments.owner = pattern(parts.owner, 0);
  arguments.name = pattern(parts.name, rules.longestName);
  return arguments;
}

// The driver's row for a candidate, with what the found object takes from it.
struct CatalogRow {
  std::u16string catalog;
  std::u16string owner;
  std::u16string name;
  std::u16string type;
  std::u16string remarks;
};

CatalogRow ReadRow(CatalogResult& result, const CConnection& connection, CConnection::ObjectKind kind) {
  // In column order: a driver reads the columns it could not bind only forwards.
  CatalogRow row;
  std::u16string catalog = result.TextOrEmpty(kCatalogColumn);
  std::u16string owner = result.TextOrEmpty(kOwnerColumn);
  if (connection.catalogsSupported != 0) row.catalog = std::move(catalog);
  if (connection.ownersSupported != 0) row.owner = std::move(owner);
  row.name = result.TextOrEmpty(kNameColumn);
  if (kind == CConnection::ObjectKind::Table) {
    row.type = result.TextOrEmpty(kTableTypeColumn);
    row.remarks = result.TextOrEmpty(kTableRemarksColumn);
  } else {
    row.type = kProcedureType;
    row.remarks = result.TextOrEmpty(kProcedureRemarksColumn);
  }
  return row;
}

// One catalog call with the arguments. A driver may ignore the escape or match without case, so its
// rows are compared with the sought name, catalog and owner, and of those that name the object the
// one that also matches the unnamed qualifiers best is taken. Throws the statement's diagnostics when
// the call fails.
std::optional<CatalogRow> FindInCatalog(CConnection& connection, CConnection::ObjectKind kind,
                                        const TableNameParts& asked, const TableNameParts& sought,
                                        Case comparison, bool lookupFlag) {
  CRowset rowset(connection);
  const SQLRETURN started =
      kind == CConnection::ObjectKind::StoredProcedure
          ? connection.odbcApi->Procedures(rowset.statement, asked.catalog, asked.owner, asked.name)
          : connection.odbcApi->Tables(rowset.statement, asked.catalog, asked.owner, asked.name, u"");
  if (!Succeeded(started)) throw rowset.MakeStatementError();
  CatalogResult result(rowset, true);
  if (lookupFlag && sought.owner.empty() && sought.catalog.empty()) {
    connection.catalogsSupported = 0;
    connection.ownersSupported = 0;
  }

  std::optional<CatalogRow> match;
  int bestScore = -1;
  while (result.Next()) {
    CatalogRow row = ReadRow(result, connection, kind);
    bool sameName = SameName(row.name, sought.name, comparison);
    if (!sameName && comparison == Case::Insensitive) {
      // SQL Server lists a procedure with its version suffix, ";1".
      const std::u16string plain = connection.odbcApi->NormalizeProcedureName(row.name);
      sameName =
          !SameName(plain, row.name, Case::Insensitive) && SameName(plain, sought.name, Case::Insensitive);
    }
    if (!sameName || !QualifierAllows(row.catalog, sought.catalog, comparison) ||
        !QualifierAllows(row.owner, sought.owner, comparison))
      continue;
    const int score =
        (connection.catalogsSupported != 0 && SameName(row.catalog, sought.catalog, comparison) ? 1 : 0) +
        (connection.ownersSupported != 0 && SameName(row.owner, sought.owner, comparison) ? 1 : 0);
    if (score > bestScore) {
      bestScore = score;
      match = std::move(row);
    }
  }
  return match;
}

// SQL Server's driver does not list the temporary tables of tempdb, nor those whose catalog holds an
// underscore, which it names so.
bool IsUnlistedTemporaryTable(const CConnection& connection, const TableNameParts& sought) {
  return TQLib201::EqualsNoCase(connection.GetDriverFileName(), u"SQLSRV32.DLL") &&
         (TQLib201::EqualsNoCase(sought.catalog, u"TempDb") ||
          sought.catalog.find(u'_') != std::u16string::npos);
}

// The parts of a name as the catalog is asked for them. A driver without qualifiers (or one of files)
// takes the whole name as the table's; when that name holds a separator, a second pass splits it.
struct SoughtName {
  TableNameParts parts;
  bool hasSeparators = false;
};

SoughtName ParseSoughtName(const CConnection& connection, std::u16string_view name) {
  SoughtName sought;
  if (connection.fileUsage != SQL_FILE_TABLE &&
      (connection.catalogsSupported != 0 || connection.ownersSupported != 0)) {
    sought.parts = SplitWithoutQuotes(connection, name);
    return sought;
  }
  sought.parts.name = UnquotedName(name, connection.identifierQuoteChar);
  sought.hasSeparators = !connection.qualifierSeparators.empty() &&
                         name.find(connection.qualifierSeparators) != std::u16string_view::npos;
  if (connection.serverType == ServerType_Text) {
    const std::size_t slash = sought.parts.name.rfind(u'\\');
    if (slash != std::u16string::npos) sought.parts.name.erase(0, slash + 1);
  }
  return sought;
}

// The name as given first, then its other spellings without regard to case, and last any name like
// it in another case.
std::optional<CatalogRow> FindAnySpelling(CConnection& connection, CConnection::ObjectKind kind,
                                          std::u16string_view name, SoughtName& sought, bool oracle,
                                          bool lookupFlag) {
  const PatternRules rules = PatternRulesFor(connection, kind);
  // Oracle keeps names in upper case unless they were quoted, so the first pass asks for the name
  // exactly as given.
  TableNameParts asked = CatalogArguments(sought.parts, kind, rules, PatternForm::Literal);
  if (oracle) {
    QuoteString(asked.owner);
    QuoteString(asked.name);
  }
  std::optional<CatalogRow> match =
      FindInCatalog(connection, kind, asked, sought.parts, Case::Sensitive, lookupFlag);
  if (match) return match;
  if (sought.hasSeparators || oracle) sought.parts = SplitWithoutQuotes(connection, name);
  std::vector<TableNameParts> tried;
  for (const TableNameParts& spelling : Spellings(sought.parts)) {
    tried.push_back(CatalogArguments(spelling, kind, rules, PatternForm::Literal));
    match = FindInCatalog(connection, kind, tried.back(), sought.parts, Case::Insensitive, lookupFlag);
    if (match) return match;
  }
  // PostgreSQL's driver matches names with case, so a name it keeps in mixed case ("MiXed") is found
  // by neither folded spelling.
  const TableNameParts blind = CatalogArguments(sought.parts, kind, rules, PatternForm::CaseBlind);
  if (std::any_of(tried.begin(), tried.end(),
                  [&](const TableNameParts& spelling) { return SameParts(spelling, blind); }))
    return std::nullopt;
  return FindInCatalog(connection, kind, blind, sought.parts, Case::Insensitive, lookupFlag);
}

}  // namespace

std::optional<DBObject> CConnection::DescribeObject(std::u16string_view name, bool lookupFlag) {
  CErrorList procedureErrors;
  if (proceduresSupported != 0) {
    try {
      if (auto found = LookupObject(name, ObjectKind::StoredProcedure, lookupFlag)) return found;
    } catch (const CErrorList& errors) {
      // Without the query builder the table's lookup fails alike, and one report of it is enough.
      if (IsQueryBuilderMissing(errors)) throw;
      procedureErrors = errors;
    }
  }
  CErrorList failures;
  try {
    if (auto found = LookupObject(name, ObjectKind::Table, lookupFlag)) return found;
  } catch (const CErrorList& errors) {
    failures = errors;
  }
  failures.errors.insert(failures.errors.end(), procedureErrors.errors.begin(), procedureErrors.errors.end());
  if (!failures.errors.empty()) throw failures;
  return std::nullopt;
}

std::optional<DBObject> CConnection::LookupObject(std::u16string_view name, ObjectKind kind,
                                                  bool lookupFlag) {
  SoughtName sought = ParseSoughtName(*this, name);
  const bool oracle = FindNoCase(dbmsName, u"Oracle") < dbmsName.size();
  std::optional<CatalogRow> match = FindAnySpelling(*this, kind, name, sought, oracle, lookupFlag);

  DBObject object;
  if (match) {
    object.catalog = std::move(match->catalog);
    object.owner = std::move(match->owner);
    object.name = std::move(match->name);
    QualifyObject(object, false);
    object.type = std::move(match->type);
    object.remarks = std::move(match->remarks);
  } else if (kind == ObjectKind::Table && IsUnlistedTemporaryTable(*this, sought.parts)) {
    object.catalog = std::move(sought.parts.catalog);
    object.owner = std::move(sought.parts.owner);
    object.name = std::move(sought.parts.name);
    object.type = u"TABLE";
  } else {
    return std::nullopt;
  }
  if (magicWand) magicWand->NormalizeTableType(object);
  return object;
}

}  // namespace ovdb
