// The SQL Server, Oracle and Informix dialects reached as a user reaches them: through a data source
// whose driver has the file name of that database's driver (the scripted driver, installed under
// each name), which then receives the calls as the dialect's call layer makes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "dbdll/odbc/dialects/informix.h"
#include "dbdll/odbc/dialects/ms_sql.h"
#include "dbdll/odbc/dialects/oracle.h"
#include "dbdll/odbc/rowset/rowset.h"
#include "tests/connection_open/connection_fixture.h"
#include "tests/support/english_texts.h"

namespace ovdb::testing {
namespace {

class ScriptedDialect : public ConnectionTest {
 protected:
  // Connects through the scripted driver installed under the file name, e.g. SQLSRV32.DLL.
  std::unique_ptr<CConnection> OpenAs(const std::u16string& driverFile, std::u16string_view settings) {
    std::u16string dataSource = u"ovdb_scripted_as_" + driverFile;
    std::replace(dataSource.begin(), dataSource.end(), u'.', u'_');
    RegisterDataSource(dataSource, driverFile);
    auto connection = Open(u"DSN=" + dataSource + u";Log=" + Escaped(logPath_) + std::u16string(settings));
    EXPECT_TRUE(connection->isConnected) << Why(*connection);
    return connection;
  }

  // The log's lines of one function.
  std::vector<std::string> Calls(const std::string& function) const {
    std::vector<std::string> calls;
    for (const std::string& line : CallLog()) {
      if (line.rfind(function + "\t", 0) == 0) calls.push_back(line);
    }
    return calls;
  }

  static bool Has(const std::string& line, const std::string& field) {
    return line.find("\t" + field + "\t") != std::string::npos;
  }
};

// The driver lists the procedure as Sales;1, but finds it only as Sales.
TEST_F(ScriptedDialect, SqlServerLooksUpProceduresWithoutTheirGroupNumber) {
  const auto connection = OpenAs(u"SQLSRV32.DLL", u"");
  ASSERT_TRUE(connection->isConnected);
  EXPECT_EQ(typeid(*connection->magicWand), typeid(CMSMagicWand));
  EXPECT_FALSE(connection->magicWand->SupportsMultipleActiveStatements());
  for (const char16_t* name : {u"Sales;1", u"Sales;10"}) {
    CRowset rowset(*connection);
    EXPECT_EQ(connection->odbcApi->Procedures(rowset.statement, u"", u"", name), SQL_SUCCESS);
  }
  const std::vector<std::string> calls = Calls("SQLProcedures");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(Has(calls[0], "Procedure=Sales")) << calls[0];
  EXPECT_TRUE(Has(calls[1], "Procedure=Sales;10")) << calls[1];
}

TEST_F(ScriptedDialect, SqlServerListsItsDatabasesAndKeepsWhatItReadBeforeAFailure) {
  const std::u16string script =
      u";Query.dbs=SELECT name FROM master.dbo.sysdatabases;Columns.dbs=name:WVARCHAR:128"
      u";Row.dbs.1=master;Row.dbs.2=NULL;Row.dbs.3=sales;Row.dbs.4=tempdb";
  {
    const auto connection = OpenAs(u"SQLSRV32.DLL", script);
    ASSERT_TRUE(connection->isConnected);
    std::vector<std::u16string> names{u"earlier"};
    EXPECT_TRUE(connection->magicWand->GetDatabaseNames(names, *connection));
    EXPECT_EQ(names, (std::vector<std::u16string>{u"earlier", u"master", u"sales", u"tempdb"}));
    EXPECT_FALSE(connection->busy);
  }
  const auto failing = OpenAs(u"SQLSRV32.DLL", script + u";FailAt.SQLFetch.dbs={4:08S01:7:link lost}");
  ASSERT_TRUE(failing->isConnected);
  std::vector<std::u16string> names;
  EXPECT_FALSE(failing->magicWand->GetDatabaseNames(names, *failing));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"master", u"sales"}));
}

// A login that may not read the list: no names, and no exception for the logon dialog.
TEST_F(ScriptedDialect, SybaseAnswersNoListWhenTheQueryFails) {
  const auto connection = OpenAs(u"SYSYBNT.DLL", u"");
  ASSERT_TRUE(connection->isConnected);
  std::vector<std::u16string> names;
  EXPECT_FALSE(connection->magicWand->GetDatabaseNames(names, *connection));
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(Calls("SQLExecDirect").size(), 1u);
}

