// A logon to one test database, through the exports as a host makes it, with the few steps every
// query test takes: run a statement, open a rowset, bind a column, read a value.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/logon/host_logon.h"

namespace ovdb::query_testing {

// What is particular to one database: how to reach it and how it names the types.
struct DatabaseProfile {
  const char* name;
  // The settings' prefix: OVDB_TEST_SQLITE, OVDB_TEST_POSTGRES or OVDB_TEST_MARIADB.
  const char* prefix;
  bool needsCredentials;
  // A text column that holds any character, a binary literal of bytes in hexadecimal, and a text
  // literal of UTF-8 bytes in hexadecimal.
  const char* textCharset;
  std::string (*binaryLiteral)(const std::string& hex);
  std::string (*textLiteral)(const std::string& hex);
};

struct RowsetCloser {
  void operator()(DbRowsetHandle* rowset) const { EXPECT_EQ(DbCloseRowset(rowset, nullptr), 0u); }
};
using Rowset = std::unique_ptr<DbRowsetHandle, RowsetCloser>;

// Opens the query and reads its first row's first value as text; the rowset stays open in kept when
// given. A text in parentheses says what went wrong otherwise.
std::u16string FirstValue(DbServerHandle* server, std::u16string_view sql, Rowset* kept = nullptr);

struct BindingFreer {
  void operator()(DbFieldBinding* binding) const { DbFreeFieldBinding(binding); }
};
using Binding = std::unique_ptr<DbFieldBinding, BindingFreer>;

// An error chain, released with the answer.
struct Errors {
  Errors() = default;
  Errors(const Errors&) = delete;
  Errors& operator=(const Errors&) = delete;
  ~Errors() { DbFreeErrorInfo(head); }
  std::u16string Text() const { return head && head->text ? std::u16string(head->text) : std::u16string(); }
  DbErrorInfo* head = nullptr;
};

// One value as DbReadFieldValue handed it over, copied out of whatever memory it came in.
struct ReadValue {
  DbResult result = DbErr_Unexpected;
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
  bool pointerNull = false;
  std::vector<std::byte> bytes;
};

class QuerySession {
 public:
  // A null search path leaves the query builder to be found beside the driver.
  explicit QuerySession(const DatabaseProfile& profile, const char16_t* queryBuilderSearchPath = nullptr);
  QuerySession(const QuerySession&) = delete;
  QuerySession& operator=(const QuerySession&) = delete;
  ~QuerySession();

  DbServerHandle* server() const { return logon_->server; }
  bool LoggedOn() const { return logon_ && logon_->result == DbErr_NoError; }
  std::u16string LogonErrors() const { return logon_ ? logon_->AllErrorText() : u""; }

  // Ends the logon as a host that abandons a session does, with its rowsets still open.
  void LogOff() { logon_.reset(); }

  // Runs a statement that returns no rows; fails the test when it fails.
  void Run(const std::u16string& sql);
  // The rowset of a query; null (and a test failure) when it fails.
  Rowset Open(const std::u16string& sql);

 private:
  logon_testing::StartedDriver driver_;
  std::optional<logon_testing::LogonAnswer> logon_;
};

// A request for the column with that number, with an optional host buffer.
DbFieldBindingRequest ByNumber(uint32_t number, void* buffer = nullptr, uint32_t size = 0,
                               uint32_t type = DbValueType_Unset);
DbFieldBindingRequest ByName(const DbChar* name, uint32_t occurrence);

Binding Bind(DbRowsetHandle* rowset, uint32_t number);
DbResult Fetch(DbRowsetHandle* rowset);
// The current record's value, read into a host buffer of that size (none for 0).
ReadValue Read(DbRowsetHandle* rowset, const DbFieldBinding* binding, uint32_t hostSize);
// The bytes of a value of that host type; texts end at their terminator instead.
std::size_t SizeOfType(uint32_t type);

std::vector<std::byte> BytesOf(const void* data, std::size_t size);
template <typename T>
std::vector<std::byte> BytesOf(const T& value) {
  return BytesOf(&value, sizeof(T));
}
std::vector<std::byte> TextBytes(const std::u16string& text);

// Text made from the hexadecimal digits of its UTF-8 bytes, written so that no driver reads the text
// itself in a statement (SQLite's cannot take characters beyond ASCII there).
std::string SqliteTextOfHex(const std::string& hex);
std::string PostgresTextOfHex(const std::string& hex);
std::string MariadbTextOfHex(const std::string& hex);

}  // namespace ovdb::query_testing
