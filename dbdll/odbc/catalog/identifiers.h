// Catalog and owner of a table as the host's records carry them: in a table record's qualifier
// array, in the chain of qualifiers of a tree path, or only inside the record's qualified name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dbdll/odbc/connection/connection.h"
#include "ovdb/records.h"

namespace ovdb {

struct CatalogOwner {
  std::u16string catalog;
  std::u16string owner;
};

// A table's name with its qualifiers, as far as they are known.
struct TableNameParts {
  std::u16string catalog;
  std::u16string owner;
  std::u16string name;
};

// The name between the quote text at both ends, each quote text inside it doubled, so that the
// name cannot close the quotes early and go on as SQL of its own.
std::u16string QuotedName(std::u16string_view name, std::u16string_view quote);

// The name a text stands for: when the text is one name between quotes (the driver's quote text,
// double quotation marks or brackets, a doubled closing quote inside standing for one), the name
// inside; any other text stands for itself.
std::u16string UnquotedName(std::u16string_view text, std::u16string_view driverQuote);

// Whether the text is one name between that opening and closing quote, as QuotedName writes it.
bool IsQuotedName(std::u16string_view text, std::u16string_view opening, std::u16string_view closing);

// Takes the qualified name apart with the query builder, by the connection's conventions. An empty
// name becomes the table name the split found; parts the split cannot tell (the query builder not
// loaded, or refusing the name) keep what they held.
void SplitQualifiedTableName(const CConnection& connection, std::u16string_view qualifiedName,
                             TableNameParts& parts);

// The record's qualifiers, or, for a record without them, those of its qualified name. Empty for a
// null record or connection.
CatalogOwner GetTableQualifiers(const CConnection* connection, const DbTableInfo* table);

// A path of the qualifier tree, owner first and catalog second. One node is the owner while owners
// are used, else the catalog; three or more name neither.
CatalogOwner QualifierListToCatalogOwner(const DbTableQualifier* first, const CConnection& connection);

// Replaces the record's qualifier array, released by the count it had, by one of count entries:
// catalog and owner for 2, the owner (or else the catalog) for 1. Throws std::bad_alloc, with the
// record left for its destroy.
void SetTableQualifiers(std::u16string_view catalog, std::u16string_view owner, uint32_t count,
                        DbTableInfo& table);

// How many of the two are not empty.
uint32_t CountQualifiers(std::u16string_view catalog, std::u16string_view owner);
// The nodes of a qualifier path that the host handed in, each read as far as its size reaches:
// at most one more than kMaxQualifierPathNodes, the catalog and the owner.
inline constexpr uint32_t kMaxQualifierPathNodes = 2;
uint32_t CountQualifierListNodes(const DbTableQualifier* first);

}  // namespace ovdb
