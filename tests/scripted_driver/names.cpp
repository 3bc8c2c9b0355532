/*
 * Translates between ODBC's numeric codes and their symbolic names by linear search through
 * constant tables. Going from number to name, a code that a table lacks comes out as its decimal
 * digits, so a log line can still be written. Going from name to number, the text is tried as a
 * number first and then compared in upper case. The information types carry more than a name:
 * their kind decides how SQLGetInfoW writes the answer, and their default text is what it falls
 * back on. Lookups of these types return pointers into the table, which lives as long as the
 * driver is loaded.
 */
#include "tests/scripted_driver/names.h"

#include <array>

#include "tests/scripted_driver/script.h"

namespace ovdb::scripted {
namespace {

// What the connection code reads after a connect, and a few neighbours that later areas will want.
// SQL_DATA_SOURCE_NAME, SQL_DATABASE_NAME and SQL_USER_NAME default to the connection's own values.
constexpr std::array kInfoTypes = {
    InfoType{"SQL_MAX_DRIVER_CONNECTIONS", SQL_MAX_DRIVER_CONNECTIONS, InfoKind::UInt16, "0"},
    InfoType{"SQL_MAX_CONCURRENT_ACTIVITIES", SQL_MAX_CONCURRENT_ACTIVITIES, InfoKind::UInt16, "1"},
    InfoType{"SQL_DATA_SOURCE_NAME", SQL_DATA_SOURCE_NAME, InfoKind::Text, ""},
    InfoType{"SQL_DRIVER_NAME", SQL_DRIVER_NAME, InfoKind::Text, "ovdb_scripted_odbc.so"},
    InfoType{"SQL_DRIVER_VER", SQL_DRIVER_VER, InfoKind::Text, "01.00.0000"},
    InfoType{"SQL_SERVER_NAME", SQL_SERVER_NAME, InfoKind::Text, "scripted"},
    InfoType{"SQL_SEARCH_PATTERN_ESCAPE", SQL_SEARCH_PATTERN_ESCAPE, InfoKind::Text, "\\"},
    InfoType{"SQL_DATABASE_NAME", SQL_DATABASE_NAME, InfoKind::Text, ""},
    InfoType{"SQL_DBMS_NAME", SQL_DBMS_NAME, InfoKind::Text, "Scripted"},
    InfoType{"SQL_DBMS_VER", SQL_DBMS_VER, InfoKind::Text, "01.00.0000"},
    InfoType{"SQL_ACCESSIBLE_TABLES", SQL_ACCESSIBLE_TABLES, InfoKind::Text, "Y"},
    InfoType{"SQL_ACCESSIBLE_PROCEDURES", SQL_ACCESSIBLE_PROCEDURES, InfoKind::Text, "Y"},
    InfoType{"SQL_PROCEDURES", SQL_PROCEDURES, InfoKind::Text, "Y"},
    InfoType{"SQL_CONCAT_NULL_BEHAVIOR", SQL_CONCAT_NULL_BEHAVIOR, InfoKind::UInt16, "0"},
    InfoType{"SQL_CURSOR_COMMIT_BEHAVIOR", SQL_CURSOR_COMMIT_BEHAVIOR, InfoKind::UInt16, "2"},
    InfoType{"SQL_CURSOR_ROLLBACK_BEHAVIOR", SQL_CURSOR_ROLLBACK_BEHAVIOR, InfoKind::UInt16, "2"},
    InfoType{"SQL_DATA_SOURCE_READ_ONLY", SQL_DATA_SOURCE_READ_ONLY, InfoKind::Text, "N"},
    InfoType{"SQL_DEFAULT_TXN_ISOLATION", SQL_DEFAULT_TXN_ISOLATION, InfoKind::UInt32, "2"},
    InfoType{"SQL_IDENTIFIER_CASE", SQL_IDENTIFIER_CASE, InfoKind::UInt16, "4"},
    InfoType{"SQL_IDENTIFIER_QUOTE_CHAR", SQL_IDENTIFIER_QUOTE_CHAR, InfoKind::Text, "\""},
    InfoType{"SQL_MAX_COLUMN_NAME_LEN", SQL_MAX_COLUMN_NAME_LEN, InfoKind::UInt16, "128"},
    InfoType{"SQL_MAX_SCHEMA_NAME_LEN", SQL_MAX_SCHEMA_NAME_LEN, InfoKind::UInt16, "128"},
    InfoType{"SQL_MAX_CATALOG_NAME_LEN", SQL_MAX_CATALOG_NAME_LEN, InfoKind::UInt16, "128"},
    InfoType{"SQL_MAX_TABLE_NAME_LEN", SQL_MAX_TABLE_NAME_LEN, InfoKind::UInt16, "128"},
    InfoType{"SQL_MULT_RESULT_SETS", SQL_MULT_RESULT_SETS, InfoKind::Text, "N"},
    InfoType{"SQL_OWNER_TERM", SQL_OWNER_TERM, InfoKind::Text, "schema"},
    InfoType{"SQL_PROCEDURE_TERM", SQL_PROCEDURE_TERM, InfoKind::Text, "procedure"},
    InfoType{"SQL_CATALOG_NAME_SEPARATOR", SQL_CATALOG_NAME_SEPARATOR, InfoKind::Text, "."},
    InfoType{"SQL_CATALOG_TERM", SQL_CATALOG_TERM, InfoKind::Text, "catalog"},
    InfoType{"SQL_TABLE_TERM", SQL_TABLE_TERM, InfoKind::Text, "table"},
    InfoType{"SQL_TXN_CAPABLE", SQL_TXN_CAPABLE, InfoKind::UInt16, "2"},
    InfoType{"SQL_USER_NAME", SQL_USER_NAME, InfoKind::Text, ""},
    InfoType{"SQL_TXN_ISOLATION_OPTION", SQL_TXN_ISOLATION_OPTION, InfoKind::UInt32, "15"},
    InfoType{"SQL_DRIVER_ODBC_VER", SQL_DRIVER_ODBC_VER, InfoKind::Text, "03.80"},
    InfoType{"SQL_GETDATA_EXTENSIONS", SQL_GETDATA_EXTENSIONS, InfoKind::UInt32, "3"},
    InfoType{"SQL_FILE_USAGE", SQL_FILE_USAGE, InfoKind::UInt16, "0"},
    InfoType{"SQL_NULL_COLLATION", SQL_NULL_COLLATION, InfoKind::UInt16, "0"},
    InfoType{"SQL_SCHEMA_USAGE", SQL_SCHEMA_USAGE, InfoKind::UInt32, "31"},
    InfoType{"SQL_CATALOG_USAGE", SQL_CATALOG_USAGE, InfoKind::UInt32, "31"},
    InfoType{"SQL_QUOTED_IDENTIFIER_CASE", SQL_QUOTED_IDENTIFIER_CASE, InfoKind::UInt16, "3"},
    InfoType{"SQL_CATALOG_LOCATION", SQL_CATALOG_LOCATION, InfoKind::UInt16, "1"},
    InfoType{"SQL_OJ_CAPABILITIES", SQL_OJ_CAPABILITIES, InfoKind::UInt32, "127"},
    InfoType{"SQL_CATALOG_NAME", SQL_CATALOG_NAME, InfoKind::Text, "Y"},
    InfoType{"SQL_MAX_IDENTIFIER_LEN", SQL_MAX_IDENTIFIER_LEN, InfoKind::UInt16, "128"},
    InfoType{"SQL_ASYNC_MODE", SQL_ASYNC_MODE, InfoKind::UInt32, "0"},
    InfoType{"SQL_CONVERT_FUNCTIONS", SQL_CONVERT_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_NUMERIC_FUNCTIONS", SQL_NUMERIC_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_STRING_FUNCTIONS", SQL_STRING_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_SYSTEM_FUNCTIONS", SQL_SYSTEM_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_TIMEDATE_FUNCTIONS", SQL_TIMEDATE_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_AGGREGATE_FUNCTIONS", SQL_AGGREGATE_FUNCTIONS, InfoKind::UInt32, "0"},
    InfoType{"SQL_MAX_ASYNC_CONCURRENT_STATEMENTS", SQL_MAX_ASYNC_CONCURRENT_STATEMENTS, InfoKind::UInt32,
             "0"},
};

// Used in both directions, by AttributeName and ParseAttribute. An attribute left out of this
// table is logged as its number, and a script can refer to it by number only. Names must be in
// upper case, because ParseAttribute raises its input to upper case before comparing.
constexpr std::array kAttributes = {
    Named{"SQL_ATTR_ACCESS_MODE", SQL_ATTR_ACCESS_MODE},
    Named{"SQL_ATTR_AUTOCOMMIT", SQL_ATTR_AUTOCOMMIT},
    Named{"SQL_ATTR_LOGIN_TIMEOUT", SQL_ATTR_LOGIN_TIMEOUT},
    Named{"SQL_ATTR_TRACE", SQL_ATTR_TRACE},
    Named{"SQL_ATTR_TRACEFILE", SQL_ATTR_TRACEFILE},
    Named{"SQL_ATTR_TRANSLATE_LIB", SQL_ATTR_TRANSLATE_LIB},
    Named{"SQL_ATTR_TRANSLATE_OPTION", SQL_ATTR_TRANSLATE_OPTION},
    Named{"SQL_ATTR_TXN_ISOLATION", SQL_ATTR_TXN_ISOLATION},
    Named{"SQL_ATTR_CURRENT_CATALOG", SQL_ATTR_CURRENT_CATALOG},
    Named{"SQL_ATTR_ODBC_CURSORS", SQL_ATTR_ODBC_CURSORS},
    Named{"SQL_ATTR_QUIET_MODE", SQL_ATTR_QUIET_MODE},
    Named{"SQL_ATTR_PACKET_SIZE", SQL_ATTR_PACKET_SIZE},
    Named{"SQL_ATTR_CONNECTION_TIMEOUT", SQL_ATTR_CONNECTION_TIMEOUT},
    Named{"SQL_ATTR_CONNECTION_DEAD", SQL_ATTR_CONNECTION_DEAD},
    Named{"SQL_ATTR_ANSI_APP", SQL_ATTR_ANSI_APP},
};

// Read only from number to name, for CompletionName. SQL_DRIVER_NOPROMPT is 0, so a completion of
// 0 is written by name, while an unlisted 9 is written as "9".
constexpr std::array kCompletions = {
    Named{"SQL_DRIVER_NOPROMPT", SQL_DRIVER_NOPROMPT},
    Named{"SQL_DRIVER_COMPLETE", SQL_DRIVER_COMPLETE},
    Named{"SQL_DRIVER_PROMPT", SQL_DRIVER_PROMPT},
    Named{"SQL_DRIVER_COMPLETE_REQUIRED", SQL_DRIVER_COMPLETE_REQUIRED},
};

// The handle kinds that HandleTypeName can name; another value is shown as digits.
constexpr std::array kHandleTypes = {
    Named{"SQL_HANDLE_ENV", SQL_HANDLE_ENV},
    Named{"SQL_HANDLE_DBC", SQL_HANDLE_DBC},
    Named{"SQL_HANDLE_STMT", SQL_HANDLE_STMT},
    Named{"SQL_HANDLE_DESC", SQL_HANDLE_DESC},
};

// The two ways to end a transaction, as SQLEndTran receives them.
constexpr std::array kCompletionTypes = {
    Named{"SQL_COMMIT", SQL_COMMIT},
    Named{"SQL_ROLLBACK", SQL_ROLLBACK},
};

}  // namespace

// Returns null for a type outside the table, which SQLGetInfoW turns into HY096. A new type
// therefore needs just a table entry to be answered, unless its default depends on the connection;
// then Answer in info.cpp needs a case as well.
const InfoType* FindInfoType(SQLUSMALLINT id) {
  for (const auto& type : kInfoTypes) {
    if (type.id == id) return &type;
  }
  return nullptr;
}

const InfoType* FindInfoType(std::string_view name) {
  // A number goes to the overload above, so "17" and "sql_dbms_name" reach the same entry. A
  // number that is not in the table ends in null here and is not tried as a name.
  if (const auto number = ParseNumber(name)) return FindInfoType(static_cast<SQLUSMALLINT>(*number));
  // The table holds its names in upper case, so raising the input makes the lookup indifferent to
  // case.
  const auto upper = UpperCase(name);
  for (const auto& type : kInfoTypes) {
    if (type.name == upper) return &type;
  }
  return nullptr;
}

// For example, 103 becomes "SQL_ATTR_LOGIN_TIMEOUT", and a number without an entry comes back as
// its own digits.
std::string AttributeName(SQLINTEGER attribute) {
  return NameOf(kAttributes, attribute);
}

std::optional<SQLINTEGER> ParseAttribute(std::string_view text) {
  // Unlike an information type, a numeric attribute is accepted without a look at the table, so a
  // script can use attributes that have no name here. Only an unknown name yields no value.
  if (const auto number = ParseNumber(text)) return static_cast<SQLINTEGER>(*number);
  const auto upper = UpperCase(text);
  for (const auto& entry : kAttributes) {
    if (entry.name == upper) return entry.value;
  }
  return std::nullopt;
}

// Tells text attributes from the rest, and answers false for attributes it does not know. The list
// is separate from kAttributes: a text attribute added to that table must be added here too, or it
// is taken for a number.
bool IsTextAttribute(SQLINTEGER attribute) {
  return attribute == SQL_ATTR_CURRENT_CATALOG || attribute == SQL_ATTR_TRACEFILE ||
         attribute == SQL_ATTR_TRANSLATE_LIB;
}

std::string CompletionName(SQLUSMALLINT completion) {
  return NameOf(kCompletions, completion);
}
// The 16-bit type widens to the SQLINTEGER that NameOf compares, so one template serves every
// table of Named entries.
std::string HandleTypeName(SQLSMALLINT handleType) {
  return NameOf(kHandleTypes, handleType);
}
std::string CompletionTypeName(SQLSMALLINT completionType) {
  return NameOf(kCompletionTypes, completionType);
}

}  // namespace ovdb::scripted
