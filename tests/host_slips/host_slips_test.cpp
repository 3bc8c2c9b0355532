// A host's slips: handles used after their logoff, bindings that belong to another rowset, buffers
// smaller than their type, requests for columns that do not exist. None of them may crash the
// host's process, and every failure answers a code of the export with a reason in its chain.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "dbdll/odbc/api/odbc_headers.h"
#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::HostLogon;
using logon_testing::LogonAnswer;
using logon_testing::Setting16;
using logon_testing::ToUtf8;

const DatabaseProfile kSqlite{"SQLite", "OVDB_TEST_SQLITE", false, "", nullptr, nullptr};
const DatabaseProfile kPostgres{"PostgreSQL", "OVDB_TEST_POSTGRES", true, "", nullptr, nullptr};
const DatabaseProfile kMariaDb{"MariaDB", "OVDB_TEST_MARIADB", true, "", nullptr, nullptr};

// A failure answers one of the codes its export lists, and its chain says why.
void ExpectFailureWithReason(const char* call, DbResult result, const DbErrorInfo* errors,
                             std::initializer_list<DbResult> listed) {
  SCOPED_TRACE(call);
  EXPECT_NE(result, 0u);
  bool known = false;
  for (DbResult code : listed) known = known || code == result;
  EXPECT_TRUE(known) << "answered " << result;
  ASSERT_NE(errors, nullptr) << "answered " << result << " without a chain";
  ASSERT_NE(errors->text, nullptr);
  EXPECT_NE(std::u16string(errors->text), u"");
}

class HostSlips : public ::testing::TestWithParam<const DatabaseProfile*> {
 protected:
  HostSlips() : session_(*GetParam()) {}
  void SetUp() override { ASSERT_TRUE(session_.LoggedOn()) << ToUtf8(session_.LogonErrors()); }
  QuerySession session_;
};

// Once its logoff has closed the statement, what is left of a rowset refuses every call with a
// reason, and its binding is still released.
TEST_P(HostSlips, ARowsetAfterItsLogoffRefusesEveryCallWithAReason) {
  Rowset rowset = session_.Open(u"SELECT 1 UNION ALL SELECT 2");
  ASSERT_TRUE(rowset);
  DbFieldBinding* binding = Bind(rowset.get(), 1).release();
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  session_.LogOff();

  const DbReadOptions options{0, 1, 0};
  {
    Errors errors;
    const DbResult result = DbReadRecord(rowset.get(), DbReadDirection_Next, nullptr, &options, &errors.head);
    ExpectFailureWithReason("DbReadRecord", result, errors.head, {DbErr_Unexpected});
  }
  {
    Errors errors;
    DbFieldBinding* bindings[] = {binding};
    uint16_t nullFlags[1] = {};
    uint32_t types[1] = {};
    uint32_t kinds[1] = {};
    const DbResult result = DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings,
                                           nullptr, nullptr, 1, nullFlags, types, kinds, &errors.head);
    ExpectFailureWithReason("DbReadRecordEx", result, errors.head, {DbErr_Unexpected});
  }
  {
    Errors errors;
    void* value = nullptr;
    uint16_t isNull = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    const DbResult result =
        DbReadFieldValue(rowset.get(), binding, 0, 0, &value, 0, &isNull, &type, &kind, &errors.head);
    ExpectFailureWithReason("DbReadFieldValue", result, errors.head, {DbErr_Unexpected});
  }
  {
    Errors errors;
    const DbResult result = DbCancelQuery(nullptr, rowset.get(), &errors.head);
    ExpectFailureWithReason("DbCancelQuery", result, errors.head, {DbErr_Unexpected});
  }
  {
    Errors errors;
    uint32_t count = 7;
    DbFieldInfo** fields = nullptr;
    const DbResult result = DbFetchRowsetFields(rowset.get(), &count, &fields, &errors.head);
    ExpectFailureWithReason("DbFetchRowsetFields", result, errors.head, {DbErr_InvalidArgument});
    DbFreeFieldList(result == 0 ? count : 0, fields);
  }
  {
    Errors errors;
    const DbFieldBindingRequest request = ByNumber(1);
    DbFieldBinding* another = nullptr;
    uint16_t bound = 7;
    const DbResult result = DbBindToFieldEx(rowset.get(), &request, &bound, &another, &errors.head);
    ExpectFailureWithReason("DbBindToFieldEx", result, errors.head, {DbErr_InvalidArgument});
    DbFreeFieldBinding(another);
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
  const DbFieldBinding* cases[] = {third.get(), &invented[0], &invented[1], &invented[2]};
  for (const DbFieldBinding* binding : cases) {
    SCOPED_TRACE(std::to_string(binding->columnIndex) + " bound " + std::to_string(binding->bound));
    Rowset narrow = session_.Open(u"SELECT 4 UNION ALL SELECT 5");
    ASSERT_TRUE(narrow);
    ASSERT_EQ(Fetch(narrow.get()), 0u);
    {
      Errors errors;
      void* value = nullptr;
      uint16_t isNull = 0;
      uint32_t type = 0;
      uint32_t kind = 0;
      const DbResult result =
          DbReadFieldValue(narrow.get(), binding, 0, 0, &value, 0, &isNull, &type, &kind, &errors.head);
      if (result == 0 && kind == DbValueKind_DriverMemory) DbFreeFieldValue(value);
      ExpectFailureWithReason("DbReadFieldValue", result, errors.head,
                              {DbErr_InvalidArgument, DbErr_Unexpected});
    }
    {
      Errors errors;
      const DbReadOptions options{0, 1, 0};
      DbFieldBinding* bindings[] = {const_cast<DbFieldBinding*>(binding)};
      uint16_t nullFlags[1] = {};
      uint32_t types[1] = {};
      uint32_t kinds[1] = {};
      const DbResult result = DbReadRecordEx(narrow.get(), DbReadDirection_Next, nullptr, &options, bindings,
                                             nullptr, nullptr, 1, nullFlags, types, kinds, &errors.head);
      ExpectFailureWithReason("DbReadRecordEx", result, errors.head,
                              {DbErr_InvalidArgument, DbErr_Unexpected});
    }
  }
}

