/*
 * Splits a qualified name into its table name and its qualifiers. Conventions first settles the
 * quotes and separators, Parts then cuts the text at separators outside quotes and removes the
 * quotes, and SplitQualifiedName decides which part is the catalog. An unterminated quote throws
 * Unsupported.
 */
#include "companions/querybuilder/qualified_name.h"

#include "companions/querybuilder/sql_text.h"

namespace ovdb::qb {
namespace {

struct Part {
  std::u16string text;
  char16_t separatorBefore = 0;
};

// Both 0 and a blank count as not given.
char16_t Given(char16_t c, char16_t otherwise) {
  return c && c != u' ' ? c : otherwise;
}

struct Conventions {
  char16_t opening = u'"';
  char16_t closing = u'"';
  char16_t catalogSeparator = u'.';
  char16_t ownerSeparator = u'.';
  uint32_t catalogLocation = QueryBuilderCatalog_AtStart;

  // The order matters, as later defaults build on earlier fields: an opening quote ` without a
  // closing one gives ` for both, and a missing owner separator becomes the catalog's.
  explicit Conventions(const QueryBuilderOptions* options) {
    if (!options) return;
    opening = Given(options->openingQuote, u'"');
    closing = Given(options->closingQuote, opening);
    catalogSeparator = Given(options->catalogSeparator, u'.');
    ownerSeparator = Given(options->ownerSeparator, catalogSeparator);
    catalogLocation = options->catalogLocation;
  }

  bool IsSeparator(char16_t c) const { return c == catalogSeparator || c == ownerSeparator; }

  // The closing quote of an opening one, or 0.
  char16_t ClosingFor(char16_t c) const {
    if (c == opening) return closing;
    if (c == u'"') return u'"';
    if (c == u'[') return u']';
    return 0;
  }
};

std::vector<Part> Parts(std::u16string_view name, const Conventions& conventions) {
  // Starting with one part keeps back() valid; an empty name yields a single empty part.
  std::vector<Part> parts(1);
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    if (conventions.IsSeparator(c)) {
      parts.push_back(Part{{}, c});
    } else if (const char16_t closing = conventions.ClosingFor(c); closing && parts.back().text.empty()) {
      // Runs up to the closing quote, taking separators as text and a doubled closing quote as
      // one: "a.b""c" reads a.b"c. A quote starts this only while its part is empty, so in a"b it
      // is an ordinary character.
      for (++i;; ++i) {
        if (i >= name.size())
          throw Unsupported(u"The name " + std::u16string(name) + u" has an unterminated quote.");
        if (name[i] != closing) {
          parts.back().text += name[i];
        } else if (i + 1 < name.size() && name[i + 1] == closing) {
          parts.back().text += closing;
          ++i;
        } else {
          break;
        }
      }
    } else {
      parts.back().text += c;
    }
  }
  return parts;
}

}  // namespace

SplitName SplitQualifiedName(std::u16string_view qualifiedName, const QueryBuilderOptions* options) {
  const Conventions conventions(options);
  auto parts = Parts(qualifiedName, conventions);
  SplitName split;
  // Behind the name a catalog stands after its own separator, or as the third part where both
  // separators are the same.
  if (conventions.catalogLocation == QueryBuilderCatalog_AtEnd && parts.size() >= 2) {
    // With "@" before the catalog, dbo.orders@sales gives sales, dbo and the table orders. With
    // "." for both, dbo.orders.sales gives the same, while dbo.orders has two parts and no
    // catalog.
    const bool ownSeparator = conventions.catalogSeparator != conventions.ownerSeparator &&
                              parts.back().separatorBefore == conventions.catalogSeparator;
    if (ownSeparator || parts.size() == 3) {
      split.qualifiers.push_back(std::move(parts.back().text));
      parts.pop_back();
    }
  }
  // At least one part is left, since a catalog is removed only from two or more.
  split.tableName = std::move(parts.back().text);
  parts.pop_back();
  for (auto& part : parts) split.qualifiers.push_back(std::move(part.text));
  return split;
}

}  // namespace ovdb::qb
