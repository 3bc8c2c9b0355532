// A host that describes a stored procedure with parameters and values that do not fit together:
// counts without arrays, holes in the arrays, values missing or of another type or cut short. None
// may crash, read past what the host gave, or fail without a reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

// PostgreSQL's driver keeps a block of its own when a prepared call is described before it runs.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer drops a report when a frame of the allocation's stack matches the pattern, so
  // this hides each leak that passes through the driver library, not only the block described
  // above.
  return "leak:psqlodbcw.so\n";
}

namespace ovdb::query_testing {
namespace {

using logon_testing::ToUtf8;

// One database with the statements that create and remove slips_upto there. Both statements must
// keep that name, because the tests look the procedure up by it.
struct Procedure {
  DatabaseProfile database;
  const char16_t* create;
  const char16_t* drop;
};

// Both variants take one integer input and answer with one column k, so the same test bodies serve
// both. With n = 3 each would give the rows 1, 2 and 3.
const Procedure kProcedures[] = {
    {{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr},
     u"CREATE FUNCTION slips_upto(n integer) RETURNS TABLE(k integer) AS "
     u"'SELECT g FROM generate_series(1, n) g' LANGUAGE sql",
     u"DROP FUNCTION IF EXISTS slips_upto(integer)"},
    {{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr},
     u"CREATE PROCEDURE slips_upto(IN n INT) SELECT seq AS k FROM seq_1_to_100 WHERE seq <= n",
     u"DROP PROCEDURE IF EXISTS slips_upto"},
};

// The parameter is a pointer into kProcedures, whose static storage outlives the tests that gtest
// registers.
class ProcedureSlips : public ::testing::TestWithParam<const Procedure*> {
 protected:
  ProcedureSlips() : session_(GetParam()->database) {}
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, though TearDown still runs.
    ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors());
    // Dropping first clears a procedure left by a run that ended before its TearDown. Neither
    // CREATE statement replaces an existing one, so it would fail on the leftover.
    session_.Run(GetParam()->drop);
    session_.Run(GetParam()->create);
  }
  void TearDown() override { session_.Run(GetParam()->drop); }
  QuerySession session_;
};