// Requests for a column that the result does not have answer 400 with a reason; a name that is
// absent altogether answers 12.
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
    DbFreeFieldBinding(binding);
    ExpectFailureWithReason("DbBindToFieldEx", result, errors.head,
                            {DbErr_FieldNotFound, DbErr_InvalidArgument});
  }
}

// A column bound to the host's buffer, read again with DbReadFieldValue into that buffer: the value,
// or a refusal that says why.
TEST_P(HostSlips, AFieldBoundToTheHostsBufferIsReadOrRefusedWithAReason) {
  Rowset rowset = session_.Open(u"SELECT 42");
  ASSERT_TRUE(rowset);
  int32_t value = -1;
  const DbFieldBindingRequest request = ByNumber(1, &value, sizeof value, DbValueType_Int32);
  DbFieldBinding* made = nullptr;
  uint16_t bound = 7;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &made, nullptr), 0u);
  Binding binding(made);
  ASSERT_EQ(Fetch(rowset.get()), 0u);
  EXPECT_EQ(value, 42);
  void* target = &value;
  uint16_t isNull = 7;
  uint32_t type = 777;
  uint32_t kind = 777;
  Errors errors;
  const DbResult result = DbReadFieldValue(rowset.get(), binding.get(), 0, 0, &target, sizeof value, &isNull,
                                           &type, &kind, &errors.head);
  if (result != 0) {
    ExpectFailureWithReason("DbReadFieldValue", result, errors.head,
                            {DbErr_Unexpected, DbErr_BufferTooSmall});
  } else {
    EXPECT_EQ(value, 42);
  }
}