// An exact number read at each record goes to the descriptor as its type, precision and scale only:
// a data pointer there would bind the column to a buffer that the next read reuses or releases.
TEST_F(ScriptedDialect, SqlServerReadsUnboundDecimalsWithoutBindingThem) {
  const auto connection = OpenAs(u"SQLSRV32.DLL",
                                 u";Query.amounts=select amount from t;Columns.amounts=amount:DECIMAL:12:2"
                                 u";Row.amounts.1=12.34;Row.amounts.2=NULL;Row.amounts.3=-5.67");
  ASSERT_TRUE(connection->isConnected);
  CRowset rowset(*connection);
  rowset.ExecDirect(u"select amount from t");
  ASSERT_EQ(rowset.DescribeColumns(), 1);
  std::vector<std::pair<SQLLEN, std::vector<uint8_t>>> read;
  while (Succeeded(rowset.FetchRow())) {
    rowset.GetColumnData(0);
    ASSERT_EQ(rowset.columns[0].cType, SQL_C_NUMERIC);
    SQL_NUMERIC_STRUCT number{};
    std::memcpy(&number, rowset.GetValueBuffer(0), sizeof number);
    read.push_back({rowset.values[0].lengthIndicator,
                    {static_cast<uint8_t>(number.scale), number.sign, number.val[0], number.val[1]}});
  }
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].second, (std::vector<uint8_t>{2, 1, 1234 % 256, 1234 / 256}));
  EXPECT_EQ(read[1].first, SQL_NULL_DATA);
  EXPECT_EQ(read[2].second, (std::vector<uint8_t>{2, 0, 567 % 256, 567 / 256}));
  const std::vector<std::string> fields = Calls("SQLSetDescField");
  EXPECT_EQ(fields.size(), 9u);
  for (const std::string& line : fields) {
    EXPECT_EQ(line.find("SQL_DESC_DATA_PTR"), std::string::npos) << line;
    EXPECT_EQ(line.find("SQL_DESC_INDICATOR_PTR"), std::string::npos) << line;
  }
}

TEST_F(ScriptedDialect, MicrosoftOracleQuotesTheTablePattern) {
  const auto connection = OpenAs(u"MSORCL32.DLL", u"");
  ASSERT_TRUE(connection->isConnected);
  EXPECT_EQ(typeid(*connection->magicWand), typeid(CMSOracleMagicWand));
  for (const char16_t* table : {u"ORDERS", u"", u"\"Lines\""}) {
    CRowset rowset(*connection);
    EXPECT_EQ(connection->odbcApi->Tables(rowset.statement, u"", u"SCOTT", table, u""), SQL_SUCCESS);
  }
  const std::vector<std::string> calls = Calls("SQLTables");
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_TRUE(Has(calls[0], "Table=\"ORDERS\"")) << calls[0];
  EXPECT_TRUE(Has(calls[0], "Catalog=NULL") && Has(calls[0], "Schema=SCOTT")) << calls[0];
  EXPECT_TRUE(Has(calls[1], "Table=NULL")) << calls[1];
  EXPECT_TRUE(Has(calls[2], "Table=\"Lines\"")) << calls[2];
}

// The driver wants every name as a text and no column pattern; its parameters come without
// sizes or with a boolean it has no type code for.
TEST_F(ScriptedDialect, InformixDescribesProcedureParameters) {
  ScopedEnglishTexts texts;
  const auto connection = OpenAs(
      u"OVINF.so",
      u";Catalog.SQLProcedureColumns=params"
      u";Row.params.1=NULL|NULL|proc|flag|1|0|boolean|NULL|NULL|NULL|NULL|2|NULL|NULL|0|NULL|NULL|1|NULL"
      u";Row.params.2=NULL|NULL|proc|amount|1|3|decimal|0|NULL|0|10|1|NULL|NULL|3|NULL|NULL|2|YES");
  ASSERT_TRUE(connection->isConnected);
  EXPECT_EQ(typeid(*connection->magicWand), typeid(CMerantInformixMagicWand));
  CRowset rowset(*connection);
  ASSERT_EQ(rowset.DescribeProcedureParameters(u"", u"", u"proc"), 2);
  EXPECT_EQ(rowset.columns[0].sqlType, SQL_BIT);
  EXPECT_EQ(rowset.columns[0].nullable, SQL_NULLABLE);
  EXPECT_EQ(rowset.columns[1].columnSize, 16u);
  EXPECT_EQ(rowset.columns[1].decimalDigits, 2);
  const std::vector<std::string> calls = Calls("SQLProcedureColumns");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(Has(calls[0], "Catalog=") && Has(calls[0], "Schema=") && Has(calls[0], "Column=NULL"))
      << calls[0];
}

TEST_F(ScriptedDialect, InformixCliNamesUnnamedResultColumns) {
  ScopedEnglishTexts texts;
  const auto connection =
      OpenAs(u"ICLIT09B.DLL",
             u";Query.sum=select sum(a), b from t;Columns.sum=:INTEGER:10|b:TIMESTAMP:16:0"
             u";Row.sum.1=7|2024-02-29 13:45:00");
  ASSERT_TRUE(connection->isConnected);
  EXPECT_EQ(typeid(*connection->magicWand), typeid(CInformixInformixMagicWand));
  CRowset rowset(*connection);
  rowset.ExecDirect(u"select sum(a), b from t");
  ASSERT_EQ(rowset.DescribeColumns(), 2);
  EXPECT_EQ(rowset.columns[0].name, u"expression:1");
  EXPECT_EQ(rowset.columns[1].name, u"b");
}

}  // namespace
}  // namespace ovdb::testing
