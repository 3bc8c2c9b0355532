// What the statement tests ask of a logon through the exports: a value's literal, a one-table query
// with one condition built by the driver, and the ids that a statement's rows hold.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {

// A result code with the text of the chain's head.
struct TextAnswer {
  DbResult result = DbErr_Unexpected;
  std::u16string text;
};

TextAnswer Literal(DbServerHandle* server, const std::u16string& text);

// SELECT id FROM table WHERE column <kind> value, written by DbBuildCommand. A null value leaves the
// condition's value pointer null.
TextAnswer ConditionQuery(DbServerHandle* server, const std::u16string& table, const std::u16string& column,
                          int32_t kind, const std::u16string* value);

// The first column of every row, as integers; nothing when the statement fails or a value is no
// integer.
std::optional<std::vector<int64_t>> Ids(QuerySession& session, const std::u16string& sql);

// The first column of the first row as text; nothing when it cannot be read.
std::optional<std::u16string> FirstText(QuerySession& session, const std::u16string& sql);

// Texts from a fixed seed: every kind of quote, backslashes where they escape and where they end a
// text, comment markers, pattern characters, control characters and letters of several planes.
// Without allPlanes only characters of ASCII.
std::vector<std::u16string> SeededTexts(bool allPlanes);

// The UTF-8 bytes of a text in hexadecimal.
std::string HexOfUtf8(const std::u16string& text);

}  // namespace ovdb::query_testing
