// A statement that the host opened on MariaDB, attached and read through the exports, long values
// included; after the rowset is closed the host reads on from its statement.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ovdb/ovdb.h"
#include "tests/attach/host_result_set.h"
#include "tests/databases/odbc_session.h"
#include "tests/query/query_session.h"

namespace ovdb::attach_testing {
namespace {

using logon_testing::ToUtf8;
using query_testing::BytesOf;
using query_testing::ReadValue;
using query_testing::TextBytes;

// The host's own connection and statement, made as a host makes them.
class HostStatement {
 public:
  // The fatal ASSERT macros cannot be used in a constructor, so a failed connect is recorded and
  // the test body still runs.
  HostStatement() {
    const SQLRETURN connected = session_.Connect(testing::DatabaseSetting("OVDB_TEST_MARIADB_DSN"),
                                                 testing::DatabaseSetting("OVDB_TEST_MARIADB_USER"),
                                                 testing::DatabaseSetting("OVDB_TEST_MARIADB_PASSWORD"));
    EXPECT_TRUE(SQL_SUCCEEDED(connected)) << session_.Why();
    EXPECT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session_.Connection(), &statement_)));
  }
  HostStatement(const HostStatement&) = delete;
  HostStatement& operator=(const HostStatement&) = delete;
  ~HostStatement() {
    // The body of the destructor runs before the members are destroyed, so the connection is still
    // there for the drop.
    if (!table_.empty()) Run("drop table " + table_);
    SQLFreeHandle(SQL_HANDLE_STMT, statement_);
  }

  SQLHSTMT Statement() const { return statement_; }
  SQLHDBC Connection() const { return session_.Connection(); }

  // Each command gets a statement handle of its own, which leaves the result open on statement_
  // alone. A failed ASSERT leaves only this method, not the test that called it.
  void Run(const std::string& sql) {
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, session_.Connection(), &statement)));
    EXPECT_TRUE(SQL_SUCCEEDED(Execute(statement, sql))) << sql.substr(0, 200);
    SQLFreeHandle(SQL_HANDLE_STMT, statement);
  }
  // A table of the test's own, dropped with the statement.
  const std::string& MakeTable(const std::string& columns) {
    std::random_device random;
    // The random number keeps runs against the same database apart. The name is stored before the
    // table is created, and only one is remembered: a second call would leave the first table
    // undropped.
    table_ = "attach_" + std::to_string(random());
    Run("create table " + table_ + " (" + columns + ")");
    return table_;
  }
  void Open(const std::string& sql) { ASSERT_TRUE(SQL_SUCCEEDED(Execute(statement_, sql))) << sql; }

  // The host's own fetch and reads of the current row.
  SQLRETURN Fetch() const { return SQLFetch(statement_); }
  std::string Text(SQLUSMALLINT column) const {
    // Meant for short values: the terminator takes one of the 256 bytes, so at most 255 bytes of
    // text fit.
    std::string text(256, '\0');
    SQLLEN length = 0;
    EXPECT_TRUE(SQL_SUCCEEDED(
        SQLGetData(statement_, column, SQL_C_CHAR, text.data(), static_cast<SQLLEN>(text.size()), &length)));
    // A null value reports SQL_NULL_DATA, which is negative, so it reads as an empty text, the
    // same as an empty value.
    text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return text;
  }

 private:
  static SQLRETURN Execute(SQLHSTMT statement, const std::string& sql) {
    // Each byte is widened to one UTF-16 unit, which is right for ASCII statements only. The copy
    // also gives the call the writable, terminated buffer that its parameter type and SQL_NTS ask
    // for.
    std::u16string text(sql.begin(), sql.end());
    return SQLExecDirectW(statement, reinterpret_cast<SQLWCHAR*>(text.data()), SQL_NTS);
  }

  testing::OdbcSession session_;
  SQLHSTMT statement_ = SQL_NULL_HSTMT;
  std::string table_;
};

