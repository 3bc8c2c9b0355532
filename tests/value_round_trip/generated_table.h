// One table of generated values per database: the kinds of column each database has, and rows of
// values from a fixed seed that reach every limit of those columns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/text_bytes.h"

namespace ovdb::round_trip {

enum class Kind {
  Text,
  LongText,
  Binary,
  LongBinary,
  Signed,
  Unsigned,
  Exact,
  Float,
  Date,
  Time,
  Timestamp,
  Money
};

struct ColumnKind {
  const char* name;
  const char* sqlType;
  Kind kind;
  // Text: the declared width in characters; Binary: the longest value in bytes (with fixedWidth,
  // every value has that many); Signed and Unsigned: bits; Exact: precision; Float: 32 or 64 bits.
  int width = 0;
  int scale = 0;
  bool fixedWidth = false;
  // An exact number that the database's driver describes as a double.
  bool describedAsDouble = false;
};

struct Profile {
  const char* name;
  // The prefix of the settings the databases' env file exports: OVDB_TEST_SQLITE and so on.
  const char* prefix;
  bool needsCredentials;
  std::vector<ColumnKind> columns;
  // Literals made from the bytes of a UTF-8 text and of a binary value.
  std::string (*textLiteral)(const std::string& utf8);
  std::string (*binaryLiteral)(const std::string& bytes);
  // Appended to the declaration of a text column and of the table.
  const char* textCharset;
  const char* tableOptions;
  // The database keeps text longer than the declared width.
  bool keepsLongerText;
  // TIME values outside a day that the database stores.
  std::vector<std::string> timesBeyondADay;
};

extern const Profile kProfiles[3];

std::string ColumnName(const ColumnKind& column);
bool IsLong(Kind kind);

// The statements that make the table afresh and fill it: rows of literals from the fixed seed, the
// first row all NULL.
std::vector<std::string> TableStatements(const Profile& profile, int rows);
std::string TableName();

using testing_support::HexOf;

}  // namespace ovdb::round_trip
