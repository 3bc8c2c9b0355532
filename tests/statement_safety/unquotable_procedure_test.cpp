// A driver without a quote character, played through the exports against the scripted driver: a
// stored procedure whose name would need quotes is refused as a table of such a name is, with the
// failure the export documents.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/logon/host_logon.h"
#include "tests/query/query_session.h"
#include "tests/support/test_databases.h"

namespace ovdb::query_testing {
namespace {

using logon_testing::Setting;
using logon_testing::Setting16;
using logon_testing::ToUtf16;
using logon_testing::ToUtf8;

// A procedure record answers as a table record of the name does: 1, the export's failure, with a text
// about quoting, and nothing holding the name reaches the driver.
TEST(UnquotableProcedure, FieldsOfAProcedureThatNeedsQuotesAnswerTheExportsFailure) {
  logon_testing::StartedDriver driver(1);
  logon_testing::CallLog log("name_attack_unquotable_procedure.log");
  const std::string scriptPath =
      Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/name_attack_unquotable_procedure.script";
  std::ofstream(testing::LocalPath(scriptPath), std::ios::binary | std::ios::trunc).close();
  logon_testing::HostLogon logon;
  logon.Text(u"Connection String", u"DSN=" + Setting16("OVDB_TEST_SCRIPTED_DSN") + u";Log={" + log.Path() +
                                       u"};Script={" + ToUtf16(scriptPath) +
                                       u"};GetInfo.SQL_IDENTIFIER_QUOTE_CHAR={ }");
  {
    logon_testing::LogonAnswer answer = logon_testing::LogOn(logon.get());
    ASSERT_EQ(answer.result, static_cast<DbResult>(DbErr_NoError)) << ToUtf8(answer.AllErrorText());

    const std::u16string hostile = u"p; delete from t2 --";
    for (const uint32_t type : {DbTableType_Table, DbTableType_StoredProcedure}) {
      SCOPED_TRACE(type);
      DbTableInfo record{};
      record.size = sizeof(DbTableInfo);
      record.name = const_cast<DbChar*>(hostile.c_str());
      record.type = type;
      record.isTable = type == DbTableType_StoredProcedure ? 0 : 1;
      uint32_t count = 0;
      DbFieldInfo** fields = nullptr;
      Errors errors;
      EXPECT_EQ(
          DbFetchTableFields(answer.server, &record, 0, nullptr, nullptr, &count, &fields, &errors.head),
          static_cast<DbResult>(DbErr_DatabaseFailure));
      EXPECT_EQ(fields, nullptr);
      EXPECT_NE(errors.Text().find(u"quote"), std::u16string::npos) << ToUtf8(errors.Text());
      DbFreeFieldList(count, fields);
    }
    EXPECT_EQ(log.Text().find("delete from t2", log.Text().find("SQLExecDirect")), std::string::npos);
  }
  std::remove(testing::LocalPath(scriptPath).c_str());
}

}  // namespace
}  // namespace ovdb::query_testing