class AttachReadTest : public ::testing::Test {
 protected:
  // Attaches the host's statement through a VARIANT reference to a VARIANT holding the object by
  // reference, the longest way a host hands it over.
  query_testing::Rowset Attach(HostResultSet& host) {
    // The chain runs from outer_ to inner_ to object_ by address. All three are members, not
    // locals, so the addresses stay valid after this method returns, for as long as the fixture
    // lives.
    object_ = host.Interface();
    inner_ = platform::Variant{};
    inner_.type = platform::VariantType_Dispatch | platform::VariantType_ByReference;
    inner_.value.objectReference = &object_;
    outer_ = platform::Variant{};
    outer_.type = platform::VariantType_Variant | platform::VariantType_ByReference;
    outer_.value.variant = &inner_;
    uint32_t attachable = 0;
    EXPECT_EQ(DbCanAttachToRowset(&outer_, nullptr, &attachable, nullptr), 0u);
    EXPECT_EQ(attachable, 4u);
    DbRowsetHandle* rowset = nullptr;
    query_testing::Errors errors;
    EXPECT_EQ(DbAttachToRowset(&outer_, u"en", &rowset, nullptr, nullptr, nullptr, &errors.head), 0u)
        << ToUtf8(errors.Text());
    EXPECT_NE(rowset, nullptr);
    // The failures above are not fatal, so the owner may hold null; the tests check for that
    // before they use it.
    return query_testing::Rowset(rowset);
  }

  // Members are destroyed in reverse order, so the started driver outlives the host's statement
  // and connection.
  logon_testing::StartedDriver driver_;
  HostStatement host_;
  ComInterface* object_ = nullptr;
  platform::Variant inner_{};
  platform::Variant outer_{};
};

std::u16string Repeated(const std::u16string& piece, std::size_t times) {
  std::u16string text;
  for (std::size_t count = 0; count < times; ++count) text += piece;
  return text;
}

TEST_F(AttachReadTest, ReadsLongValuesAndLeavesTheRestOfTheRowsToTheHost) {
  const std::string table =
      host_.MakeTable("id int, name varchar(20), notes longtext character set utf8mb4, data longblob");
  // Both long values are larger than one piece of the long reading.
  host_.Run("insert into " + table +
            " values (1, 'one', repeat('ab', 40000), unhex(repeat('01FE', 40000))),"
            " (2, 'two', null, null), (3, 'three', 'short', unhex('C0FFEE'))");
  // Row 1 holds 80,000 characters and 80,000 bytes in its long columns, row 2 nulls, row 3 short
  // values. The order by matters, since the test relies on which row each side gets.
  host_.Open("select id, name, notes, data from " + table + " order by id");
  HostResultSet host(host_.Statement(), host_.Connection());
  {
    // The inner block ends the rowset's life before the host fetches again, while the host's
    // object and statement live on.
    query_testing::Rowset rowset = Attach(host);
    ASSERT_NE(rowset, nullptr);
    uint32_t count = 0;
    DbFieldInfo** fields = nullptr;
    ASSERT_EQ(DbFetchRowsetFields(rowset.get(), &count, &fields, nullptr), 0u);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(fields[2]->type, static_cast<uint32_t>(DbValueType_Memo));
    EXPECT_EQ(fields[3]->type, static_cast<uint32_t>(DbValueType_Blob));
    DbFreeFieldList(count, fields);
    // Declared after the rowset, so the bindings are released before it. Columns count from 1 and
    // the vector from 0: bindings[2] is column 3, the notes.
    std::vector<query_testing::Binding> bindings;
    for (uint32_t number = 1; number <= 4; ++number)
      bindings.push_back(query_testing::Bind(rowset.get(), number));

    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    EXPECT_EQ(query_testing::Read(rowset.get(), bindings[1].get(), 0).bytes, TextBytes(u"one"));
    const ReadValue notes = query_testing::Read(rowset.get(), bindings[2].get(), 0);
    // Comparing the whole value shows that the pieces were joined with nothing lost or repeated
    // between them.
    EXPECT_EQ(notes.bytes, TextBytes(Repeated(u"ab", 40000)));
    const ReadValue data = query_testing::Read(rowset.get(), bindings[3].get(), 0);
    std::vector<std::byte> expected;
    for (int pair = 0; pair < 40000; ++pair)
      expected.insert(expected.end(), {std::byte{0x01}, std::byte{0xFE}});
    EXPECT_EQ(data.bytes, expected);

    ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
    EXPECT_EQ(query_testing::Read(rowset.get(), bindings[0].get(), 0).bytes, BytesOf(int32_t{2}));
    // These are positions in the vector, so they stand for notes and data, the two null columns of
    // row 2. A null is a successful read whose pointer is null.
    for (std::size_t column : {2U, 3U}) {
      const ReadValue empty = query_testing::Read(rowset.get(), bindings[column].get(), 0);
      EXPECT_EQ(empty.result, 0u);
      EXPECT_TRUE(empty.pointerNull);
    }
  }
  // The driver fetched rows 1 and 2, so the host must get row 3 from the same cursor. Reading
  // ahead in the driver would have used that row up, and closing the cursor with the rowset would
  // make this fetch fail.
  ASSERT_TRUE(SQL_SUCCEEDED(host_.Fetch()));
  EXPECT_EQ(host_.Text(1), "3");
  EXPECT_EQ(host_.Text(3), "short");
  EXPECT_EQ(host_.Fetch(), SQL_NO_DATA);
}

