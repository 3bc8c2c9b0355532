// A host's logon and a bare ODBC connection to the same test database, a table of the test's own,
// and the two readings that every test compares: the bare loop's (SQLGetData, each value whole in
// its own C type) and the driver's through the exports.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dbdll/odbc/api/odbc_headers.h"
#include "ovdb/ovdb.h"
#include "tests/databases/odbc_session.h"
#include "tests/query/query_session.h"
#include "tests/support/text_bytes.h"

namespace ovdb::reading_values {

struct TestDatabase {
  const char* name;
  const char* prefix;
  bool needsCredentials;
  // A text literal made of the hexadecimal digits of its UTF-8 bytes, and a binary literal.
  std::string (*textLiteral)(const std::string& hex);
  std::string (*binaryLiteral)(const std::string& hex);
  // Declarations of the columns the tests use.
  const char* text10;
  const char* binary8;
  const char* longText;
  const char* longBinary;
  const char* bigint;
  const char* dbl;
  const char* decimal;
  const char* timestamp;
};

extern const TestDatabase kTestDatabases[3];

// One value of the bare loop: its bytes in the C type asked for, or none for NULL.
using BareValue = std::optional<std::string>;
using BareRows = std::vector<std::vector<BareValue>>;

// One value as an export delivered it, copied out of wherever it came.
struct Delivered {
  DbResult result = DbErr_Unexpected;
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
  bool pointerNull = false;
  // A text in the host's buffer that ran to its end without a terminator.
  bool unterminated = false;
  std::string bytes;
  std::string errors;
};

class ReadingFixture : public ::testing::TestWithParam<int> {
 protected:
  ReadingFixture();
  ~ReadingFixture() override;

  const TestDatabase& Database() const { return kTestDatabases[GetParam()]; }
  DbServerHandle* Server() const { return session_->server(); }

  // Runs a statement on the bare connection; fails the test when it fails.
  void Bare(const std::string& sql);
  // Makes the test's own table with those column declarations, dropped at the end.
  const std::string& MakeTable(const std::string& columns);
  BareRows BareRead(const std::string& sql, const std::vector<SQLSMALLINT>& cTypes);
  // Inserts the texts into a table of columns (id, text), with the ids 1, 2 and on.
  void InsertTexts(const std::string& table, const std::vector<std::u32string>& texts);

  query_testing::Rowset Open(const std::string& sql);

  std::optional<query_testing::QuerySession> session_;
  testing::OdbcSession bare_;
  std::string table_;
};

std::u16string Utf16(const std::string& ascii);
using testing_support::AppendUtf8;
using testing_support::HexOf;
using testing_support::Utf16Of;

// The current record's value read into a host buffer of exactly that many bytes (none for 0), so
// that the sanitizer sees a write beyond it.
Delivered ReadInto(DbRowsetHandle* rowset, const DbFieldBinding* binding, uint32_t size);

// A binding made with DbBindToFieldEx; bound is its *bound.
struct MadeBinding {
  DbResult result = DbErr_Unexpected;
  uint16_t bound = 7;
  query_testing::Binding binding;
};
MadeBinding BindEx(DbRowsetHandle* rowset, uint32_t number, void* buffer, uint32_t size, uint32_t type);

DbResult ReadRecordEx(DbRowsetHandle* rowset, int32_t direction, std::vector<DbFieldBinding*>& bindings,
                      std::vector<uint16_t>& nulls, std::vector<uint32_t>& types,
                      std::vector<uint32_t>& kinds, std::string* errors = nullptr);

// A DbDecimal written as the shortest decimal text of its value ("-12.3", "0").
std::string DecimalText(const DbDecimal& value);
// A number as the database wrote it, in the same shortest form.
std::string NormalNumber(std::string text);

// The day number the host's dates use (1 January 2000 is 2451544): the Julian calendar before 15
// October 1582, the Gregorian from then on, -1 for the days between.
int32_t DayNumber(int year, int month, int day);

std::string ParamName(const ::testing::TestParamInfo<int>& info);

}  // namespace ovdb::reading_values
