// A host's slips: handles used after their logoff, bindings that belong to another rowset, buffers
// smaller than their type, requests for columns that do not exist. None of them may crash the
// host's process, and every failure answers a code of the export with a reason in its chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "dbdll/odbc/api/odbc_headers.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::HostLogon;
using logon_testing::LogonAnswer;
using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};
const DatabaseProfile kPostgres{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr};
const DatabaseProfile kMariaDb{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr};

// A failure answers the code its export lists for it, and its chain says why.
void ExpectRefusedWithReason(const char* call, DbResult result, const DbErrorInfo* errors,
                             DbResult expected) {
  SCOPED_TRACE(call);
  EXPECT_EQ(result, expected);
  ASSERT_NE(errors, nullptr) << "answered " << result << " without a chain";
  EXPECT_EQ(errors->code, result);
  ASSERT_NE(errors->text, nullptr);
  EXPECT_NE(std::u16string(errors->text), u"");
}

class HostSlips : public ::testing::TestWithParam<const DatabaseProfile*> {
 protected:
  HostSlips() : session_(*GetParam()) {}
  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }
  QuerySession session_;
};

// The next record, read with the one binding; its null flag, type and kind are not looked at.
DbResult ReadRecordEx(DbRowsetHandle* rowset, DbFieldBinding* binding, DbErrorInfo** errors) {
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* bindings[] = {binding};
  uint16_t nullFlags[1] = {};
  uint32_t types[1] = {};
  uint32_t kinds[1] = {};
  return DbReadRecordEx(rowset, DbReadDirection_Next, nullptr, &options, bindings, nullptr, nullptr, 1,
                        nullFlags, types, kinds, errors);
}

// A value read into no buffer of the host's; memory the driver gave is released.
DbResult ReadField(DbRowsetHandle* rowset, const DbFieldBinding* binding, DbErrorInfo** errors) {
  void* value = nullptr;
  uint16_t isNull = 0;
  uint32_t type = 0;
  uint32_t kind = 0;
  const DbResult result = DbReadFieldValue(rowset, binding, 0, 0, &value, 0, &isNull, &type, &kind, errors);
  if (result == 0 && isNull == 0 && kind == DbValueKind_DriverMemory) DbFreeFieldValue(value);
  return result;
}

// Once its logoff has closed the statement, what is left of a rowset refuses every call with a
// reason, and its binding is still released.
TEST_P(HostSlips, ARowsetAfterItsLogoffRefusesEveryCallWithAReason) {
  Rowset rowset = session_.Open(u"SELECT 1 UNION ALL SELECT 2");
  ASSERT_TRUE(rowset);
  DbFieldBinding* binding = Bind(rowset.get(), 1).release();
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  session_.LogOff();

  DbRowsetHandle* const left = rowset.get();
  struct Call {
    const char* name;
    DbResult expected;
    std::function<DbResult(DbErrorInfo**)> run;
  };
  const Call calls[] = {
      {"DbReadRecord", DbErr_Unexpected,
       [&](DbErrorInfo** errors) {
         const DbReadOptions options{0, 1, 0};
         return DbReadRecord(left, DbReadDirection_Next, nullptr, &options, errors);
       }},
      {"DbReadRecordEx", DbErr_Unexpected,
       [&](DbErrorInfo** errors) { return ReadRecordEx(left, binding, errors); }},
      {"DbReadFieldValue", DbErr_Unexpected,
       [&](DbErrorInfo** errors) { return ReadField(left, binding, errors); }},
      {"DbCancelQuery", DbErr_Unexpected,
       [&](DbErrorInfo** errors) { return DbCancelQuery(nullptr, left, errors); }},
      {"DbFetchRowsetFields", DbErr_InvalidArgument,
       [&](DbErrorInfo** errors) {
         uint32_t count = 7;
         DbFieldInfo** fields = nullptr;
         const DbResult result = DbFetchRowsetFields(left, &count, &fields, errors);
         DbFreeFieldList(result == 0 ? count : 0, fields);
         return result;
       }},
      {"DbBindToFieldEx", DbErr_InvalidArgument,
       [&](DbErrorInfo** errors) {
         const DbFieldBindingRequest request = ByNumber(1);
         DbFieldBinding* another = nullptr;
         uint16_t bound = 7;
         const DbResult result = DbBindToFieldEx(left, &request, &bound, &another, errors);
         DbFreeFieldBinding(another);
         return result;
       }},
  };
  for (const Call& call : calls) {
    Errors errors;
    const DbResult result = call.run(&errors.head);
    ExpectRefusedWithReason(call.name, result, errors.head, call.expected);
  }
  uint32_t count = 7;
  EXPECT_EQ(DbGetNRecords(rowset.get(), 0, &count), 0u);
  EXPECT_EQ(DbCloseRowset(rowset.release(), nullptr), 0u);
  EXPECT_EQ(DbFreeFieldBinding(binding), 0u);
}