// Directions and options that the export refuses come with a reason.
TEST_P(HostSlips, RefusedReadsSayWhy) {
  Rowset rowset = session_.Open(u"SELECT 1");
  ASSERT_TRUE(rowset);
  const DbReadOptions options{0, 1, 0};
  const DbReadOptions noFetch{0, 0, 0};
  struct Case {
    int32_t direction;
    const DbReadOptions* options;
    DbResult expected;
  };
  const Case cases[] = {{0, &options, DbErr_Unexpected},
                        {6, &options, DbErr_Unexpected},
                        {-1, &options, DbErr_Unexpected},
                        {3, &options, DbErr_NotSupported},
                        {5, &options, DbErr_NotSupported},
                        {DbReadDirection_Next, nullptr, DbErr_InvalidArgument},
                        {DbReadDirection_First, &noFetch, DbErr_FetchFailed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction);
    Errors errors;
    const DbResult result = DbReadRecord(rowset.get(), c.direction, nullptr, c.options, &errors.head);
    EXPECT_EQ(result, c.expected);
    ExpectFailureWithReason("DbReadRecord", result, errors.head, {c.expected});
  }
}

// A record read with more bindings than the host gave arrays for, or with a null binding among
// them, is refused or read without touching what is not there.
TEST_P(HostSlips, ReadRecordExWithMissingBindingsOrArrays) {
  Rowset rowset = session_.Open(u"SELECT 1, 2 UNION ALL SELECT 3, 4 UNION ALL SELECT 5, 6");
  ASSERT_TRUE(rowset);
  int32_t first = 0;
  DbFieldBindingRequest request = ByNumber(1, &first, sizeof first, DbValueType_Int32);
  DbFieldBinding* binding = nullptr;
  uint16_t bound = 0;
  ASSERT_EQ(DbBindToFieldEx(rowset.get(), &request, &bound, &binding, nullptr), 0u);
  const DbReadOptions options{0, 1, 0};
  {
    DbFieldBinding* bindings[] = {binding, nullptr};
    uint16_t nullFlags[2] = {};
    uint32_t types[2] = {};
    uint32_t kinds[2] = {};
    Errors errors;
    const DbResult result = DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings,
                                           nullptr, nullptr, 2, nullFlags, types, kinds, &errors.head);
    if (result != 0) ExpectFailureWithReason("null binding", result, errors.head, {DbErr_InvalidArgument});
  }
  {
    DbFieldBinding* bindings[] = {binding};
    Errors errors;
    const DbResult result = DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings,
                                           nullptr, nullptr, 1, nullptr, nullptr, nullptr, &errors.head);
    if (result != 0) ExpectFailureWithReason("null arrays", result, errors.head, {DbErr_InvalidArgument});
  }
  {
    Errors errors;
    uint16_t nullFlags[1] = {};
    uint32_t types[1] = {};
    uint32_t kinds[1] = {};
    const DbResult result = DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, nullptr,
                                           nullptr, nullptr, 1, nullFlags, types, kinds, &errors.head);
    if (result != 0)
      ExpectFailureWithReason("null array of bindings", result, errors.head, {DbErr_InvalidArgument});
  }
  DbFreeFieldBinding(binding);
}

// Statements without text or with a procedure call but no query answer 12 with a reason.
TEST_P(HostSlips, StatementsWithoutTextSayWhy) {
  DbQueryDefinition empty{};
  empty.size = sizeof empty;
  struct Case {
    uint32_t mode;
    const DbQueryDefinition* query;
    const DbChar* text;
  };
  const Case cases[] = {{DbExecuteMode_Direct, nullptr, nullptr},
                        {DbExecuteMode_StoredProcedure, nullptr, u"x"},
                        {DbExecuteMode_StoredProcedure, &empty, u"x"},
                        {DbExecuteMode_Direct, nullptr, u""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    DbRowsetHandle* rowset = nullptr;
    Errors errors;
    const DbResult result = DbExecuteQuery(session_.server(), c.mode, c.query, nullptr, c.text, nullptr,
                                           &rowset, nullptr, &errors.head);
    DbCloseRowset(rowset, nullptr);
    ExpectFailureWithReason("DbExecuteQuery", result, errors.head,
                            {DbErr_InvalidArgument, DbErr_ExecuteFailed, DbErr_Unexpected});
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
    ExpectFailureWithReason("DbLogonServer", answer.result, answer.errors,
                            {DbErr_InvalidArgument, DbErr_LogonFailed});
  }
  std::free(block);
  SQLFreeHandle(SQL_HANDLE_DBC, unconnected);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
}

}  // namespace
}  // namespace ovdb::query_testing
