// Input parameters bound from the host's values: what the database receives, and that the host's
// values stay as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dbdll/src/dates.h"
#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "platform/decimal.h"
#include "tests/rowset/rowset_fixture.h"

namespace ovdb::testing {
namespace {

// Describes a parameter as the database declares it: SQL_DECIMAL with 10 and 2 stands for
// decimal(10,2). The other fields of the column keep their defaults.
CColumn Parameter(SQLSMALLINT sqlType, uint64_t columnSize, SQLSMALLINT decimalDigits = 0) {
  CColumn parameter;
  parameter.sqlType = sqlType;
  parameter.columnSize = columnSize;
  parameter.decimalDigits = decimalDigits;
  return parameter;
}

// The value's type and bytes, to see that binding leaves them alone.
struct Snapshot {
  uint32_t type;
  // Kept beside the bytes, so that a buffer exchanged for another with equal content is noticed
  // too.
  const void* data;
  std::vector<std::byte> bytes;
};

// The caller gives the size, which must not exceed what the value's data really holds. Take the
// snapshot before binding, or it would record the change it is meant to reveal.
Snapshot Take(const TypedValue& value, std::size_t size) {
  const auto* bytes = static_cast<const std::byte*>(value.data);
  return {value.valueType, value.data, std::vector<std::byte>(bytes, bytes + size)};
}

void ExpectUnchanged(const TypedValue& value, const Snapshot& before) {
  EXPECT_EQ(value.valueType, before.type);
  // Checked with ASSERT because memcmp may only run on the buffer that was measured; another one
  // could be shorter. It leaves this helper, not the calling test.
  ASSERT_EQ(value.data, before.data);
  EXPECT_EQ(std::memcmp(value.data, before.bytes.data(), before.bytes.size()), 0);
}

using Parameters = RowsetTest;

TEST_F(Parameters, ValuesArriveExactlyAndTheHostsStayUnchanged) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    CConnection& connection = *database.connection;
    const std::u16string table =
        MakeTable(connection, std::u16string(u"i integer, d decimal(10,2), v varchar(20), t ") +
                                  database.profile.timestampType);

    // The integer goes to a text column, so it is converted; the host keeps its own.
    const int32_t number = 42;
    TypedValuePtr integer = NewTypedValue(DbValueType_Int32);
    InitTypedValueWith(*integer, DbValueType_Int32, const_cast<int32_t*>(&number), true);
    DbDecimal amount = *platform::DecimalFromString(u"12.34");
    TypedValuePtr decimal = NewTypedValue(DbValueType_Decimal);
    InitTypedValueWith(*decimal, DbValueType_Decimal, &amount, true);
    // The last argument is in billionths of a second: 250000000 is a quarter of a second, which
    // fits the three decimals of the timestamp columns and can come back exactly.
    DbDateTime when = MakeDateTime(2023, 12, 31, 23, 59, 58, 250000000);
    TypedValuePtr timestamp = NewTypedValue(DbValueType_DateTime);
    InitTypedValueWith(*timestamp, DbValueType_DateTime, &when, true);
    // Never given any data, so it binds as NULL; the SQL_NULL_DATA check on column 0 relies on
    // that.
    TypedValuePtr none = NewTypedValue(DbValueType_Int32);
    // Both snapshots are taken before the first BindParameter call.
    const Snapshot integerBefore = Take(*integer, sizeof number);
    const Snapshot decimalBefore = Take(*decimal, sizeof amount);

    try {
      CRowset insert(connection);
      insert.Prepare(u"insert into " + table + u" (i, d, v, t) values (?, ?, ?, ?)");
      // Parameters are numbered from 0 in the order of the column list: i, d, v, t.
      insert.BindParameter(0, Parameter(SQL_INTEGER, 10), none.get());
      insert.BindParameter(1, Parameter(SQL_DECIMAL, 10, 2), decimal.get());
      // An Int32 value for a varchar parameter: 42 has to arrive as the text "42", while the
      // host's value keeps its type, pointer and bytes.
      insert.BindParameter(2, Parameter(SQL_VARCHAR, 20), integer.get());
      insert.BindParameter(3, Parameter(SQL_TYPE_TIMESTAMP, 23, 3), timestamp.get());
      EXPECT_EQ(insert.Execute(), SQL_SUCCESS);
      EXPECT_FALSE(insert.StillExecuting());
      // The prepared statement runs again, with the copies that the rowset kept.
      EXPECT_EQ(insert.Reexecute(), SQL_SUCCESS);
      // Compared after both runs and while the rowset is still alive, so changes made by binding,
      // executing or executing again would all show.
      ExpectUnchanged(*integer, integerBefore);
      ExpectUnchanged(*decimal, decimalBefore);

      CRowset select(connection);
      select.ExecDirect(u"select i, d, v, t from " + table);
      ASSERT_EQ(select.DescribeColumns(), 4);
      // One row comes from Execute and one from Reexecute. They hold the same values, so the query
      // needs no order.
      for (int rows = 0; rows < 2; ++rows) {
        ASSERT_EQ(select.FetchRow(), SQL_SUCCESS);
        // No column is bound, so each one is fetched explicitly after every FetchRow before its
        // buffer is looked at.
        for (int16_t index = 0; index < 4; ++index) select.GetColumnData(index);
        EXPECT_EQ(select.DataAt(0).lengthIndicator, SQL_NULL_DATA);
        // SQLite keeps no declared type for the decimal and hands it on as text.
        if (select.ColumnAt(1).cType == SQL_C_WCHAR) {
          EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(select.DataAt(1).Buffer())), u"12.34");
        } else {
          double d = 0;
          std::memcpy(&d, select.DataAt(1).Buffer(), sizeof d);
          // 12.34 has no exact binary form; the comparison holds when the value read was rounded
          // to the same nearest double as the literal.
          EXPECT_EQ(d, 12.34);
        }
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(select.DataAt(2).Buffer())), u"42");
        SQL_TIMESTAMP_STRUCT t{};
        std::memcpy(&t, select.DataAt(3).Buffer(), sizeof t);
        EXPECT_EQ(t.year, 2023);
        EXPECT_EQ(t.second, 58);
        // ODBC also counts the fraction in billionths of a second, so the number equals the one
        // given to MakeDateTime.
        EXPECT_EQ(t.fraction, 250000000u);
      }
      EXPECT_EQ(select.FetchRow(), SQL_NO_DATA);
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

TEST_F(Parameters, AValueThatCannotBeConvertedFails) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table = MakeTable(*database.connection, u"i integer");
    TypedValuePtr text = NewTypedValue(DbValueType_String);
    // A modifiable array, because the value is initialised through a non-const pointer.
    char16_t words[] = u"not a number";
    InitTypedValueWith(*text, DbValueType_String, words, true);
    CRowset insert(*database.connection);
    insert.Prepare(u"insert into " + table + u" values (?)");
    // Conversion takes place while binding, so the error is expected from BindParameter and the
    // statement is never executed.
    try {
      insert.BindParameter(0, Parameter(SQL_INTEGER, 10), text.get());
      ADD_FAILURE() << "bound";
    } catch (const CErrorList& failure) {
      // The size is asserted first, because errors[0] on an empty list would be undefined.
      ASSERT_EQ(failure.errors.size(), 1u);
      EXPECT_EQ(failure.errors[0].code, static_cast<int32_t>(Text::ParameterConversionFailed));
    }
    // A failed conversion must leave the host's text alone as well.
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(text->data)), u"not a number");
  }
}

}  // namespace
}  // namespace ovdb::testing