// A binding made on one rowset and handed to another, or one the host wrote itself, names a column
// that the other result may not have: refused, never read past the result's columns.
TEST_P(HostSlips, ABindingOfAnotherRowsetIsRefusedWithAReason) {
  Rowset wide = session_.Open(u"SELECT 1, 2, 3");
  ASSERT_TRUE(wide);
  Binding third = Bind(wide.get(), 3);
  ASSERT_TRUE(third);
  wide.reset();
  DbFieldBinding invented[] = {{999, 0}, {999, 1}, {0xFFFFFFFFu, 1}};
  DbFieldBinding* cases[] = {third.get(), &invented[0], &invented[1], &invented[2]};
  for (DbFieldBinding* binding : cases) {
    SCOPED_TRACE(std::to_string(binding->columnIndex) + " bound " + std::to_string(binding->bound));
    Rowset narrow = session_.Open(u"SELECT 4 UNION ALL SELECT 5");
    ASSERT_TRUE(narrow);
    ASSERT_EQ(Fetch(narrow.get()), 0u);
    {
      Errors errors;
      const DbResult result = ReadField(narrow.get(), binding, &errors.head);
      ExpectRefusedWithReason("DbReadFieldValue", result, errors.head, DbErr_Unexpected);
    }
    {
      Errors errors;
      const DbResult result = ReadRecordEx(narrow.get(), binding, &errors.head);
      ExpectRefusedWithReason("DbReadRecordEx", result, errors.head, DbErr_Unexpected);
    }
  }
}

// Requests for a column that the result does not have answer 400 with a reason, and still hand out
// the binding that the host frees.
TEST_P(HostSlips, RequestsForColumnsTheResultLacksSayWhy) {
  Rowset rowset = session_.Open(u"SELECT 1 AS a");
  ASSERT_TRUE(rowset);
  const DbFieldBindingRequest cases[] = {ByNumber(0),       ByNumber(2),     ByNumber(0xFFFFFFFFu),
                                         ByName(u"", 0),    ByName(u"b", 0), ByName(u"a", 1),
                                         ByName(nullptr, 0)};
  for (const DbFieldBindingRequest& request : cases) {
    SCOPED_TRACE(request.columnNumber * 100 + request.occurrence);
    Errors errors;
    DbFieldBinding* binding = nullptr;
    uint16_t bound = 7;
    const DbResult result = DbBindToFieldEx(rowset.get(), &request, &bound, &binding, &errors.head);
    EXPECT_NE(binding, nullptr);
    EXPECT_EQ(bound, 0u);
    DbFreeFieldBinding(binding);
    ExpectRefusedWithReason("DbBindToFieldEx", result, errors.head, DbErr_FieldNotFound);
  }
}

// A column that the driver writes straight into the host's Int32 buffer is read with
// DbReadFieldValue as well, at every record and as often as the host asks: its value stays in that
// buffer, a NULL one is told by its flag.
TEST_P(HostSlips, AFieldBoundToTheHostsBufferIsReadAtEachRecord) {
  Rowset rowset = session_.Open(u"SELECT 42 UNION ALL SELECT NULL");
  ASSERT_TRUE(rowset);
  int32_t value = -1;
  const DbFieldBindingRequest request = ByNumber(1, &value, sizeof value, DbValueType_Int32);
  DbFieldBinding* made = nullptr;
  uint16_t bound = 7;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
  Binding binding(made);
  ASSERT_EQ(bound, 1u);
  struct Record {
    uint16_t isNull;
    int32_t value;
  };
  for (const Record expected : {Record{0, 42}, Record{1, 0}}) {
    ASSERT_EQ(Fetch(rowset.get()), 0u);
    for (int read = 0; read < 2; ++read) {
      SCOPED_TRACE(std::to_string(expected.value) + " read " + std::to_string(read));
      void* target = &value;
      uint16_t isNull = 7;
      uint32_t type = 777;
      uint32_t kind = 777;
      Errors errors;
      ASSERT_EQ(DbReadFieldValue(rowset.get(), binding.get(), 0, 0, &target, sizeof value, &isNull, &type,
                                 &kind, &errors.head),
                0u)
          << ToUtf8(errors.Text());
      EXPECT_EQ(target, &value);
      EXPECT_EQ(isNull, expected.isNull);
      if (expected.isNull) continue;
      EXPECT_EQ(value, expected.value);
      EXPECT_EQ(type, static_cast<uint32_t>(DbValueType_Int32));
      EXPECT_EQ(kind, static_cast<uint32_t>(DbValueKind_HostBuffer));
    }
  }
}