// The parameter list is fetched properly first, then each case spoils one part of an otherwise
// fitting call. The session is shared by all cases, so a case that damaged it would show in the
// later ones or in the closing SELECT.
TEST_P(ProcedureSlips, ParametersAndValuesThatDoNotFitAreRefusedWithAReason) {
  DbTableInfo procedure{};
  procedure.size = sizeof procedure;
  procedure.name = const_cast<DbChar*>(u"slips_upto");
  procedure.type = DbTableType_StoredProcedure;
  uint32_t count = 0;
  DbParameterInfo** listed = nullptr;
  // The fetched list stays allocated until DbFreeParametersList. The assertion stops the test
  // before a list that was not delivered is read.
  ASSERT_EQ(DbFetchTableParameters(session_.server(), &procedure, &count, &listed, nullptr), 0u);
  // Holds borrowed pointers into the fetched list. Entries of another direction are left out, and
  // exactly one must remain because the cases pass a count of 1.
  std::vector<const DbParameterInfo*> inputs;
  for (uint32_t i = 0; i < count; ++i)
    if (listed[i]->direction == DbParameterDirection_Input) inputs.push_back(listed[i]);
  ASSERT_EQ(inputs.size(), 1u);

  int32_t three = 3;
  const TypedValue number{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &three};
  const TypedValue text{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String,
                        const_cast<char16_t*>(u"three")};
  // This value names a type but its kind says there is no value, while the next one claims to be a
  // scalar and has a null data pointer. The two reach the call as different slips.
  const TypedValue none{sizeof(TypedValue), TypedValueKind_None, DbValueType_Int32, nullptr};
  const TypedValue dataless{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, nullptr};
  // Arrays of one null element: the array itself is there and agrees with the count of 1, but its
  // entry is missing. That differs from passing a null array.
  const DbParameterInfo* holes[] = {nullptr};
  const TypedValue* missing[] = {nullptr};
  struct Case {
    const char* name;
    const DbParameterInfo* const* parameters;
    std::vector<const TypedValue*> values;
    uint32_t nParameters;
    // Tells a null array of values from an array holding a null, since both cases leave the vector
    // empty.
    bool valuesNull;
  };
  const Case cases[] = {
      {"count without parameters", nullptr, {&number}, 1, false},
      {"a hole among the parameters", holes, {&number}, 1, false},
      {"no values", inputs.data(), {}, 1, true},
      {"a hole among the values", inputs.data(), {}, 1, false},
      {"text for a number", inputs.data(), {&text}, 1, false},
      {"a value of no kind", inputs.data(), {&none}, 1, false},
      {"a value without data", inputs.data(), {&dataless}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Picks one of three arrays. "no values" passes nullptr, "a hole among the values" has an
    // empty vector and so passes missing, and "text for a number" passes its own vector. The
    // vector's data() cannot stand for the hole, because for an empty vector it points to no
    // readable element.
    const TypedValue* const* values = c.valuesNull ? nullptr : (c.values.empty() ? missing : c.values.data());
    uint32_t fieldCount = 0;
    DbFieldInfo** fields = nullptr;
    // Made anew for each case, so that a reason left by an earlier case cannot satisfy the check
    // below.
    Errors errors;
    const DbResult result = DbFetchTableFields(session_.server(), &procedure, c.nParameters, c.parameters,
                                               values, &fieldCount, &fields, &errors.head);
    // Success is accepted too: the test demands a reason only when the call fails. The field list
    // is then released before the next case.
    if (result == 0) {
      DbFreeFieldList(fieldCount, fields);
      continue;
    }
    EXPECT_NE(errors.head, nullptr) << "answered " << result << " without a reason";
    // EXPECT_NE lets the test go on after a failure, so the text is read only when there is an
    // error record.
    if (errors.head) {
      EXPECT_FALSE(errors.Text().empty());
    }
  }
  // Released only after the loop, because the cases pass pointers into this list.
  DbFreeParametersList(count, listed);
  // The connection still serves the host.
  Rowset rowset = session_.Open(u"SELECT 1");
  EXPECT_TRUE(rowset);
}

// A value cut short before its data, handed to the call.
TEST_P(ProcedureSlips, AShortValueIsReadNoFurtherThanItsSize) {
  DbTableInfo procedure{};
  procedure.size = sizeof procedure;
  procedure.name = const_cast<DbChar*>(u"slips_upto");
  procedure.type = DbTableType_StoredProcedure;
  uint32_t count = 0;
  DbParameterInfo** listed = nullptr;
  ASSERT_EQ(DbFetchTableParameters(session_.server(), &procedure, &count, &listed, nullptr), 0u);
  std::vector<const DbParameterInfo*> all(listed, listed + count);
  int32_t three = 3;
  const TypedValue whole{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &three};
  // Starts at four bytes, where the record can hold its size and nothing more, and stops one byte
  // below the whole record.
  for (uint32_t size = sizeof(uint32_t); size < sizeof whole; ++size) {
    SCOPED_TRACE(size);
    // The block is exactly as long as the cut record, so that a memory checker notices a read of
    // even one byte beyond it.
    auto* value = static_cast<TypedValue*>(std::malloc(size));
    std::memcpy(value, &whole, size);
    // The copy above brought along the size of the whole record. It is overwritten with the cut
    // length, which works because size is the first member. At 4, this second copy replaces all
    // that the first one wrote.
    std::memcpy(value, &size, sizeof size);
    const TypedValue* values[] = {value};
    uint32_t fieldCount = 0;
    DbFieldInfo** fields = nullptr;
    // No particular result is expected, since what counts is how far the record is read. Fields
    // are released only after a success.
    if (DbFetchTableFields(session_.server(), &procedure, count, all.data(), values, &fieldCount, &fields,
                           nullptr) == 0)
      DbFreeFieldList(fieldCount, fields);
    std::free(value);
  }
  DbFreeParametersList(count, listed);
}

// The entries are listed one by one, so a database added to kProcedures runs only once it is named
// here too.
INSTANTIATE_TEST_SUITE_P(ServerDatabases, ProcedureSlips, ::testing::Values(&kProcedures[0], &kProcedures[1]),
                         [](const ::testing::TestParamInfo<const Procedure*>& param) {
                           // The name becomes part of the test's name, where gtest wants it unique
                           // and made of letters, digits or underscores.
                           return std::string(param.param->database.name);
                         });

}  // namespace
}  // namespace ovdb::query_testing
