// A result set that the host opened on its own connection and has already fetched from, attached
// and read on through the exports: the records the driver hands out are the rows that follow.
#include <gtest/gtest.h>

#include "tests/attach/host_result_set.h"
#include "tests/reading_values/reading_fixture.h"

namespace ovdb::reading_values {
namespace {

using AttachedStatement = ReadingFixture;

TEST_P(AttachedStatement, RecordsAfterTheHostsOwnFetchAreTheRowsThatFollow) {
  // Four rows are enough to leave three after the host has taken the first itself.
  const std::string& table = MakeTable(std::string("id int, name ") + Database().text10);
  for (int id = 1; id <= 4; ++id)
    Bare("insert into " + table + " values (" + std::to_string(id) + ", 'name" + std::to_string(id) + "')");
  const std::string sql = "select id, name from " + table + " order by id";
  SQLHSTMT statement = SQL_NULL_HSTMT;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, bare_.Connection(), &statement)));
  // ODBC takes a non-const pointer here, so the SQL is copied into a string that can be written
  // to, and SQL_NTS relies on the terminator that the string keeps at its end.
  std::u16string text = Utf16(sql);
  ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS)));
  // The host reads its first row itself.
  ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(statement)));
  // With id 1 read here, the statement's cursor stands on the first row, so the rowset has rows 2,
  // 3 and 4 left to give.
  SQLINTEGER hostId = 0;
  ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(statement, 1, SQL_C_SLONG, &hostId, sizeof hostId, nullptr)));
  EXPECT_EQ(hostId, 1);
  {
    // The inner block ends the life of the bindings, the rowset and the host object, in that
    // order, before the statement they work on is freed below it.
    attach_testing::HostResultSet host(statement, bare_.Connection());
    platform::ComInterface* object = host.Interface();
    // The variant carries the address of the local pointer and not the pointer itself, so that
    // local must stay alive during the attach call.
    platform::Variant variant{};
    variant.type = platform::VariantType_Dispatch | platform::VariantType_ByReference;
    variant.value.objectReference = &object;
    DbRowsetHandle* raw = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult attached = DbAttachToRowset(&variant, u"en", &raw, nullptr, nullptr, nullptr, &errors);
    // The text is taken out of the error chain before the chain is freed, and the raw handle gets
    // its owner before the assertion can leave the test.
    const std::string why = logon_testing::ChainText(errors);
    DbFreeErrorInfo(errors);
    query_testing::Rowset rowset(raw);
    ASSERT_EQ(attached, 0u) << why;
    int32_t id = 0;
    MadeBinding idBinding = BindEx(rowset.get(), 1, &id, sizeof id, DbValueType_Int32);
    query_testing::Binding name = query_testing::Bind(rowset.get(), 2);
    std::vector<DbFieldBinding*> array = {idBinding.binding.get(), name.get()};
    std::vector<uint16_t> nulls;
    std::vector<uint32_t> types, kinds;
    // DbReadDirection_First must deliver row 2 here: it means the first record the rowset can
    // still give, not a return to the row the host consumed.
    for (int row = 2; row <= 4; ++row) {
      SCOPED_TRACE("row " + std::to_string(row));
      std::string errorText;
      ASSERT_EQ(ReadRecordEx(rowset.get(), row == 2 ? DbReadDirection_First : DbReadDirection_Next, array,
                             nulls, types, kinds, &errorText),
                0u)
          << errorText;
      const Delivered value = ReadInto(rowset.get(), name.get(), 0);
      ASSERT_EQ(value.result, 0u) << value.errors;
      // The read delivers UTF-16 bytes without a terminator, so "name2" is compared as 5 units, 10
      // bytes.
      const std::u16string expected = Utf16("name" + std::to_string(row));
      EXPECT_EQ(value.bytes,
                std::string(reinterpret_cast<const char*>(expected.data()), expected.size() * 2));
      // Only a binding reported as bound writes to the host's variable; otherwise id keeps its 0
      // and says nothing about the row.
      if (idBinding.bound == 1) {
        EXPECT_EQ(id, row);
      }
    }
    EXPECT_EQ(ReadRecordEx(rowset.get(), DbReadDirection_Next, array, nulls, types, kinds), DbErr_EndOfData);
  }
  SQLFreeHandle(SQL_HANDLE_STMT, statement);
}

INSTANTIATE_TEST_SUITE_P(AllDatabases, AttachedStatement, ::testing::Values(0, 1, 2), ParamName);

}  // namespace
}  // namespace ovdb::reading_values
