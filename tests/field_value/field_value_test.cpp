// The memory a value read beside the host's buffer needs, and the trace line of a value read.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dbdll/odbc/exports/field_value.h"

namespace ovdb {
namespace {

CColumn Column(SQLSMALLINT sqlType, SQLSMALLINT cType, uint32_t bindSize) {
  CColumn column;
  column.name = u"amount";
  column.sqlType = sqlType;
  column.cType = cType;
  column.bindSize = bindSize;
  column.columnSize = 10;
  return column;
}

// What the conversion writes may exceed what the column was read with: never less than that.
TEST(RequiredValueSize, CoversWhatTheConversionWrites) {
  struct Case {
    SQLSMALLINT sqlType;
    SQLSMALLINT cType;
    uint32_t bindSize;
    uint32_t required;
  };
  const Case cases[] = {
      {SQL_DECIMAL, SQL_C_DOUBLE, 8, 16},             // a DECIMAL from a double
      {SQL_SMALLINT, SQL_C_SSHORT, 2, 4},             // widened to 32 bits
      {SQL_TINYINT, SQL_C_STINYINT, 1, 4},            //
      {SQL_BIT, SQL_C_BIT, 1, 2},                     // a 16-bit boolean
      {SQL_TYPE_DATE, SQL_C_TYPE_DATE, 6, 12},        // a DbDateTime from the date structure
      {SQL_TYPE_DATE, SQL_C_TYPE_TIMESTAMP, 16, 16},  // the bind size when it is the larger
      {SQL_VARCHAR, SQL_C_WCHAR, 82, 82},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sqlType);
    EXPECT_EQ(RequiredValueSize(Column(c.sqlType, c.cType, c.bindSize)), c.required);
  }
}

TEST(FieldValueTraceLine, ShowsTheValueAndHowItWasRead) {
  CColumn column = Column(SQL_INTEGER, SQL_C_LONG, 4);
  column.boundToHost = true;
  const int32_t number = -42;
  EXPECT_EQ(FieldValueTraceLine(column, &number, DbValueType_Int32),
            u"At DbReadFieldValue. "
            u"Data=-42,column=amount,type=4,size=10,bindType=4,bindSize=4,usingClientBuffer=1");

  const CColumn text = Column(SQL_WVARCHAR, SQL_C_WCHAR, 22);
  EXPECT_EQ(FieldValueTraceLine(text, u"Zoë", DbValueType_String),
            u"At DbReadFieldValue. "
            u"Data=Zoë,column=amount,type=-9,size=10,bindType=-8,bindSize=22,usingClientBuffer=0");
}

}  // namespace
}  // namespace ovdb
