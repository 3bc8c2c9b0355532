#include "companions/querybuilder/sql_text.h"

#include <cstddef>

namespace ovdb::qb {
namespace {

bool IsQuote(char16_t c) {
  return c != 0 && c != u' ';
}

bool IsPlainIdentifier(std::u16string_view name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char16_t c = name[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    const bool digit = c >= u'0' && c <= u'9';
    if (!letter && !(digit && i > 0)) return false;
  }
  return true;
}

}  // namespace

std::u16string_view TextOf(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

IdentifierQuoting::IdentifierQuoting(const Dialect& dialect, const QueryBuilderOptions* options) {
  if (options && options->size >= offsetof(QueryBuilderOptions, catalogSeparator) &&
      IsQuote(options->openingQuote)) {
    opening_ = options->openingQuote;
    closing_ = IsQuote(options->closingQuote) ? options->closingQuote : options->openingQuote;
  } else {
    opening_ = dialect.defaultOpeningQuote;
    closing_ = dialect.defaultClosingQuote;
  }
}

std::u16string IdentifierQuoting::Quote(std::u16string_view name) const {
  if (name.empty()) throw Unsupported(u"An empty name cannot be written.");
  if (!opening_) {
    if (IsPlainIdentifier(name)) return std::u16string(name);
    throw Unsupported(u"The name \"" + std::u16string(name) +
                      u"\" needs quotes, and the database reports no quote character.");
  }
  std::u16string quoted(1, opening_);
  for (const char16_t c : name) {
    quoted += c;
    if (c == closing_) quoted += c;
  }
  quoted += closing_;
  return quoted;
}

std::u16string StringLiteral(const Dialect& dialect, std::u16string_view text) {
  const bool hasBackslash = text.find(u'\\') != std::u16string_view::npos;
  const bool doubleBackslashes = dialect.backslashEscapes || (dialect.escapeStringLiterals && hasBackslash);
  std::u16string literal = dialect.escapeStringLiterals && hasBackslash ? u"E'" : u"'";
  for (const char16_t c : text) {
    literal += c;
    if (c == u'\'' || (c == u'\\' && doubleBackslashes)) literal += c;
  }
  literal += u'\'';
  return literal;
}

}  // namespace ovdb::qb
