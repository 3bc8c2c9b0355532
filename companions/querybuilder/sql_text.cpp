/*
 * Writes identifiers and string literals so that a quote or backslash inside them cannot end them
 * early. The quote pair is settled once, in the constructor, and Quote then applies it to each
 * name; string literals depend only on the dialect's treatment of backslashes.
 */
#include "companions/querybuilder/sql_text.h"

#include <cstddef>

#include "companions/querybuilder/name_rules.h"
#include "platform/utf.h"

namespace ovdb::qb {
namespace {

bool IsQuote(char16_t c) {
  return c != 0 && c != u' ';
}

// The text's UTF-8 bytes, which no setting of the session reads otherwise.
std::u16string HexadecimalText(std::u16string_view text) {
  constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string literal = u"_utf8mb4 X'";
  for (const char unit : platform::Utf16ToUtf8(text)) {
    // A plain char may be signed, and a byte such as 0xC3 would then give a negative index.
    const auto byte = static_cast<unsigned char>(unit);
    literal += kDigits[byte >> 4];
    literal += kDigits[byte & 15];
  }
  literal += u'\'';
  return literal;
}

}  // namespace

std::u16string_view TextOf(const char16_t* text) {
  return text ? std::u16string_view(text) : std::u16string_view();
}

IdentifierQuoting::IdentifierQuoting(const Dialect& dialect, const QueryBuilderOptions* options) {
  // The size must reach past both quote fields before either is read.
  if (options && options->size >= offsetof(QueryBuilderOptions, catalogSeparator) &&
      IsQuote(options->openingQuote)) {
    opening_ = options->openingQuote;
    // A connection that reports only an opening quote uses it on both sides.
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
    // Only the closing quote can end the name: in brackets, a]b becomes [a]]b].
    if (c == closing_) quoted += c;
  }
  quoted += closing_;
  return quoted;
}

std::u16string StringLiteral(const Dialect& dialect, std::u16string_view text) {
  const bool hasBackslash = text.find(u'\\') != std::u16string_view::npos;
  if (hasBackslash && dialect.backslashes == BackslashText::Hexadecimal) return HexadecimalText(text);
  // The E prefix appears only when the text has a backslash; it's becomes 'it''s' in either form.
  const bool escapeString = hasBackslash && dialect.backslashes == BackslashText::EscapeString;
  std::u16string literal = escapeString ? u"E'" : u"'";
  for (const char16_t c : text) {
    literal += c;
    if (c == u'\'' || (c == u'\\' && escapeString)) literal += c;
  }
  literal += u'\'';
  return literal;
}

}  // namespace ovdb::qb