// The host may fetch a record itself before it attaches: its values are read without a fetch of
// the driver's, which is no read before the first record.
TEST_F(AttachReadTest, ReadsTheRecordThatTheHostFetchedItself) {
  const std::string table = host_.MakeTable("id int, notes longtext");
  host_.Run("insert into " + table + " values (1, 'first'), (2, 'second')");
  host_.Open("select id, notes from " + table + " order by id");
  // This puts the cursor on row 1 before the driver knows the statement.
  ASSERT_TRUE(SQL_SUCCEEDED(host_.Fetch()));
  HostResultSet host(host_.Statement(), host_.Connection());
  query_testing::Rowset rowset = Attach(host);
  ASSERT_NE(rowset, nullptr);
  const query_testing::Binding id = query_testing::Bind(rowset.get(), 1);
  const query_testing::Binding notes = query_testing::Bind(rowset.get(), 2);
  // No fetch through the driver comes before this read, so the values must come from the row the
  // cursor already stands on.
  EXPECT_EQ(query_testing::Read(rowset.get(), id.get(), 0).bytes, BytesOf(int32_t{1}));
  EXPECT_EQ(query_testing::Read(rowset.get(), notes.get(), 0).bytes, TextBytes(u"first"));
  // The driver's first fetch moves on from the host's row, so it yields row 2 and not row 1 again.
  ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
  EXPECT_EQ(query_testing::Read(rowset.get(), id.get(), 0).bytes, BytesOf(int32_t{2}));
}

TEST_F(AttachReadTest, ClosingUnbindsTheColumnsItBoundSoThatTheHostsNextFetchWritesNothingOfOurs) {
  const std::string table = host_.MakeTable("id int, name varchar(20), amount double");
  host_.Run("insert into " + table + " values (1, 'one', 1.5), (2, 'two', 2.5), (3, 'three', 3.5)");
  host_.Open("select id, name, amount from " + table + " order by id");
  HostResultSet host(host_.Statement(), host_.Connection());
  int32_t id = 0;
  {
    query_testing::Rowset rowset = Attach(host);
    ASSERT_NE(rowset, nullptr);
    // The number straight into the host's buffer, the others into the driver's own.
    const DbFieldBindingRequest direct = query_testing::ByNumber(1, &id, sizeof id, DbValueType_Int32);
    DbFieldBinding* idBinding = nullptr;
    uint16_t bound = 0;
    ASSERT_EQ(DbBindToFieldEx(rowset.get(), &direct, &bound, &idBinding, nullptr), 0u);
    // The raw binding gets an owner at once, so that it is released at the end of the block,
    // before the rowset declared above it.
    query_testing::Binding idOwner(idBinding);
    EXPECT_EQ(bound, 1u);
    query_testing::Binding name = query_testing::Bind(rowset.get(), 2);
    query_testing::Binding amount = query_testing::Bind(rowset.get(), 3);

    for (int32_t row = 1; row <= 2; ++row) {
      ASSERT_EQ(query_testing::Fetch(rowset.get()), 0u);
      // No read of this binding is made: the fetch itself must have put the number into the host's
      // variable.
      EXPECT_EQ(id, row);
      EXPECT_EQ(query_testing::Read(rowset.get(), name.get(), 0).bytes,
                TextBytes(row == 1 ? u"one" : u"two"));
      // The sum is a double, 1.5 and then 2.5. Both are exact in binary, so their bytes can be
      // compared.
      EXPECT_EQ(query_testing::Read(rowset.get(), amount.get(), 0).bytes, BytesOf(row + 0.5));
    }
  }
  // The host's buffer outlives the rowset here, so a column left bound would show in it.
  ASSERT_TRUE(SQL_SUCCEEDED(host_.Fetch()));
  // The value is left from the driver's last fetch. Were the column still bound, the host's fetch
  // of row 3 would have written 3 here.
  EXPECT_EQ(id, 2);
  // The host reads the same columns itself, which shows that its fetch did reach row 3 and that id
  // stayed at 2 for no other reason.
  EXPECT_EQ(host_.Text(1), "3");
  EXPECT_EQ(host_.Text(2), "three");
  EXPECT_EQ(host_.Fetch(), SQL_NO_DATA);
}

}  // namespace
}  // namespace ovdb::attach_testing
