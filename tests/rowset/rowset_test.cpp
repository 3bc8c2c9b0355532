// Executing, describing, binding and fetching on the three test databases.
#include <gtest/gtest.h>

#include <cstring>

#include "dbdll/odbc/dialects/magic_wand.h"
#include "tests/rowset/rowset_fixture.h"
#include "tqlib/tqlib.h"

namespace ovdb::testing {
namespace {

// Reads up to the first zero unit and ignores the length indicator, so the buffer must hold a
// terminated UTF-16 text and the caller has to rule out NULL first.
std::u16string TextOf(const CData& data) {
  return std::u16string(reinterpret_cast<const char16_t*>(data.Buffer()));
}

// Copies sizeof(Value) bytes, because the buffer is plain bytes and promises no type. Value must
// match the C type the column was read with, such as int32_t for SQL_C_LONG; nothing here checks
// it.
template <typename Value>
Value ValueOf(const CData& data) {
  Value value{};
  std::memcpy(&value, data.Buffer(), sizeof value);
  return value;
}

class Rowsets : public RowsetTest {
 protected:
  // A table of typical columns with two rows, the second all NULL.
  std::u16string Sample(CConnection& connection, const DatabaseProfile& profile) {
    std::u16string table = MakeTable(connection, std::u16string(u"i integer, b bigint, v varchar(40), d ") +
                                                     profile.doubleType + u", t date");
    // Values chosen to expose a lossy path: the smallest 32-bit integer; 2^53 + 1, which a double
    // would turn into 9007199254740992; a letter outside ASCII; 12.5, which a double holds
    // exactly; and a leap day.
    Run(connection, u"insert into " + table +
                        u" values (-2147483648, 9007199254740993, 'h\u00e9llo', 12.5, '2024-02-29')");
    Run(connection, u"insert into " + table + u" values (null, null, null, null, null)");
    return table;
  }
};

struct Described {
  SQLSMALLINT cType;
  // In bytes. The 162 of the varchar(40) column make 81 UTF-16 units: 40 characters, even if each
  // needs a surrogate pair, and a terminator.
  uint32_t bindSize;
};

// What each column of the sample binds as.
constexpr Described kSampleBindings[] = {
    {SQL_C_LONG, 4}, {SQL_C_SBIGINT, 8}, {SQL_C_WCHAR, 162}, {SQL_C_DOUBLE, 8}, {SQL_C_TYPE_TIMESTAMP, 16},
};

// Expects the columns in the order i, b, v, d, t and works for bound columns as well as for those
// read with GetColumnData. The date is read as a timestamp structure, since that is what the
// column binds as.
void ExpectFirstSampleRow(CRowset& rowset) {
  EXPECT_EQ(ValueOf<int32_t>(rowset.DataAt(0)), INT32_MIN);
  EXPECT_EQ(ValueOf<int64_t>(rowset.DataAt(1)), 9007199254740993);
  EXPECT_EQ(TextOf(rowset.DataAt(2)), u"h\u00e9llo");
  EXPECT_EQ(ValueOf<double>(rowset.DataAt(3)), 12.5);
  const auto date = ValueOf<SQL_TIMESTAMP_STRUCT>(rowset.DataAt(4));
  EXPECT_EQ(date.year, 2024);
  EXPECT_EQ(date.month, 2);
  EXPECT_EQ(date.day, 29);
}

TEST_F(Rowsets, DescribeBindAndFetch) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table = Sample(*database.connection, database.profile);
    CRowset rowset(*database.connection);
    try {
      rowset.ExecDirect(u"select i, b, v, d, t from " + table + u" order by i desc");
      // The test marks the cursor open itself. This shows on the connection as busy going to 1,
      // and Close brings it back to 0.
      rowset.SetCursorOpen(true);
      EXPECT_EQ(database.connection->busy, 1u);
      ASSERT_EQ(rowset.DescribeColumns(), 5);
      EXPECT_EQ(rowset.DescribeColumns(), 5) << "kept";
      for (int16_t index = 0; index < 5; ++index) {
        SCOPED_TRACE(index);
        // Binding comes before the first FetchRow, so that each fetch fills the buffers with no
        // further call per column.
        rowset.BindColumn(index);
        const CColumn& column = rowset.ColumnAt(index);
        // Indexes count from 0 and ODBC's ordinals from 1, so the column at index 2 has ordinal 3.
        EXPECT_EQ(column.ordinal, index + 1);
        EXPECT_EQ(column.cType, kSampleBindings[index].cType);
        EXPECT_EQ(column.bindSize, kSampleBindings[index].bindSize);
      }
      // One past the last column. GetColumn answers with a null pointer here, whereas BindColumn
      // throws for such an index.
      EXPECT_EQ(rowset.GetColumn(5), nullptr);
      // Compared in upper case, because databases differ in the case they report for an unquoted
      // name.
      EXPECT_EQ(TQLib201::ToUpper(rowset.ColumnAt(2).name), u"V");

      // SQLite and MariaDB sort NULL first in descending order, PostgreSQL last.
      bool sawValues = false;
      bool sawNulls = false;
      SQLRETURN result = SQL_SUCCESS;
      // The return code is kept, so that after the loop the end of the data can be told from a
      // failed fetch.
      while (Succeeded(result = rowset.FetchRow())) {
        if (rowset.DataAt(0).lengthIndicator == SQL_NULL_DATA) {
          // In the NULL row all five indicators have to say so, not just the first.
          for (int16_t index = 0; index < 5; ++index)
            EXPECT_EQ(rowset.DataAt(index).lengthIndicator, SQL_NULL_DATA);
          sawNulls = true;
        } else {
          ExpectFirstSampleRow(rowset);
          sawValues = true;
        }
      }
      EXPECT_TRUE(sawValues && sawNulls);
      EXPECT_EQ(result, SQL_NO_DATA);
      // Once the end of the data has been passed to it, the cursor no longer counts as open,
      // though the statement handle is released only by Close.
      rowset.CheckFetchResult(result);
      EXPECT_FALSE(rowset.cursorOpen);
      rowset.Close();
      EXPECT_EQ(database.connection->busy, 0u);
      EXPECT_EQ(rowset.statement, nullptr);
      EXPECT_FALSE(rowset.statementOpen);
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

TEST_F(Rowsets, UnboundColumnsAreReadIntoTheSameBuffers) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table = Sample(*database.connection, database.profile);
    // A second row without NULL. Sorted by i, the row with -2147483648 comes first and this one
    // next; the NULL row is filtered out.
    Run(*database.connection, u"insert into " + table + u" values (7, 8, 'x', 1, '2000-01-01')");
    try {
      CRowset rowset(*database.connection);
      rowset.ExecDirect(u"select i, b, v, d, t from " + table + u" where i is not null order by i");
      rowset.DescribeColumns();
      ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
      for (int16_t index = 0; index < 5; ++index) rowset.GetColumnData(index);
      ExpectFirstSampleRow(rowset);
      const std::byte* text = rowset.DataAt(2).Buffer();
      // A second read of a value answers SQL_NO_DATA at most, which is no failure.
      rowset.GetColumnData(2);

      ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
      for (int16_t index = 0; index < 5; ++index) rowset.GetColumnData(index);
      EXPECT_EQ(ValueOf<int32_t>(rowset.DataAt(0)), 7);
      EXPECT_EQ(TextOf(rowset.DataAt(2)), u"x");
      EXPECT_EQ(rowset.DataAt(2).Buffer(), text) << "the buffer is kept from row to row";
      EXPECT_EQ(rowset.FetchRow(), SQL_NO_DATA);
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

// A dialect that reads the first column through a float from its second read on, as a dialect may
// pick another C type for a column that is read after each fetch; it counts the host-type questions.
class SwitchingDialect final : public CMagicWand {
 public:
  // The base class chooses first, since its choice would otherwise overwrite the float. The size
  // changes together with the C type, because the two must agree.
  void ChooseBindingEx(CColumn& column, bool numericsAsDoubleWanted) override {
    CMagicWand::ChooseBindingEx(column, numericsAsDoubleWanted);
    // The counter moves only for the first column, as the ordinal is tested before it. It is 0 at
    // the first call, which keeps the normal choice, and above 0 from the second on, which
    // switches to float.
    if (column.ordinal == 1 && reads_++ > 0) {
      column.cType = SQL_C_FLOAT;
      column.bindSize = sizeof(float);
    }
  }
  uint32_t GetHostFieldType(const CColumn& column) override {
    ++hostTypeQuestions;
    return CMagicWand::GetHostFieldType(column);
  }

  int hostTypeQuestions = 0;

 private:
  int reads_ = 0;
};

TEST_F(Rowsets, ReadingFactsFollowTheCTypeAColumnIsReadWith) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table =
        MakeTable(*database.connection, std::u16string(u"d ") + database.profile.doubleType);
    // Halves are exact in float as well as in double, so the values stay equal when they are read
    // through the narrower type.
    for (const char16_t* value : {u"0.5", u"1.5", u"2.5"})
      Run(*database.connection, u"insert into " + table + u" values (" + value + u")");
    try {
      // A new dialect for each database, as its counters must start at 0. It is declared before
      // the rowset that points to it and so outlives it.
      SwitchingDialect dialect;
      CRowset rowset(*database.connection);
      rowset.dialect = &dialect;
      rowset.ExecDirect(u"select d from " + table + u" order by d");
      rowset.DescribeColumns();
      for (const double expected : {0.5, 1.5, 2.5}) {
        SCOPED_TRACE(expected);
        ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
        rowset.GetColumnData(0);
        const CColumn& column = rowset.ColumnAt(0);
        // The conversion facts must belong to the C type used for this very read. Facts left over
        // from the double would make the converter misread a four-byte float.
        EXPECT_EQ(column.reading.cType, column.cType);
        double delivered = 0;
        uint32_t type = column.reading.hostType;
        // The target is an eight-byte double for every row, including those read as float.
        const FieldTarget target{reinterpret_cast<std::byte*>(&delivered), sizeof delivered, false};
        ASSERT_EQ(column.reading.convert(column, rowset.DataAt(0), target, type), FieldConversion::Delivered);
        EXPECT_EQ(delivered, expected);
        EXPECT_EQ(type, DbValueType_Double);
      }
      // The first row is read as double and the second as float; the third finds the facts for
      // float already in place.
      EXPECT_EQ(dialect.hostTypeQuestions, 2)
          << "once for each C type the column was read with, not per value";
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

TEST_F(Rowsets, BindIntoHostBuffers) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table = Sample(*database.connection, database.profile);
    try {
      CRowset rowset(*database.connection);
      // The integer column is selected twice, so that it can be bound once to a buffer that fits
      // and once to one that is too small.
      rowset.ExecDirect(u"select i, b, i from " + table + u" where i is not null");
      rowset.DescribeColumns();
      int32_t direct = 0;
      double converted = 0;
      int16_t tooSmall = 0;
      const auto request = [](void* buffer, uint32_t size, uint32_t type) {
        DbFieldBindingRequest binding{};
        binding.hostBuffer = buffer;
        binding.hostBufferSize = size;
        binding.hostValueType = type;
        return binding;
      };
      // Type and size match the column's own C type, so the fetch can write straight into the
      // host's variable.
      EXPECT_TRUE(rowset.BindColumnToField(0, request(&direct, 4, DbValueType_Int32)));
      EXPECT_TRUE(rowset.ColumnAt(0).boundDirectly);
      // A bigint wanted as a double needs a conversion. The column counts as bound to the host but
      // not directly, and its raw value stays in the rowset's own buffer.
      EXPECT_TRUE(rowset.BindColumnToField(1, request(&converted, 8, DbValueType_Double)));
      EXPECT_FALSE(rowset.ColumnAt(1).boundDirectly);
      EXPECT_TRUE(rowset.ColumnAt(1).boundToHost);
      // Four bytes do not fit into two. The request is refused with false, not with an exception,
      // and the column falls back to the rowset's buffer, where its value is found after the
      // fetch.
      EXPECT_FALSE(rowset.BindColumnToField(2, request(&tooSmall, 2, DbValueType_Int16)));
      EXPECT_FALSE(rowset.ColumnAt(2).boundToHost);

      // Three columns give the indexes 0 to 2, so these are the nearest ones outside on either
      // side.
      for (const int16_t outside : {int16_t{3}, int16_t{-1}}) {
        // An inner try, so that the expected error is examined here and the rest of the test goes
        // on.
        try {
          rowset.BindColumnToField(outside, request(&direct, 4, DbValueType_Int32));
          ADD_FAILURE() << "column " << outside << " was bound";
        } catch (const CErrorList& failure) {
          ASSERT_EQ(failure.errors.size(), 1u);
          EXPECT_EQ(failure.errors[0].code, static_cast<int32_t>(Text::ColumnNotInResult));
        }
        EXPECT_THROW(rowset.BindColumn(outside), CErrorList);
      }

      ASSERT_EQ(rowset.FetchRow(), SQL_SUCCESS);
      // Filled by FetchRow alone, with no read call for the column.
      EXPECT_EQ(direct, INT32_MIN);
      EXPECT_EQ(ValueOf<int64_t>(rowset.DataAt(1)), 9007199254740993) << "converted at each read";
      EXPECT_EQ(ValueOf<int32_t>(rowset.DataAt(2)), INT32_MIN);
    } catch (const CErrorList& failure) {
      ADD_FAILURE() << Describe(failure);
    }
  }
}

TEST_F(Rowsets, FailuresCarryTheServersDiagnostics) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    {
      // The inner block ends this rowset's life before the next statement runs on the same
      // connection.
      CRowset rowset(*database.connection);
      try {
        rowset.ExecDirect(u"select x from no_such_table_here");
        ADD_FAILURE() << "bad SQL ran";
      } catch (const CErrorList& failure) {
        ASSERT_FALSE(failure.errors.empty());
        EXPECT_TRUE(failure.errors[0].fromDriver);
        // Only the table's name is looked for, since the servers word the message differently.
        EXPECT_NE(TQLib201::ToUtf8(failure.errors[0].message).find("no_such_table_here"), std::string::npos)
            << Describe(failure);
      }
    }
    // A statement without a result set has no columns to describe.
    const std::u16string table = MakeTable(*database.connection, u"i integer");
    CRowset insert(*database.connection);
    insert.ExecDirect(u"insert into " + table + u" values (1)");
    EXPECT_THROW(insert.DescribeColumns(), CErrorList);
    // A failed description must not be remembered as done, or a later call could answer from
    // columns that do not exist.
    EXPECT_FALSE(insert.described);

    // The connection stays usable.
    CRowset after(*database.connection);
    // Runs while the insert rowset is still alive, so two rowsets share the connection at this
    // point.
    EXPECT_NO_THROW(after.ExecDirect(u"select i from " + table));
    EXPECT_EQ(after.DescribeColumns(), 1);
  }
}

TEST_F(Rowsets, DestroyingAnOpenRowsetFreesItsStatement) {
  for (Database& database : OpenAll()) {
    SCOPED_TRACE(database.profile.name);
    const std::u16string table = Sample(*database.connection, database.profile);
    {
      // Held in an inner block and never closed, so the destructor alone has to deal with an open
      // cursor, bound buffers and a fetched row.
      auto rowset = std::make_unique<CRowset>(*database.connection);
      rowset->ExecDirect(u"select i from " + table);
      rowset->SetCursorOpen(true);
      rowset->DescribeColumns();
      rowset->BindAllColumns();
      ASSERT_EQ(rowset->FetchRow(), SQL_SUCCESS);
    }
    EXPECT_EQ(database.connection->busy, 0u);
    CRowset next(*database.connection);
    // A new query on the same connection shows that nothing of the destroyed rowset blocks it.
    EXPECT_NO_THROW(next.ExecDirect(u"select i from " + table));
    next.Close();
    EXPECT_NO_THROW(next.Close()) << "closing twice";
  }
}

}  // namespace
}  // namespace ovdb::testing
