// The companion's statements run on SQLite, PostgreSQL and MariaDB through plain ODBC: the rows they
// answer show that each database reads the SQL as it was meant, quoted names and escaped values
// included.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/utf.h"
#include "tests/querybuilder/companion.h"
#include "tests/querybuilder/database.h"
#include "tests/querybuilder/sales_query.h"

namespace ovdb::testing {
namespace {

// Builds query definitions, has the companion turn them into SQL, runs that SQL on a live database
// and compares the rows that come back as text. The fixture holds the companion and a connection:
// Recreate sets up tables, Generate asks for SQL with the quoting the connection reports, and Run
// executes the answer and returns its rows. Test data goes in through handwritten statements or
// bound parameters, so an error in the companion's SQL cannot hide in the setup. Tables and
// procedures are dropped and created anew at the start of each test, since an earlier run may have
// left them behind.
std::string Utf8(const std::u16string& text) {
  return platform::Utf16ToUtf8(text);
}

// Sorting is by character code, so the "-" of a NULL comes before the digits: "-|3|three" stands
// ahead of "2|2|two". Expected rows compared with this result must be listed in that order.
Rows Sorted(Rows rows) {
  std::sort(rows.begin(), rows.end());
  return rows;
}

// GoogleTest sets the parameter before it constructs the fixture, so the member initializer of the
// database may already call GetParam(). Each test on each database gets a fresh fixture and thus
// its own connection.
class OnDatabase : public ::testing::TestWithParam<DatabaseProfile> {
 protected:
  Companion companion;
  Database database{GetParam()};

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests use the companion
    // and the connection without checking them again.
    ASSERT_TRUE(companion.Loaded());
    ASSERT_TRUE(database.Connected());
  }

  // A name for our own statements, quoted as the connection quotes.
  std::u16string Name(const std::u16string& name) {
    const char16_t quote = database.Options().openingQuote;
    std::u16string quoted(1, quote);
    // Only the connection's own quote is doubled. With a double quote as the quote, na"me is
    // written "na""me"; between backticks the same name needs no change.
    for (const char16_t c : name) quoted.append(c == quote ? 2 : 1, c);
    return quoted + quote;
  }

  // The table name is quoted here, but the column list goes in as given, so a caller must pass an
  // awkward column name through Name first. Several tests later write the table name unquoted in
  // their INSERTs; this works on PostgreSQL only for lower-case names, because it folds unquoted
  // names to lower case.
  void Recreate(const std::u16string& table, const std::u16string& columns) {
    database.Execute(u"DROP TABLE IF EXISTS " + Name(table));
    database.Execute(u"CREATE TABLE " + Name(table) + u" (" + columns + u")");
  }

  Answer Generate(const DbQueryDefinition& query) {
    // The driver's file name tells the companion which database's SQL to write, while the quote
    // and separators come from the open connection.
    return companion.Generate(GetParam().driverFile, query, database.Options());
  }

