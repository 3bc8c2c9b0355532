// The C type and buffer size each SQL type is bound with, and which host buffers a column is
// delivered into: straight from the driver, converted at each read, or not at all.
#include <gtest/gtest.h>

#include <memory>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "dbdll/odbc/rowset/rowset.h"

namespace ovdb::testing {
namespace {

CColumn Column(SQLSMALLINT sqlType, uint64_t columnSize = 0) {
  CColumn column;
  column.sqlType = sqlType;
  column.columnSize = columnSize;
  return column;
}

CColumn With(CColumn column, bool isUnsigned, bool keepBigIntAsDouble = false, uint32_t odbcMajor = 3) {
  column.isUnsigned = isUnsigned;
  column.keepBigIntAsDouble = keepBigIntAsDouble;
  column.driverOdbcMajor = odbcMajor;
  return column;
}

TEST(BindingChoice, EachSqlTypeHasItsCTypeAndSize) {
  struct Case {
    const char* name;
    CColumn column;
    SQLSMALLINT cType;
    uint32_t bindSize;
  };
  const Case cases[] = {
      // Four bytes a character of the declared width: a character beyond the BMP takes two units.
      {"varchar(40)", Column(SQL_VARCHAR, 40), SQL_C_WCHAR, 162},
      {"varchar of unknown size", Column(SQL_VARCHAR, 0), SQL_C_WCHAR, 65536},
      {"wvarchar(65535)", Column(SQL_WVARCHAR, 65535), SQL_C_WCHAR, 262142},
      {"wvarchar(65536)", Column(SQL_WVARCHAR, 65536), SQL_C_WCHAR, 65536},
      {"a code between the private ones", Column(1994, 10), SQL_C_WCHAR, 42},
      {"longvarchar(100)", Column(SQL_LONGVARCHAR, 100), SQL_C_WCHAR, 202},
      {"wlongvarchar(32766)", Column(SQL_WLONGVARCHAR, 32766), SQL_C_WCHAR, 65534},
      {"wlongvarchar(32767)", Column(SQL_WLONGVARCHAR, 32767), SQL_C_WCHAR, 1},
      {"longvarchar of unknown size", Column(SQL_LONGVARCHAR, 0), SQL_C_WCHAR, 1},
      // Binary values are read as their bytes; the host gets them as hexadecimal text.
      {"varbinary(10)", Column(SQL_VARBINARY, 10), SQL_C_BINARY, 10},
      {"binary of unknown size", Column(SQL_BINARY, 0), SQL_C_BINARY, 65536},
      {"varbinary too large for a buffer", Column(SQL_VARBINARY, 600000000), SQL_C_BINARY, 65536},
      {"longvarbinary", Column(SQL_LONGVARBINARY, 1000000), SQL_C_BINARY, 1},
      {"guid", Column(SQL_GUID, 36), SQL_C_WCHAR, 74},
      {"decimal", Column(SQL_DECIMAL, 10), SQL_C_DOUBLE, 8},
      {"decimal of 15 digits", Column(SQL_DECIMAL, 15), SQL_C_DOUBLE, 8},
      // More digits than a double holds exactly: the number's text, with a sign, a point and a zero.
      {"numeric of 16 digits", Column(SQL_NUMERIC, 16), SQL_C_WCHAR, 40},
      {"numeric of unknown precision", Column(SQL_NUMERIC, 0), SQL_C_WCHAR, 84},
      {"currency", Column(SqlType_Currency, 19), SQL_C_DOUBLE, 8},
      {"real", Column(SQL_REAL), SQL_C_DOUBLE, 8},
      {"integer", With(Column(SQL_INTEGER), false), SQL_C_LONG, 4},
      {"unsigned integer", With(Column(SQL_INTEGER), true), SQL_C_ULONG, 4},
      {"smallint", With(Column(SQL_SMALLINT), false), SQL_C_SSHORT, 2},
      {"unsigned smallint", With(Column(SQL_SMALLINT), true), SQL_C_USHORT, 2},
      {"tinyint", With(Column(SQL_TINYINT), false), SQL_C_STINYINT, 1},
      {"unsigned tinyint", With(Column(SQL_TINYINT), true), SQL_C_UTINYINT, 1},
      {"bigint", With(Column(SQL_BIGINT), false), SQL_C_SBIGINT, 8},
      {"unsigned bigint", With(Column(SQL_BIGINT), true), SQL_C_UBIGINT, 8},
      // Read as an integer all the same: MariaDB's driver refuses a value that a double does not hold.
      {"bigint kept as double", With(Column(SQL_BIGINT), true, true), SQL_C_UBIGINT, 8},
      {"bigint of an ODBC 2 driver", With(Column(SQL_BIGINT), false, false, 2), SQL_C_DOUBLE, 8},
      {"bit", Column(SQL_BIT), SQL_C_BIT, 1},
      // Times as their text, which keeps a sign and hours beyond a day.
      {"time of ODBC 2", Column(SQL_TIME), SQL_C_WCHAR, 50},
      {"date", Column(SQL_TYPE_DATE), SQL_C_TYPE_TIMESTAMP, 16},
      {"time", Column(SQL_TYPE_TIME), SQL_C_WCHAR, 50},
      {"small date-time", Column(SqlType_SmallDateTime), SQL_C_TYPE_TIMESTAMP, 16},
  };
  CMagicWand dialect;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CColumn column = c.column;
    dialect.ChooseBinding(column);
    EXPECT_EQ(column.cType, c.cType);
    EXPECT_EQ(column.bindSize, c.bindSize);
    CColumn unbound = c.column;
    dialect.ChooseBindingEx(unbound, true);
    EXPECT_EQ(unbound.cType, c.cType) << "the same for a column read after each fetch";
    EXPECT_EQ(unbound.bindSize, c.bindSize);
  }
}

TEST(BindingChoice, ExactNumbersBindAsNumericStructuresOnlyWhenTheDialectSaysSo) {
  CMagicWand dialect;
  dialect.numericsAsDouble = false;
  for (const SQLSMALLINT sqlType : {SQLSMALLINT{SQL_NUMERIC}, SQLSMALLINT{SQL_DECIMAL}, SqlType_Currency}) {
    SCOPED_TRACE(sqlType);
    CColumn column = Column(sqlType, 10);
    dialect.ChooseBinding(column);
    EXPECT_EQ(column.cType, SQL_C_NUMERIC);
    EXPECT_EQ(column.bindSize, sizeof(SQL_NUMERIC_STRUCT));
  }
  CColumn real = Column(SQL_DOUBLE);
  dialect.ChooseBinding(real);
  EXPECT_EQ(real.cType, SQL_C_DOUBLE);
}

DbFieldBindingRequest Request(void* buffer, uint32_t size, uint32_t type) {
  DbFieldBindingRequest request{};
  request.hostBuffer = buffer;
  request.hostBufferSize = size;
  request.hostValueType = type;
  return request;
}

TEST(BindingChoice, HostBuffersTakeTheValueDirectlyOrByConversion) {
  struct Case {
    const char* name;
    CColumn column;
    uint32_t size;
    uint32_t type;
    bool numericsAsDouble;
    bool direct;
    bool converted;
  };
  const Case cases[] = {
      {"int32 on integer", Column(SQL_INTEGER), 4, DbValueType_Int32, true, true, false},
      {"int32 of 8 bytes on integer", Column(SQL_INTEGER), 8, DbValueType_Int32, true, false, false},
      {"int16 on integer", Column(SQL_INTEGER), 2, DbValueType_Int16, true, false, false},
      {"text of the column's size", Column(SQL_VARCHAR, 40), 162, DbValueType_String, true, true, false},
      {"text of another size", Column(SQL_VARCHAR, 40), 82, DbValueType_String, true, false, false},
      // The driver writes binary values as bytes; the host's text buffer gets them as hexadecimal text.
      {"text on binary", Column(SQL_VARBINARY, 10), 10, DbValueType_String, true, false, true},
      {"text of the hexadecimal size on binary", Column(SQL_VARBINARY, 10), 42, DbValueType_String, true,
       false, true},
      {"a blob on binary", Column(SQL_VARBINARY, 10), 8, DbValueType_Blob, true, false, false},
      {"double on a numeric read as text", Column(SQL_NUMERIC, 20), 8, DbValueType_Double, true, false, true},
      // An exact number converts into a double times 100 only: another buffer reads it by value.
      {"text on a numeric read as text", Column(SQL_NUMERIC, 20), 8, DbValueType_String, true, false, false},
      {"a decimal on a numeric read as text", Column(SQL_NUMERIC, 20), 16, DbValueType_Decimal, true, false,
       false},
      {"double on double", Column(SQL_DOUBLE), 8, DbValueType_Double, true, false, true},
      {"double on bigint", Column(SQL_BIGINT), 8, DbValueType_Double, true, false, true},
      {"double too small on bigint", Column(SQL_BIGINT), 4, DbValueType_Double, true, false, false},
      {"int64 on bigint", Column(SQL_BIGINT), 8, DbValueType_Int64, true, false, false},
      {"double on a numeric structure", Column(SQL_DECIMAL, 10), 8, DbValueType_Double, false, false, true},
      {"int32 of 8 bytes on a numeric structure", Column(SQL_DECIMAL, 10), 8, DbValueType_Int32, false, false,
       false},
      {"unset type", Column(SQL_INTEGER), 4, DbValueType_Unset, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto dialect = std::make_unique<CMagicWand>();
    dialect->numericsAsDouble = c.numericsAsDouble;
    CRowset rowset(SQL_NULL_HSTMT, nullptr, std::move(dialect));
    CColumn column = c.column;
    rowset.dialect->ChooseBinding(column);
    double buffer[4] = {};
    const FieldBindingChoice choice = rowset.ChooseFieldBinding(column, Request(buffer, c.size, c.type));
    EXPECT_EQ(choice.direct, c.direct);
    EXPECT_EQ(choice.converted, c.converted);
    EXPECT_FALSE(rowset.ChooseFieldBinding(column, Request(nullptr, c.size, c.type)).direct) << "no buffer";
  }
}

class LongColumnDialect : public CMagicWand {
 public:
  explicit LongColumnDialect(bool bindsBesideLongColumns) : bindsBesideLongColumns_(bindsBesideLongColumns) {}
  bool CanBindWithLongColumns() override { return bindsBesideLongColumns_; }

 private:
  bool bindsBesideLongColumns_;
};

// Beside a long column a column is bound only where the dialect allows it and the query asked for
// it; the long column itself never is.
TEST(BindingChoice, ColumnsBesideALongOneAreBoundOnlyWhenDialectAndQueryAllowIt) {
  struct Case {
    const char* name;
    bool hasLongColumn;
    bool dialectAllows;
    bool executedInMode2;
    bool shortBound;
    bool longBound;
  };
  const Case cases[] = {
      {"no long column", false, false, false, true, true},
      {"dialect refuses", true, false, true, false, false},
      {"query did not ask", true, true, false, false, false},
      {"both allow", true, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRowset rowset(SQL_NULL_HSTMT, nullptr, std::make_unique<LongColumnDialect>(c.dialectAllows));
    rowset.columns.push_back(Column(SQL_INTEGER));
    rowset.columns.push_back(Column(SQL_LONGVARCHAR, 100000));
    rowset.columnCount = 2;
    rowset.hasLongColumn = c.hasLongColumn;
    rowset.SetExecuteMode(c.executedInMode2);
    EXPECT_EQ(rowset.CanBindColumn(0), c.shortBound);
    EXPECT_EQ(rowset.CanBindColumn(1), c.longBound);
  }
}

}  // namespace
}  // namespace ovdb::testing
