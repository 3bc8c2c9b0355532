// The three test databases as the companion's SQL meets them: a connection through plain ODBC,
// statements run as given, and their rows read back as text.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "companions/querybuilder/query_builder_interface.h"
#include "tests/databases/odbc_session.h"

namespace ovdb::testing {

struct DatabaseProfile {
  const char* name;
  // The ODBC driver's file name, as the driver hands it to the companion.
  const char16_t* driverFile;
  // The prefix of the database's settings in the environment: OVDB_TEST_<prefix>_DSN ...
  const char* settings;
  bool fullOuterJoin;
};

extern const DatabaseProfile kDatabaseProfiles[3];

// Names the database in a failing test's parameter.
inline void PrintTo(const DatabaseProfile& profile, std::ostream* out) {
  *out << profile.name;
}

// A row's values joined by "|", a NULL written as "-".
using Rows = std::vector<std::string>;

class Database {
 public:
  explicit Database(const DatabaseProfile& profile);
  const DatabaseProfile& Profile() const { return profile_; }
  bool Connected() const { return connected_; }

  // The quote and separators that the connection reports, as the driver fills them in.
  QueryBuilderOptions Options();

  // Runs a statement that must succeed; a failure is a test failure with the server's message.
  void Execute(const std::u16string& sql);
  // Runs a statement and reads its first result; on failure the server's message comes back as
  // the only row, after "error: ".
  Rows Query(const std::u16string& sql);
  // Runs an INSERT with two markers, an id and a text bound as parameters, so that no literal of
  // the companion's is involved.
  void InsertText(const std::u16string& insert, int32_t id, const std::u16string& text);

 private:
  const DatabaseProfile& profile_;
  OdbcSession session_;
  bool connected_ = false;
};

}  // namespace ovdb::testing
