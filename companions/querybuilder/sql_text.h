// The pieces every statement is made of: quoted identifiers, string literals, and the refusal of
// what the companion cannot write.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "companions/querybuilder/dialect.h"
#include "companions/querybuilder/query_builder_interface.h"

namespace ovdb::qb {

// Thrown for a query or value that has no SQL here; it becomes DbErr_NotSupported with the text.
class Unsupported {
 public:
  explicit Unsupported(std::u16string text) : text_(std::move(text)) {}
  const std::u16string& Text() const { return text_; }

 private:
  std::u16string text_;
};

// Writes identifiers with the connection's quotes, or the dialect's where the connection reports
// none (a blank, as ODBC answers for a driver that does not quote).
class IdentifierQuoting {
 public:
  IdentifierQuoting(const Dialect& dialect, const QueryBuilderOptions* options);

  // Quotes the name and doubles a closing quote inside it. Without quotes at all only a plain
  // identifier can be written; any other name is refused, since it could change the statement.
  std::u16string Quote(std::u16string_view name) const;

  char16_t OpeningQuote() const { return opening_; }
  char16_t ClosingQuote() const { return closing_; }

 private:
  char16_t opening_ = 0;
  char16_t closing_ = 0;
};

// A string literal whose text reads back unchanged, whatever it holds.
std::u16string StringLiteral(const Dialect& dialect, std::u16string_view text);

// A view of a NUL-terminated text; empty for null.
std::u16string_view TextOf(const char16_t* text);

}  // namespace ovdb::qb