// Directions and options that the export refuses come with a reason.
TEST_P(HostSlips, RefusedReadsSayWhy) {
  Rowset rowset = session_.Open(u"SELECT 1");
  ASSERT_TRUE(rowset);
  const DbReadOptions options{0, 1, 0};
  const DbReadOptions noFetch{0, 0, 0};
  struct Case {
    const DbReadOptions* options;
    int32_t direction;
    DbResult expected;
  };
  const Case cases[] = {{&options, 0, DbErr_Unexpected},
                        {&options, 6, DbErr_Unexpected},
                        {&options, -1, DbErr_Unexpected},
                        {&options, 3, DbErr_NotSupported},
                        {&options, 5, DbErr_NotSupported},
                        {nullptr, DbReadDirection_Next, DbErr_InvalidArgument},
                        {&noFetch, DbReadDirection_First, DbErr_FetchFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Errors errors;
    const DbResult result = DbReadRecord(rowset.get(), c.direction, nullptr, c.options, &errors.head);
    ExpectRefusedWithReason("DbReadRecord", result, errors.head, c.expected);
  }
  // None of them moved the cursor.
  EXPECT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_EQ(Fetch(rowset.get()), static_cast<DbResult>(DbErr_EndOfData));
}

// A record read with more bindings than the host gave arrays for, or with a null binding among
// them, is refused without touching what is not there.
TEST_P(HostSlips, ReadRecordExWithMissingBindingsOrArrays) {
  Rowset rowset = session_.Open(u"SELECT 1, 2 UNION ALL SELECT 3, 4 UNION ALL SELECT 5, 6");
  ASSERT_TRUE(rowset);
  int32_t first = 0;
  DbFieldBindingRequest request = ByNumber(1, &first, sizeof first, DbValueType_Int32);
  DbFieldBinding* made = nullptr;
  uint16_t bound = 0;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
  const Binding binding(made);
  DbFieldBinding* withHole[] = {made, nullptr};
  DbFieldBinding* one[] = {made};
  uint16_t nullFlags[2] = {};
  uint32_t types[2] = {};
  uint32_t kinds[2] = {};
  struct Case {
    const char* name;
    DbFieldBinding** bindings;
    uint32_t count;
    bool arrays;
  };
  const Case cases[] = {{"null binding", withHole, 2, true},
                        {"null arrays", one, 1, false},
                        {"null array of bindings", nullptr, 1, true}};
  const DbReadOptions options{0, 1, 0};
  for (const Case& c : cases) {
    Errors errors;
    const DbResult result = DbReadRecordEx(
        rowset.get(), DbReadDirection_Next, nullptr, &options, c.bindings, nullptr, nullptr, c.count,
        c.arrays ? nullFlags : nullptr, c.arrays ? types : nullptr, c.arrays ? kinds : nullptr, &errors.head);
    ExpectRefusedWithReason(c.name, result, errors.head, DbErr_InvalidArgument);
  }
}

// A statement without text is refused before it reaches the driver; a procedure's call without a
// query, or an empty text, is the driver's to refuse, with its reason.
TEST_P(HostSlips, StatementsWithoutTextSayWhy) {
  DbQueryDefinition empty{};
  empty.size = sizeof empty;
  struct Case {
    const DbQueryDefinition* query;
    const DbChar* text;
    uint32_t mode;
    DbResult expected;
  };
  const Case cases[] = {{nullptr, nullptr, DbExecuteMode_Direct, DbErr_InvalidArgument},
                        {nullptr, u"x", DbExecuteMode_StoredProcedure, DbErr_ExecuteFailed},
                        {&empty, u"x", DbExecuteMode_StoredProcedure, DbErr_ExecuteFailed},
                        {nullptr, u"", DbExecuteMode_Direct, DbErr_ExecuteFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + (c.query ? " query" : "") + (c.text ? " text" : ""));
    DbRowsetHandle* rowset = nullptr;
    Errors errors;
    const DbResult result = DbExecuteQuery(session_.server(), c.mode, c.query, nullptr, c.text, nullptr,
                                           &rowset, nullptr, &errors.head);
    EXPECT_EQ(rowset, nullptr);
    DbCloseRowset(rowset, nullptr);
    ExpectRefusedWithReason("DbExecuteQuery", result, errors.head, c.expected);
  }
}

std::string ProfileName(const ::testing::TestParamInfo<const DatabaseProfile*>& info) {
  return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, HostSlips, ::testing::Values(&kSqlite, &kPostgres, &kMariaDb),
                         ProfileName);

// A "Connection Handle" that is an address of the process but no connection, or a connection that
// is not connected, is refused with a reason rather than adopted.
TEST(HostSlipsConnectionHandle, AValueThatIsNoConnectedHandleIsRefusedWithAReason) {
  const logon_testing::StartedDriver driver;
  SQLHENV env = SQL_NULL_HENV;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLHDBC unconnected = SQL_NULL_HDBC;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &unconnected)));
  void* block = std::calloc(1, 4096);
  struct Case {
    const char* name;
    int64_t value;
  };
  const Case cases[] = {
      {"heap block", static_cast<int64_t>(reinterpret_cast<intptr_t>(block))},
      {"environment handle", static_cast<int64_t>(reinterpret_cast<intptr_t>(env))},
      {"unconnected connection", static_cast<int64_t>(reinterpret_cast<intptr_t>(unconnected))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostLogon logon;
    logon.Int64(u"Connection Handle", c.value);
    LogonAnswer answer = logon_testing::LogOn(logon.get());
    ExpectRefusedWithReason("DbLogonServer", answer.result, answer.errors, DbErr_InvalidArgument);
  }
  std::free(block);
  SQLFreeHandle(SQL_HANDLE_DBC, unconnected);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
}  // namespace ovdb::query_testing
