#include "dbdll/odbc/catalog/identifiers.h"

#include <optional>
#include <utility>

#include "companions/querybuilder/name_rules.h"
#include "dbdll/odbc/api/odbc_error.h"
#include "dbdll/odbc/sql/query_builder_library.h"
#include "dbdll/odbc/sql/statement_assembly.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/record_release.h"
#include "src/host_memory.h"
#include "src/string_ids.h"
#include "src/text_utils.h"

namespace ovdb {
namespace {

// A driver that answers a blank for its quote character has no way to quote.
bool QuotesIdentifiers(std::u16string_view quote) {
  return !quote.empty() && quote.find_first_not_of(u' ') != std::u16string_view::npos;
}

// The name inside the quotes, or nothing when the text is not one quoted name.
std::optional<std::u16string> NameInQuotes(std::u16string_view text, std::u16string_view opening,
                                           std::u16string_view closing) {
  if (opening.empty() || closing.empty() || text.size() < opening.size() + closing.size() ||
      !text.starts_with(opening) || !text.ends_with(closing))
    return std::nullopt;
  const std::u16string_view inside =
      text.substr(opening.size(), text.size() - opening.size() - closing.size());
  std::u16string name;
  for (std::size_t at = 0; at < inside.size();) {
    if (!inside.substr(at).starts_with(closing)) {
      name += inside[at++];
      continue;
    }
    if (!inside.substr(at + closing.size()).starts_with(closing)) return std::nullopt;
    name.append(closing);
    at += 2 * closing.size();
  }
  return name;
}

// A drive ("C:\...") or a share ("\\server\...") as the catalog of a file-based driver.
bool IsFileSystemPath(std::u16string_view catalog) {
  const bool drive = catalog.size() > 2 && catalog[1] == u':' && catalog[2] == u'\\';
  return drive || catalog.starts_with(u"\\\\");
}

DbChar* CopyOrNull(std::u16string_view text) {
  return text.empty() ? nullptr : DuplicateString(text);
}

}  // namespace

std::u16string QuotedName(std::u16string_view name, std::u16string_view quote) {
  std::u16string quoted(quote);
  for (std::size_t at = 0; at < name.size();) {
    if (!quote.empty() && name.substr(at).starts_with(quote)) {
      quoted.append(quote).append(quote);
      at += quote.size();
    } else {
      quoted += name[at++];
    }
  }
  quoted.append(quote);
  return quoted;
}

bool IsQuotedName(std::u16string_view text, std::u16string_view opening, std::u16string_view closing) {
  return NameInQuotes(text, opening, closing).has_value();
}

std::u16string UnquotedName(std::u16string_view text, std::u16string_view driverQuote) {
  if (QuotesIdentifiers(driverQuote)) {
    if (auto name = NameInQuotes(text, driverQuote, driverQuote)) return std::move(*name);
  }
  if (auto name = NameInQuotes(text, u"\"", u"\"")) return std::move(*name);
  if (auto name = NameInQuotes(text, u"[", u"]")) return std::move(*name);
  return std::u16string(text);
}

std::u16string CConnection::QuoteIdentifier(std::u16string_view name, bool quote) const {
  if (!quote) return std::u16string(name);
  if (QuotesIdentifiers(identifierQuoteChar)) return QuotedName(name, identifierQuoteChar);
  // Without a quote character a name goes into SQL as it stands, which only a plain identifier
  // may: any other could end the statement's text early and go on as SQL of its own.
  if (qb::IsPlainIdentifier(name)) return std::u16string(name);
  throw MakeInternalError(Text::NameCannotBeQuoted);
}

std::u16string CConnection::QuoteAlias(std::u16string_view alias) const {
  if (QuotesIdentifiers(identifierQuoteChar) && IsQuotedName(alias, identifierQuoteChar, identifierQuoteChar))
    return std::u16string(alias);
  if (IsQuotedName(alias, u"\"", u"\"")) return std::u16string(alias);
  return QuoteIdentifier(alias, true);
}

std::u16string CConnection::BuildQualifiedName(std::u16string_view catalog, std::u16string_view owner,
                                               std::u16string_view name, bool quote) const {
  const bool withCatalog = !catalog.empty() && catalogsSupported == 1;
  std::u16string qualified;
  // Every entry of a table list gets its name built here, so a plain name is appended as it is.
  qualified.reserve(catalog.size() + owner.size() + name.size() + catalogSeparator.size() + 1);
  const auto append = [&](std::u16string_view part) {
    if (quote)
      qualified.append(QuoteIdentifier(part, true));
    else
      qualified.append(part);
  };
  if (catalogLocation == SQL_CL_START && withCatalog) {
    append(catalog);
    qualified.append(catalogSeparator);
  }
  if (!owner.empty()) {
    append(owner);
    qualified.append(u".");
  }
  append(name);
  if (catalogLocation != SQL_CL_START && withCatalog) {
    qualified.append(catalogSeparator);
    append(catalog);
  }
  return qualified;
}

void CConnection::QualifyObject(DBObject& object, bool quote) const {
  if (serverType == ServerType_Text || IsFileSystemPath(object.catalog)) object.catalog.clear();
  object.qualifiedName = BuildQualifiedName(object.catalog, object.owner, object.name, quote);
}

std::u16string CConnection::QualifiedNameOf(const DBObject& object, bool quote) const {
  const bool noCatalog = serverType == ServerType_Text || IsFileSystemPath(object.catalog);
  return BuildQualifiedName(noCatalog ? std::u16string_view() : object.catalog, object.owner, object.name,
                            quote);
}

void SplitQualifiedTableName(const CConnection& connection, std::u16string_view qualifiedName,
                             TableNameParts& parts) {
  QueryBuilderLibrary* const library = ProcessQueryBuilder();
  if (!library) return;
  const bool mayHaveCatalog = connection.tableNameMayHaveCatalog != 0;
  if (!mayHaveCatalog && connection.ownersSupported == 0 && connection.catalogsSupported == 0) {
    if (parts.name.empty()) parts.name = UnquotedName(qualifiedName, connection.identifierQuoteChar);
    return;
  }
  auto answer = library->ExtractTableQualifiers(
      connection.GetDriverFileName(), QueryBuilderProfileFor(connection), qualifiedName, parts.name,
      QueryBuilderOptionsFor(connection, QualifiedNameUse::SplitTableName));
  // Without the query builder no qualified name can be read, and a lookup by the whole text would
  // miss an object that exists: the host is told that the component is missing.
  if (answer.result == DbErr_ComponentUnavailable) throw MakeInternalError(Text::QueryBuilderNotLoaded);
  // A name the query builder cannot take apart keeps the parts the caller had.
  if (answer.result != DbErr_NoError) return;
  std::vector<std::u16string>& found = answer.value.qualifiers;
  if (!answer.value.tableName.empty()) parts.name = std::move(answer.value.tableName);
  switch (found.size()) {
    case 1:
      if (!mayHaveCatalog && connection.ownersSupported != 0)
        parts.owner = std::move(found[0]);
      else if (mayHaveCatalog || connection.catalogsSupported != 0)
        parts.catalog = std::move(found[0]);
      break;
    case 2:
      parts.catalog = std::move(found[0]);
      parts.owner = std::move(found[1]);
      break;
    default:
      parts.catalog.clear();
      parts.owner.clear();
      break;
  }
}

CatalogOwner GetTableQualifiers(const CConnection* connection, const DbTableInfo* table) {
  if (!connection || !table) return {};
  if (table->nQualifiers != 0 && table->qualifiers && table->qualifiers[0]) {
    const auto text = [&](uint32_t index) {
      return table->qualifiers[index] ? std::u16string(table->qualifiers[index]) : std::u16string();
    };
    if (table->nQualifiers >= 2) return {text(0), text(1)};
    if (connection->ownersSupported != 0) return {{}, text(0)};
    if (connection->catalogsSupported != 0) return {text(0), {}};
    return {};
  }
  TableNameParts parts;
  if (table->name) parts.name = table->name;
  SplitQualifiedTableName(*connection, table->fullyQualifiedName ? table->fullyQualifiedName : u"", parts);
  return {std::move(parts.catalog), std::move(parts.owner)};
}

CatalogOwner QualifierListToCatalogOwner(const DbTableQualifier* first, const CConnection& connection) {
  const auto name = [](const DbTableQualifier* node) {
    const DbChar* text = QualifierName(*node);
    return text ? std::u16string(text) : std::u16string();
  };
  switch (CountQualifierListNodes(first)) {
    case 0:
      return {};
    case 1:
      if (connection.ownersSupported != 0) return {{}, name(first)};
      if (connection.catalogsSupported != 0) return {name(first), {}};
      return {};
    case 2:
      return {name(NextQualifier(*first)), name(first)};
    default:
      return {};
  }
}

void SetTableQualifiers(std::u16string_view catalog, std::u16string_view owner, uint32_t count,
                        DbTableInfo& table) {
  ReleaseTexts(table.qualifiers, table.nQualifiers);
  table.nQualifiers = count;
  if (count == 0) return;
  // The array is the record's before its first text is made, so its destroy releases what a
  // failure leaves.
  table.qualifiers = new DbChar*[count]();
  if (count >= 2) {
    table.qualifiers[0] = CopyOrNull(catalog);
    table.qualifiers[1] = CopyOrNull(owner);
  } else {
    table.qualifiers[0] = CopyOrNull(owner.empty() ? catalog : owner);
  }
}

uint32_t CountQualifiers(std::u16string_view catalog, std::u16string_view owner) {
  return (catalog.empty() ? 0u : 1u) + (owner.empty() ? 0u : 1u);
}

uint32_t CountQualifierListNodes(const DbTableQualifier* first) {
  uint32_t count = 0;
  // A path never has more than a catalog and an owner: the count stops past them, so that a path
  // whose last node the host linked back to an earlier one still ends.
  for (const DbTableQualifier* node = first; node && count <= kMaxQualifierPathNodes;
       node = NextQualifier(*node))
    ++count;
  return count;
}

}  // namespace ovdb
