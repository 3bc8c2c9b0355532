#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dbdll/odbc/catalog/catalog_result.h"
#include "dbdll/odbc/catalog/identifiers.h"
#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "src/text_utils.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// The columns of SQLTables' and SQLProcedures' results.
constexpr int16_t kCatalog = 1;
constexpr int16_t kOwner = 2;
constexpr int16_t kName = 3;
constexpr int16_t kTableType = 4;
constexpr int16_t kTableRemarks = 5;
constexpr int16_t kProcedureRemarks = 7;

constexpr std::u16string_view kProcedureType = u"STORED PROCEDURE";

TableNameParts SplitWithoutQuotes(const CConnection& connection, std::u16string_view name) {
  TableNameParts parts;
  SplitQualifiedTableName(connection, name, parts);
  StripEnclosingQuotes(parts.catalog);
  StripEnclosingQuotes(parts.owner);
  StripEnclosingQuotes(parts.name);
  return parts;
}

bool Equal(std::u16string_view a, std::u16string_view b, Case comparison) {
  return comparison == Case::Sensitive ? a == b : TQLib201::EqualsNoCase(a, b);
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
  std::u16string catalog = result.TextOrEmpty(kCatalog);
  std::u16string owner = result.TextOrEmpty(kOwner);
  if (connection.catalogsSupported != 0) row.catalog = std::move(catalog);
  if (connection.ownersSupported != 0) row.owner = std::move(owner);
  row.name = result.TextOrEmpty(kName);
  if (kind == CConnection::ObjectKind::Table) {
    row.type = result.TextOrEmpty(kTableType);
    row.remarks = result.TextOrEmpty(kTableRemarks);
  } else {
    row.type = kProcedureType;
    row.remarks = result.TextOrEmpty(kProcedureRemarks);
  }
  return row;
}

// SQL Server's driver does not list the temporary tables of tempdb, nor those whose catalog holds an
// underscore, which it names so.
bool IsUnlistedTemporaryTable(const CConnection& connection, const TableNameParts& sought) {
  return TQLib201::EqualsNoCase(connection.GetDriverFileName(), u"SQLSRV32.DLL") &&
         (TQLib201::EqualsNoCase(sought.catalog, u"TempDb") ||
          sought.catalog.find(u'_') != std::u16string::npos);
}

}  // namespace

std::optional<DBObject> CConnection::DescribeObject(std::u16string_view name, bool lookupFlag) {
  CErrorList procedureErrors;
  if (proceduresSupported != 0) {
    try {
      if (auto found = LookupObject(name, ObjectKind::StoredProcedure, lookupFlag)) return found;
    } catch (const CErrorList& errors) {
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
  TableNameParts sought;
  bool nameHasSeparators = false;
  if (fileUsage == SQL_FILE_TABLE || (catalogsSupported == 0 && ownersSupported == 0)) {
    sought.name = name;
    nameHasSeparators =
        !qualifierSeparators.empty() && name.find(qualifierSeparators) != std::u16string_view::npos;
    if (serverType == ServerType_Text) {
      const std::size_t slash = sought.name.rfind(u'\\');
      if (slash != std::u16string::npos) sought.name.erase(0, slash + 1);
    }
  } else {
    sought = SplitWithoutQuotes(*this, name);
  }
  const bool oracle = FindNoCase(dbmsName, u"Oracle") < dbmsName.size();

  std::optional<CatalogRow> match;
  for (int pass = 1; pass <= 2 && !match; ++pass) {
    const bool firstPass = pass == 1;
    if (!firstPass && (nameHasSeparators || oracle)) sought = SplitWithoutQuotes(*this, name);

    // Oracle keeps names in upper case unless they were quoted, so the first pass asks for the name
    // exactly as given.
    TableNameParts asked = sought;
    if (firstPass && oracle) {
      QuoteString(asked.owner);
      QuoteString(asked.name);
    }
    CRowset rowset(*this);
    const SQLRETURN started =
        kind == ObjectKind::StoredProcedure
            ? odbcApi->Procedures(rowset.statement, asked.catalog, asked.owner, asked.name)
            : odbcApi->Tables(rowset.statement, asked.catalog, asked.owner, asked.name, u"");
    if (!Succeeded(started)) throw rowset.MakeStatementError();
    CatalogResult result(rowset, true);
    if (lookupFlag && sought.owner.empty() && sought.catalog.empty()) {
      catalogsSupported = 0;
      ownersSupported = 0;
    }

    // The name is a search pattern to the driver, so its rows are compared with the name, and the
    // one that also matches the catalog and the owner best is taken.
    const Case comparison = firstPass ? Case::Sensitive : Case::Insensitive;
    int bestScore = -1;
    while (result.Next()) {
      CatalogRow row = ReadRow(result, *this, kind);
      bool sameName = Equal(row.name, sought.name, comparison);
      if (!sameName && !firstPass) {
        // SQL Server lists a procedure with its version suffix, ";1".
        const std::u16string plain = odbcApi->NormalizeProcedureName(row.name);
        sameName = !TQLib201::EqualsNoCase(plain, row.name) && TQLib201::EqualsNoCase(plain, sought.name);
      }
      if (!sameName) continue;
      const int score = (catalogsSupported != 0 && Equal(row.catalog, sought.catalog, comparison) ? 1 : 0) +
                        (ownersSupported != 0 && Equal(row.owner, sought.owner, comparison) ? 1 : 0);
      if (score > bestScore) {
        bestScore = score;
        match = std::move(row);
      }
    }
  }

  DBObject object;
  if (match) {
    object.catalog = std::move(match->catalog);
    object.owner = std::move(match->owner);
    object.name = std::move(match->name);
    QualifyObject(object, false);
    object.type = std::move(match->type);
    object.remarks = std::move(match->remarks);
  } else if (kind == ObjectKind::Table && IsUnlistedTemporaryTable(*this, sought)) {
    object.catalog = std::move(sought.catalog);
    object.owner = std::move(sought.owner);
    object.name = std::move(sought.name);
    object.type = u"TABLE";
  } else {
    return std::nullopt;
  }
  if (magicWand) magicWand->NormalizeTableType(object);
  return object;
}

}  // namespace ovdb
