// The three test databases, each with the few words of SQL in which they differ, and a table of the
// test's own on each.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dbdll/odbc/rowset/rowset.h"
#include "tests/connection_open/connection_fixture.h"

namespace ovdb::testing {

struct DatabaseProfile {
  const char* name;
  std::u16string connectionString;
  const char16_t* doubleType;
  const char16_t* longTextType;
  const char16_t* longBinaryType;
  const char16_t* timestampType;
};

std::vector<DatabaseProfile> Databases();

class RowsetTest : public ConnectionTest {
 protected:
  // Every database's connection, opened once for the test.
  struct Database {
    DatabaseProfile profile;
    std::unique_ptr<CConnection> connection;
  };
  std::vector<Database>& OpenAll();

  // Runs a statement that returns no rows.
  static void Run(CConnection& connection, const std::u16string& sql);
  // A table of the test's own, made with the column list and dropped by the destructor.
  std::u16string MakeTable(CConnection& connection, const std::u16string& columns);

  ~RowsetTest() override;

 private:
  std::vector<Database> databases_;
  std::vector<std::pair<CConnection*, std::u16string>> tables_;
};

// The rowset's failure as text, for a failure message.
std::string Describe(const CErrorList& failure);

}  // namespace ovdb::testing