  // The rows of the companion's statement; a refusal is a failure.
  Rows Run(const DbQueryDefinition& query) {
    const auto answer = Generate(query);
    EXPECT_EQ(answer.result, 0u) << Utf8(answer.text);
    // On a refusal the text is a reason and not SQL, so it must not reach the database. The empty
    // result alone could pass for a right answer where no rows are expected; the failure recorded
    // above prevents that.
    if (answer.result) return {};
    return database.Query(answer.text);
  }
};

// Expected sums: Ann has 10 + 20 = 30 and Bob 3 + 4 = 7, both above the HAVING limit of 5. The
// descending sort by name puts Bob first, and because the rows are compared unsorted, that order
// is tested too.
TEST_P(OnDatabase, JoinConditionsGroupsHavingAndSortsAnswerTheirRows) {
  Recreate(u"customers", u"id INTEGER, " + Name(u"na\"me") + u" VARCHAR(40)");
  Recreate(u"orders", u"customer INTEGER, amount INTEGER");
  const std::u16string names[] = {u"Ann", u"O'Brien\\ --;", u"Bob", u"Cy", u"Dee"};
  for (int32_t id = 1; id <= 5; ++id) {
    // The INSERT names no columns, so its markers rely on the id being the first column of the
    // table and the text the second.
    database.InsertText(u"INSERT INTO customers VALUES (?, ?)", id, names[id - 1]);
  }
  // Order 200 of Ann's is outside the range, Cy is outside the list, O'Brien is excluded by name
  // (only if the backslash and the comment marker in the literal arrive as written), and Dee has no
  // orders.
  database.Execute(u"INSERT INTO orders VALUES (1, 10), (1, 20), (1, 200), (2, 50), (3, 3), (3, 4), (4, 60)");
  SalesQuery sales;
  EXPECT_EQ(Run(sales.builder.query), (Rows{"Bob|7", "Ann|30"}));
}

TEST_P(OnDatabase, InnerAndOuterJoinsKeepTheirUnmatchedRows) {
  Recreate(u"left_side", u"id INTEGER");
  Recreate(u"right_side", u"id INTEGER");
  Recreate(u"third_side", u"id INTEGER, label VARCHAR(10)");
  database.Execute(u"INSERT INTO left_side VALUES (1), (2)");
  database.Execute(u"INSERT INTO right_side VALUES (2), (3)");
  database.Execute(u"INSERT INTO third_side VALUES (2, 'two'), (3, 'three')");
  // The inner join of the right and third tables gives ids 2 and 3, and the left table holds 1 and
  // 2. Only 2 matches; 1 and 3 appear with NULLs, or not at all, depending on the outer join.
  struct Case {
    uint32_t join;
    Rows rows;
  };
  const Case cases[] = {
      {DbJoin_Inner, {"2|2|two"}},
      {DbJoin_LeftOuter, {"1|-|-", "2|2|two"}},
      {DbJoin_RightOuter, {"-|3|three", "2|2|two"}},
      {DbJoin_FullOuter, {"-|3|three", "1|-|-", "2|2|two"}},
  };
  for (const auto& c : cases) {
    // left_side JOIN (right_side INNER JOIN third_side ON ...) ON left_side.id = right_side.id
    QueryBuilder b;
    auto* left = b.Table(u"left_side", u"l");
    auto* right = b.Table(u"right_side", u"r");
    auto* third = b.Table(u"third_side");
    auto* rightId = b.Column(right, u"id");
    b.Select({b.Column(left, u"id"), rightId, b.Column(third, u"label")});
    const auto equal = [&b](DbFieldInfo* from, DbFieldInfo* to) {
      return b.Link(DbLink_Equal, b.LinkOperand(b.FieldValue(from)), b.LinkOperand(b.FieldValue(to)));
    };
    // This join is the right operand of the outer one and must be evaluated first. Written flat
    // from left to right, the inner join would compare the NULL right id of row 1 and drop the row
    // that the left join has to keep.
    auto* inner =
        b.Join(DbJoin_Inner, b.TableNode(right), b.TableNode(third), equal(rightId, b.Column(third, u"id")));
    b.query.joinTreeRoot = b.Join(c.join, b.TableNode(left), inner, equal(b.Column(left, u"id"), rightId));
    // A database without full outer joins must get a refusal. Generate is called directly here
    // because Run would record that refusal as a failure.
    if (c.join == DbJoin_FullOuter && !GetParam().fullOuterJoin) {
      const auto answer = Generate(b.query);
      EXPECT_EQ(answer.result, static_cast<uint32_t>(DbErr_NotSupported)) << Utf8(answer.text);
      continue;
    }
    // The query has no sort, so the database may answer in any order; Sorted makes the comparison
    // independent of it.
    EXPECT_EQ(Sorted(Run(b.query)), c.rows) << "join " << c.join;
  }
}

// Row 3 has no n and no d, and row 2 has no s. A comparison with NULL is neither true nor false,
// so such a row drops out of ordinary conditions and of most negated ones.
TEST_P(OnDatabase, ConditionsSelectTheirRows) {
  Recreate(u"v", u"id INTEGER, n INTEGER, s VARCHAR(10), d DATE");
  database.Execute(
      u"INSERT INTO v VALUES (1, 1, 'a', '2000-02-28'), (2, 5, NULL, '2000-02-29'), (3, NULL, 'c', NULL), "
      u"(4, 9, 'd', '2000-03-01')");
  // Dates are counted in days, so adding 1 in the date range below gives 1 March 2000, across the
  // end of a leap February.
  constexpr int32_t k29February2000 = 2451603;
  struct Fields {
    DbFieldInfo* id;
    DbFieldInfo* n;
    DbFieldInfo* s;
    DbFieldInfo* d;
  };
  struct Case {
    const char* name;
    // A function and not a finished node, because the condition has to be built with the query
    // builder and the columns of its own case.
    std::function<DbConditionNode*(QueryBuilder&, const Fields&)> condition;
    Rows ids;
  };
  // The expected ids follow from n = 1, 5, NULL, 9 for rows 1 to 4. Exclusion from an empty list
  // must hold for row 3 as well, so it cannot be written as a comparison with n, which would lose
  // the NULL.
  const Case cases[] = {
      {"closed range",
       [](auto& b, auto& f) {
         return b.Leaf(DbCondition_InRange, f.n, b.Range(b.Int(1), true, b.Int(5), true));
       },
       {"1", "2"}},
      {"half-open range",
       [](auto& b, auto& f) {
         // Both ends are exclusive: 1 and 9 fall out and only the 5 of row 2 remains.
         return b.Leaf(DbCondition_InRange, f.n, b.Range(b.Int(1), false, b.Int(9), false));
       },
       {"2"}},
      {"open-ended range",
       [](auto& b, auto& f) {
         // A null bound leaves that side open, so this is n <= 5. Row 3 still stays out, as its
         // NULL is not below anything.
         return b.Leaf(DbCondition_InRange, f.n, b.Range(nullptr, false, b.Int(5), true));
       },
       {"1", "2"}},
      {"outside a range",
       [](auto& b, auto& f) {
         // The negation keeps what lies outside 2 <= n < 9. The 9 of row 4 is kept because the
         // upper end is exclusive.
         return b.Leaf(DbCondition_NotInRange, f.n, b.Range(b.Int(2), true, b.Int(9), false));
       },
       {"1", "4"}},
      {"date range",
       [](auto& b, auto& f) {
         return b.Leaf(DbCondition_InRange, f.d,
                       b.Range(b.Date(k29February2000), true, b.Date(k29February2000 + 1), true));
       },
       {"2", "4"}},
      {"date equality",
       [](auto& b, auto& f) { return b.Leaf(DbCondition_Equal, f.d, b.Date(k29February2000)); },
       {"2"}},
      {"list",
       [](auto& b, auto& f) {
         return b.Leaf(DbCondition_InList, f.n, b.List({b.Int(9), b.Int(1), b.Int(7)}));
       },
       {"1", "4"}},
      {"outside a list",
       [](auto& b, auto& f) { return b.Leaf(DbCondition_NotInList, f.n, b.List({b.Int(1)})); },
       {"2", "4"}},
      {"empty list", [](auto& b, auto& f) { return b.Leaf(DbCondition_InList, f.n, b.List({})); }, {}},
      {"outside an empty list",
       [](auto& b, auto& f) { return b.Leaf(DbCondition_NotInList, f.n, b.List({})); },
       {"1", "2", "3", "4"}},
      {"is null", [](auto& b, auto& f) { return b.Leaf(DbCondition_IsNull, f.n, nullptr); }, {"3"}},
      {"is not null",
       [](auto& b, auto& f) { return b.Leaf(DbCondition_IsNotNull, f.s, nullptr); },
       {"1", "3", "4"}},
      {"equal to NULL", [](auto& b, auto& f) { return b.Leaf(DbCondition_Equal, f.s, b.Null()); }, {"2"}},
      {"like", [](auto& b, auto& f) { return b.Leaf(DbCondition_NotLike, f.s, b.Text(u"c%")); }, {"1", "4"}},
      {"another field",
       [](auto& b, auto& f) { return b.Leaf(DbCondition_Greater, f.n, b.FieldValue(f.id)); },
       {"2", "4"}},
      {"or of and",
       [](auto& b, auto& f) {
         // Row 2 comes in through its NULL text, row 1 through the inner group, which only n = 1
         // satisfies.
         return b.Group(DbCondition_Or,
                        {b.Leaf(DbCondition_IsNull, f.s, nullptr),
                         b.Group(DbCondition_And, {b.Leaf(DbCondition_GreaterOrEqual, f.n, b.Int(1)),
                                                   b.Leaf(DbCondition_LessOrEqual, f.n, b.Int(1))})});
       },
       {"1", "2"}},
  };
  for (const auto& c : cases) {
    QueryBuilder b;
    auto* v = b.Table(u"v");
    const Fields fields{b.Column(v, u"id"), b.Column(v, u"n"), b.Column(v, u"s"), b.Column(v, u"d")};
    b.Select({fields.id});
    b.query.conditionTree1 = c.condition(b, fields);
    // The ascending sort fixes the order, so the ids are compared without Sorted.
    b.SortBy(fields.id, true);
    EXPECT_EQ(Run(b.query), c.ids) << c.name;
  }

  // A parameter's value stands where the condition refers to it.
  QueryBuilder b;
  auto* v = b.Table(u"v");
  auto* id = b.Column(v, u"id");
  b.Select({id});
  b.Parameter(u"ceiling", DbParameterDirection_Input, b.Int(6));
  // The value's data is the parameter itself and not a number. The condition tree keeps a pointer
  // to this local, so it has to live until the query has run.
  TypedValue reference{sizeof(TypedValue), TypedValueKind_Parameter, DbValueType_Int32,
                       b.query.parameters[0]};
  b.query.conditionTree1 = b.Leaf(DbCondition_Less, b.Column(v, u"n"), &reference);
  b.SortBy(id, false);
  // With 6 in place of the parameter, n = 1 and n = 5 pass; the descending sort puts row 2 before
  // row 1.
  EXPECT_EQ(Run(b.query), (Rows{"2", "1"}));
}

TEST_P(OnDatabase, LiteralsOfEveryKindMatchTheirStoredValues) {
  const std::string name = GetParam().name;
  // The fractional precision of 3 keeps the half second of the stored moment; a plain DATETIME on
  // MariaDB would drop it, and the comparison would fail.
  const std::u16string types =
      name == "SQLite" ? u"i INTEGER, f REAL, m NUMERIC, b INTEGER, d DATE, ts TIMESTAMP, tm TIME"
      : name == "PostgreSQL"
          ? u"i BIGINT, f DOUBLE PRECISION, m DECIMAL(12,2), b BOOLEAN, d DATE, ts TIMESTAMP(3), tm TIME"
          : u"i BIGINT, f DOUBLE, m DECIMAL(12,2), b BOOLEAN, d DATE, ts DATETIME(3), tm TIME";
  const std::u16string truth = name == "SQLite" ? u"1" : u"TRUE";
  const std::u16string falsehood = name == "SQLite" ? u"0" : u"FALSE";
  Recreate(u"typed", u"id INTEGER, " + types);
  // Row 2 differs from row 1 in every typed column, so a literal that is read correctly selects
  // row 1 alone.
  database.Execute(u"INSERT INTO typed VALUES (1, -9223372036854775808, 0.1, -12.34, " + truth +
                   u", '2000-02-29', '2000-02-29 01:01:01.5', '01:01:01'), (2, 0, 0.2, 0, " + falsehood +
                   u", '2001-01-01', '2001-01-01 00:00:00', '00:00:00')");
  const int64_t smallest = INT64_MIN;
  const double tenth = 0.1;
  // The digits 1234 with a scale of 2 and the negative sign make -12.34.
  const DbDecimal decimal{DbDecimal_Signature, 2, DbDecimal_Negative, 0, 1234};
  const DbBool yes = 1;
  // Day, second of the day and nanoseconds: 3661 is 3600 + 60 + 1, or 01:01:01, and 500000000 is
  // half a second. A -1 marks the part that a pure date or a pure time lacks.
  const DbDateTime date{2451603, -1, 0};
  const DbDateTime moment{2451603, 3661, 500000000};
  const DbDateTime time{-1, 3661, 0};
  struct Case {
    const char16_t* column;
    uint32_t type;
    const void* data;
  };
  const Case cases[] = {
      {u"i", DbValueType_Int64, &smallest},  {u"f", DbValueType_Double, &tenth},
      {u"m", DbValueType_Decimal, &decimal}, {u"b", DbValueType_Boolean, &yes},
      {u"d", DbValueType_Date, &date},       {u"ts", DbValueType_DateTime, &moment},
      {u"tm", DbValueType_Time, &time},
  };
  for (const auto& c : cases) {
    QueryBuilder b;
    auto* typed = b.Table(u"typed");
    b.Select({b.Column(typed, u"id")});
    b.query.conditionTree1 = b.Leaf(DbCondition_Equal, b.Column(typed, c.column), b.Scalar(c.type, c.data));
    EXPECT_EQ(Run(b.query), Rows{"1"}) << Utf8(c.column) << ": " << Utf8(Generate(b.query).text);
  }
}

// Texts that end a literal or a statement early, or start a comment, when they are not escaped.
const std::u16string kAwkwardTexts[] = {
    u"O'Brien",
    u"back\\slash",
    u"\\'",
    u"end\\",
    u"\\\\",
    u"tab\\tnewline\\n",
    u"semi;colon",
    u"-- comment",
    u"# hash",
    u"/* open",
    u"close */",
    u"question?",
    u"{fn UCASE('x')}",
    u"'); DROP TABLE w; --",
    u"\"double\"",
    u"`tick`",
    u"$$ dollars $$",
    u"line\nbreak",
};

TEST_P(OnDatabase, AwkwardNamesAndValuesArriveUnchanged) {
  // The names hold both kinds of quote, so on every database one must be doubled and the other
  // left alone.
  const std::u16string table = u"w'\"`\\;--#/*";
  const std::u16string column = u"s'\"`\\;-- x";
  Recreate(table, u"id INTEGER, " + Name(column) + u" VARCHAR(100)");
  const auto count = static_cast<int32_t>(std::size(kAwkwardTexts));
  for (int32_t i = 0; i < count; ++i) {
    database.InsertText(u"INSERT INTO " + Name(table) + u" VALUES (?, ?)", i, kAwkwardTexts[i]);
  }
  for (int32_t i = 0; i < count; ++i) {
    const auto& text = kAwkwardTexts[i];
    QueryBuilder b;
    auto* w = b.Table(table, u"a'\"`\\;--");
    auto* id = b.Column(w, u"id");
    auto* value = b.Column(w, column);
    b.Select({id, value});
    b.query.conditionTree1 = b.Leaf(DbCondition_Equal, value, b.Text(text));
    // The texts are all different, so equality must find exactly the row with this index. The
    // value column shows in addition that the text was stored and read back whole.
    EXPECT_EQ(Run(b.query), Rows{std::to_string(i) + "|" + Utf8(text)}) << Utf8(text);

    // The same text is also converted on its own and selected without a table, which tests the
    // literal apart from any comparison.
    const TypedValue scalar{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String,
                            const_cast<char16_t*>(text.c_str())};
    const auto literal = companion.Literal(GetParam().driverFile, scalar);
    // A refused conversion leaves no literal to select, so the test stops here and does not send
    // the reason as SQL.
    ASSERT_EQ(literal.result, 0u) << Utf8(literal.text);
    EXPECT_EQ(database.Query(u"SELECT " + literal.text), Rows{Utf8(text)}) << Utf8(literal.text);
  }
  // A text that broke out of its literal could have removed rows or the table; the full count
  // shows that none did.
  EXPECT_EQ(database.Query(u"SELECT COUNT(*) FROM " + Name(table)), Rows{std::to_string(count)});

  // The same table named with its schema (on MariaDB: its database).
  const std::string name = GetParam().name;
  std::u16string schema = name == "SQLite" ? u"main"
                          : name == "PostgreSQL"
                              ? u"public"
                              : platform::Utf8ToUtf16(DatabaseSetting("OVDB_TEST_MARIADB_DATABASE"));
  // The qualifier array points into schema, so both must outlive the Run below, and schema cannot
  // be const because the interface takes mutable characters.
  DbChar* qualifiers[] = {schema.data()};
  QueryBuilder b;
  auto* w = b.Table(table);
  w->qualifiers = qualifiers;
  w->nQualifiers = 1;
  b.Select({b.Column(w, u"id", DbSummary_Count)});
  EXPECT_EQ(Run(b.query), Rows{std::to_string(count)}) << Utf8(Generate(b.query).text);
}

// PostgreSQL's driver calls a function that answers rows; MariaDB's calls a procedure.
class OnProcedureDatabase : public OnDatabase {};

TEST_P(OnProcedureDatabase, ProcedureCallsPassTheirValues) {
  const std::u16string name = u"pro\"c`";
  // PostgreSQL tells functions apart by their argument types, so the DROP names them. The else
  // branch treats whatever is not PostgreSQL as MariaDB.
  if (std::string(GetParam().name) == "PostgreSQL") {
    database.Execute(u"DROP FUNCTION IF EXISTS " + Name(name) + u"(text, integer)");
    database.Execute(u"CREATE FUNCTION " + Name(name) +
                     u"(a text, b integer) RETURNS TABLE(x text, y integer) LANGUAGE sql AS "
                     u"'SELECT a, b * 2'");
  } else {
    database.Execute(u"DROP PROCEDURE IF EXISTS " + Name(name));
    database.Execute(u"CREATE PROCEDURE " + Name(name) +
                     u"(IN a VARCHAR(100), IN b INTEGER) SELECT a, b * 2");
  }
  for (const auto& text : kAwkwardTexts) {
    // The second argument comes once as 21, which the procedure doubles to 42, and once as NULL,
    // which stays NULL when multiplied and reads back as "-".
    for (const bool withNumber : {true, false}) {
      QueryBuilder b;
      b.Table(name)->type = DbTableType_StoredProcedure;
      b.Parameter(u"a", DbParameterDirection_Input, b.Text(text));
      b.Parameter(u"b", DbParameterDirection_Input, withNumber ? b.Int(21) : b.Null());
      EXPECT_EQ(Run(b.query), Rows{Utf8(text) + (withNumber ? "|42" : "|-")}) << Utf8(text);
    }
  }
}

// The profile's name becomes part of the test name, so it has to be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Databases, OnDatabase, ::testing::ValuesIn(kDatabaseProfiles),
                         [](const auto& profile) { return std::string(profile.param.name); });
// The databases with procedures are picked by their position in the array, so reordering it would
// change where these tests run.
INSTANTIATE_TEST_SUITE_P(Databases, OnProcedureDatabase,
                         ::testing::Values(kDatabaseProfiles[1], kDatabaseProfiles[2]),
                         [](const auto& profile) { return std::string(profile.param.name); });

}  // namespace
}  // namespace ovdb::testing
