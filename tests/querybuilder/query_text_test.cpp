// The SQL the companion writes for query definitions, per database family, and what it refuses.
#include <gtest/gtest.h>

#include "platform/utf.h"
#include "tests/querybuilder/companion.h"
#include "tests/querybuilder/sales_query.h"

namespace ovdb::testing {
namespace {

// Compares the companion's SQL, literals and split names with fixed texts, without any database
// connection. Each test builds a query or value, passes it with a driver file name and, for
// queries and names, an explicit set of options, and checks the answer's text or result code. The
// driver name selects the style of SQL, so the same input is often sent under several names. Texts
// are compared character for character, so even a change of spacing in the companion needs new
// expectations here.
std::string Utf8(const std::u16string& text) {
  return platform::Utf16ToUtf8(text);
}

// The fatal check in SetUp skips a test's body when the companion did not load, so no test calls
// into a missing library.
class QueryText : public ::testing::Test {
 protected:
  Companion companion;
  void SetUp() override { ASSERT_TRUE(companion.Loaded()); }
};

TEST_F(QueryText, JoinConditionsGroupsAndSortsPerDatabase) {
  struct Case {
    const char16_t* driver;
    char16_t quote;
    const char* expected;
  };
  // The compared text holds a quote and a backslash. SQLite only doubles the quote, PostgreSQL
  // needs an E literal with the backslash doubled too, and MariaDB gets the UTF-8 bytes in hex: 4F
  // 27 42 for O'B and so on. The double quote in the column name is doubled only where it is also
  // the quoting character.
  const Case cases[] = {
      {u"libsqlite3odbc.so", u'"',
       R"( SELECT "c"."na""me", SUM("o"."amount") FROM   "customers" "c" LEFT OUTER JOIN "orders" "o" ON "c"."id" = "o"."customer" WHERE  ("c"."na""me" <> 'O''Brien\ --;' AND "c"."id" IN (1, 2, 3) AND "o"."amount" BETWEEN 1 AND 100) GROUP BY "c"."na""me" HAVING   SUM("o"."amount") > 5 ORDER BY "c"."na""me" DESC)"},
      {u"psqlodbcw.so", u'"',
       R"( SELECT "c"."na""me", SUM("o"."amount") FROM   "customers" "c" LEFT OUTER JOIN "orders" "o" ON "c"."id" = "o"."customer" WHERE  ("c"."na""me" <> E'O''Brien\\ --;' AND "c"."id" IN (1, 2, 3) AND "o"."amount" BETWEEN 1 AND 100) GROUP BY "c"."na""me" HAVING   SUM("o"."amount") > 5 ORDER BY "c"."na""me" DESC)"},
      {u"libmaodbc.so", u'`',
       R"( SELECT `c`.`na"me`, SUM(`o`.`amount`) FROM   `customers` `c` LEFT OUTER JOIN `orders` `o` ON `c`.`id` = `o`.`customer` WHERE  (`c`.`na"me` <> _utf8mb4 X'4F27427269656E5C202D2D3B' AND `c`.`id` IN (1, 2, 3) AND `o`.`amount` BETWEEN 1 AND 100) GROUP BY `c`.`na"me` HAVING   SUM(`o`.`amount`) > 5 ORDER BY `c`.`na"me` DESC)"},
  };
  for (const auto& c : cases) {
    SalesQuery sales;
    const auto answer = companion.Generate(c.driver, sales.builder.query, Options(c.quote));
    EXPECT_EQ(answer.result, 0u) << Utf8(c.driver) << ": " << Utf8(answer.text);
    EXPECT_EQ(Utf8(answer.text), c.expected) << Utf8(c.driver);
  }
}

TEST_F(QueryText, ConditionValuesOfEveryShape) {
  struct Case {
    const char* name;
    int32_t kind;
    // Takes the builder as an argument so that the value is made with the same builder as the
    // query that uses it. Plain function pointers suffice because none of the lambdas captures
    // anything.
    TypedValue* (*value)(QueryBuilder&);
    const char* expected;
  };
  // SQL has no true comparison with NULL, so equality becomes IS NULL and inequality IS NOT NULL.
  // An empty list cannot be written as IN (), so a condition that is always false, 1 = 0, stands
  // for it. A range with an exclusive end is split into two comparisons, since BETWEEN includes
  // both ends.
  const Case cases[] = {
      {"null equality", DbCondition_Equal, [](QueryBuilder& b) { return b.Null(); }, R"("t"."x" IS NULL)"},
      {"null inequality", DbCondition_NotEqual, [](QueryBuilder& b) { return b.Null(); },
       R"("t"."x" IS NOT NULL)"},
      {"open range", DbCondition_InRange,
       [](QueryBuilder& b) { return b.Range(b.Int(3), false, nullptr, false); }, R"("t"."x" > 3)"},
      {"half-open range", DbCondition_NotInRange,
       [](QueryBuilder& b) { return b.Range(b.Int(3), true, b.Int(9), false); },
       R"(NOT (("t"."x" >= 3 AND "t"."x" < 9)))"},
      {"empty list", DbCondition_InList, [](QueryBuilder& b) { return b.List({}); }, "1 = 0"},
      {"not in list", DbCondition_NotInList, [](QueryBuilder& b) { return b.List({b.Int(-4)}); },
       R"("t"."x" NOT IN (-4))"},
      {"like", DbCondition_Like, [](QueryBuilder& b) { return b.Text(u"a%'"); }, R"("t"."x" LIKE 'a%''')"},
  };
  for (const auto& c : cases) {
    QueryBuilder b;
    auto* table = b.Table(u"t");
    auto* x = b.Column(table, u"x");
    b.Select({x});
    b.query.conditionTree1 = b.Leaf(c.kind, x, c.value(b));
    const auto answer = companion.Generate(u"sqlite3odbc.dll", b.query, Options(u'"'));
    // Everything up to WHERE is the same in all cases, so only the condition is listed with each.
    EXPECT_EQ(Utf8(answer.text), std::string(R"( SELECT "t"."x" FROM   "t" WHERE  )") + c.expected) << c.name;
  }
}

TEST_F(QueryText, ParameterValuesAndProcedureCalls) {
  QueryBuilder b;
  auto* table = b.Table(u"t");
  auto* x = b.Column(table, u"x");
  b.Select({x});
  b.Parameter(u"limit", DbParameterDirection_Input, b.Int(7));
  // The condition refers to the parameter through this value, and the expected SQL holds its 7 and
  // no marker. The tree points to this local, so it must stay alive until Generate returns.
  TypedValue reference{sizeof(TypedValue), TypedValueKind_Parameter, DbValueType_Int32,
                       b.query.parameters[0]};
  b.query.conditionTree1 = b.Leaf(DbCondition_Less, x, &reference);
  EXPECT_EQ(Utf8(companion.Generate(u"psqlodbcw.so", b.query, Options(u'"')).text),
            R"( SELECT "t"."x" FROM   "t" WHERE  "t"."x" < 7)");

  QueryBuilder call;
  auto* procedure = call.Table(u"add_it");
  procedure->type = DbTableType_StoredProcedure;
  // The return value is no argument: the expected call lists only a and b. The NULL of b is
  // written out, as leaving it out would change the number of arguments.
  call.Parameter(u"ret", DbParameterDirection_ReturnValue, nullptr);
  call.Parameter(u"a", DbParameterDirection_Input, call.Text(u"x');--"));
  call.Parameter(u"b", DbParameterDirection_Input, call.Null());
  EXPECT_EQ(Utf8(companion.Generate(u"libmaodbc.so", call.query, Options(u'`')).text),
            R"({call `add_it`('x'');--', NULL)})");
}

// An output parameter has no value of the host's: each database takes it in the call its own way.
TEST_F(QueryText, OutputParametersStandAsEachDatabaseTakesThem) {
  struct Case {
    const char16_t* driver;
    char16_t quote;
    const char* expected;
    const char* allOutputs;
  };
  // For the unspecific driver an output parameter holds its place as NULL, PostgreSQL leaves it
  // out of the call, and MariaDB receives a user variable named after it. With outputs alone,
  // PostgreSQL's call therefore loses its parentheses as well.
  const Case cases[] = {
      {u"ovdb_scripted_odbc.so", u'"', R"({call "between"(2, NULL, 4)})", R"({call "totals"(NULL, NULL)})"},
      {u"psqlodbcw.so", u'"', R"({call "between"(2, 4)})", R"({call "totals"})"},
      {u"libmaodbc.so", u'`', "{call `between`(2, @`total`, 4)}", "{call `totals`(@`sum`, @`n``s`)}"},
  };
  for (const auto& c : cases) {
    QueryBuilder call;
    call.Table(u"between")->type = DbTableType_StoredProcedure;
    call.Parameter(u"lo", DbParameterDirection_Input, call.Int(2));
    // Whatever the host gives an output parameter, it is no value of the call's.
    call.Parameter(u"total", DbParameterDirection_Output, call.Int(9));
    // An input and output parameter does pass its value, so the 4 appears in every expected call.
    call.Parameter(u"hi", DbParameterDirection_InputOutput, call.Int(4));
    const auto answer = companion.Generate(c.driver, call.query, Options(c.quote));
    EXPECT_EQ(answer.result, 0u) << Utf8(c.driver) << ": " << Utf8(answer.text);
    EXPECT_EQ(Utf8(answer.text), c.expected) << Utf8(c.driver);

    QueryBuilder outputs;
    outputs.Table(u"totals")->type = DbTableType_StoredProcedure;
    outputs.Parameter(u"sum", DbParameterDirection_Output, nullptr);
    // A missing value and an explicit NULL must give the same call. The backtick in the name is
    // doubled inside MariaDB's quoted variable name.
    outputs.Parameter(u"n`s", DbParameterDirection_Output, outputs.Null());
    EXPECT_EQ(Utf8(companion.Generate(c.driver, outputs.query, Options(c.quote)).text), c.allOutputs)
        << Utf8(c.driver);
  }
}

TEST_F(QueryText, WhatCannotBeWrittenIsRefusedWithAReason) {
  struct Case {
    const char* name;
    void (*spoil)(QueryBuilder&, DbFieldInfo*);
  };
  const Case cases[] = {
      {"no fields", [](QueryBuilder& b, DbFieldInfo*) { b.Select({}); }},
      {"summary in where",
       [](QueryBuilder& b, DbFieldInfo* x) {
         // A sum exists only after grouping, so it may stand in the HAVING tree, conditionTree2,
         // but not in the WHERE tree.
         b.query.conditionTree1 =
             b.Leaf(DbCondition_Equal, b.Column(x->table, u"x", DbSummary_Sum), b.Int(1));
       }},
      {"unknown operator",
       [](QueryBuilder& b, DbFieldInfo* x) { b.query.conditionTree1 = b.Leaf(99, x, b.Int(1)); }},
      {"table outside the join tree",
       [](QueryBuilder& b, DbFieldInfo*) {
         // The new table is in the query's list but not in the tree, which names the first table
         // alone, so nothing says how to join it.
         b.Table(u"other");
         b.query.joinTreeRoot = b.TableNode(b.query.tables[0]);
       }},
      {"full join on MariaDB",
       [](QueryBuilder& b, DbFieldInfo* x) {
         // MariaDB has no FULL OUTER JOIN, and this test generates for its driver.
         auto* other = b.Table(u"other");
         b.query.joinTreeRoot =
             b.Join(DbJoin_FullOuter, b.TableNode(b.query.tables[0]), b.TableNode(other),
                    b.Link(DbLink_Equal, b.LinkOperand(b.FieldValue(x)), b.LinkOperand(b.Int(1))));
       }},
      {"top-N",
       [](QueryBuilder& b, DbFieldInfo*) {
         // The query keeps pointers to these after the lambda has returned, so they are static and
         // not locals.
         static DbTopNInfo topN{};
         static DbTopNInfo* list[] = {&topN};
         b.query.nTopNInfos = 1;
         b.query.topNInfos = list;
       }},
  };
  for (const auto& c : cases) {
    QueryBuilder b;
    auto* x = b.Column(b.Table(u"t"), u"x");
    b.Select({x});
    // Each case starts from a plain one-column query and changes one thing, so the refusal can be
    // traced to that change.
    c.spoil(b, x);
    const auto answer = companion.Generate(u"libmaodbc.so", b.query, Options(u'`'));
    EXPECT_EQ(answer.result, static_cast<uint32_t>(DbErr_NotSupported))
        << c.name << ": " << Utf8(answer.text);
    EXPECT_FALSE(answer.text.empty()) << c.name;
  }
}

TEST_F(QueryText, LiteralsPerDatabase) {
  // Written as a subtraction because 2147483648 does not fit an int, so its negation would not be
  // an int constant.
  const int32_t number = -2147483647 - 1;
  const DbBool truth = 1;
  // Day 2451544 is 1 January 2000; 31 days of January and 28 of February make the 59. The Date
  // case below reuses this moment and must leave its time out.
  const DbDateTime moment{2451544 + 59, 3661, 500000000};  // 2000-02-29 01:01:01.5
  const DbDecimal decimal{DbDecimal_Signature, 2, DbDecimal_Negative, 0, 1234};
  const char16_t text[] = u"a'b\\c";
  struct Case {
    TypedValue value;
    const char* sqlite;
    const char* postgres;
    const char* mariadb;
    const char* odbc;
  };
  const auto scalar = [](uint32_t type, const void* data) {
    return TypedValue{sizeof(TypedValue), TypedValueKind_Scalar, type, const_cast<void*>(data)};
  };
  // The last column is for a driver the companion does not know: it gets ODBC escapes such as {ts
  // '...'} and 1 for a true value. A string without data becomes NULL in every style. In the hex
  // literal, 61 27 62 5C 63 are the bytes of a'b\c.
  const Case cases[] = {
      {scalar(DbValueType_Int32, &number), "-2147483648", "-2147483648", "-2147483648", "-2147483648"},
      {scalar(DbValueType_Boolean, &truth), "1", "TRUE", "TRUE", "1"},
      {scalar(DbValueType_DateTime, &moment), "'2000-02-29 01:01:01.5'", "TIMESTAMP '2000-02-29 01:01:01.5'",
       "TIMESTAMP '2000-02-29 01:01:01.5'", "{ts '2000-02-29 01:01:01.5'}"},
      {scalar(DbValueType_Date, &moment), "'2000-02-29'", "DATE '2000-02-29'", "DATE '2000-02-29'",
       "{d '2000-02-29'}"},
      {scalar(DbValueType_Decimal, &decimal), "-12.34", "-12.34", "-12.34", "-12.34"},
      {scalar(DbValueType_String, text), R"('a''b\c')", R"(E'a''b\\c')", R"(_utf8mb4 X'6127625C63')",
       R"('a''b\c')"},
      {scalar(DbValueType_String, nullptr), "NULL", "NULL", "NULL", "NULL"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(companion.Literal(u"libsqlite3odbc.so", c.value).text), c.sqlite);
    EXPECT_EQ(Utf8(companion.Literal(u"psqlodbcw.so", c.value).text), c.postgres);
    EXPECT_EQ(Utf8(companion.Literal(u"libmaodbc.so", c.value).text), c.mariadb);
    EXPECT_EQ(Utf8(companion.Literal(u"unknown.dll", c.value).text), c.odbc);
  }
  // The next day, 2299160, is 15 October 1582. Counting back with Gregorian rules alone would give
  // 14 October, so earlier days must be converted by the Julian calendar.
  const DbDateTime julian{2299159, 0, 0};  // the day before the Gregorian calendar: 4 October 1582
  EXPECT_EQ(Utf8(companion.Literal(u"x", scalar(DbValueType_Date, &julian)).text), "{d '1582-10-04'}");
  const uint64_t opaque = 1;
  EXPECT_EQ(companion.Literal(u"x", scalar(DbValueType_Opaque, &opaque)).result,
            static_cast<uint32_t>(DbErr_NotSupported));
}

TEST_F(QueryText, QualifiedNamesAreSplitWithTheirQuotes) {
  // Describes names whose catalog comes last after its own separator, as in SCOTT.EMP:REMOTE.
  auto atEnd = Options(u'"');
  atEnd.catalogLocation = QueryBuilderCatalog_AtEnd;
  atEnd.ownerSeparator = u'.';
  atEnd.catalogSeparator = u':';
  struct Case {
    const char16_t* name;
    QueryBuilderOptions options;
    const char* expected;
  };
  // Parts are expected from the outermost inwards, so a catalog at the end still comes first:
  // REMOTE|SCOTT|EMP. A dot inside quotes does not split, a doubled quote becomes one, and square
  // brackets count as quotes even when the options name another character.
  const Case cases[] = {
      {u"Sales.dbo.Orders", Options(u'"'), "Sales|dbo|Orders"},
      {u"\"a.b\".\"x\"\"y\"", Options(u'"'), "a.b|x\"y"},
      {u"`my db`.`t`", Options(u'`'), "my db|t"},
      {u"[dbo].[Order Details]", Options(u'"'), "dbo|Order Details"},
      {u"SCOTT.EMP:REMOTE", atEnd, "REMOTE|SCOTT|EMP"},
      {u"Orders", Options(u'"'), "Orders"},
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8(companion.Split(c.name, c.options).text), c.expected);
  // A quote that is never closed leaves the end of the part unknown, so the name is refused and
  // not split by guesswork.
  EXPECT_EQ(companion.Split(u"\"open.x", Options(u'"')).result, static_cast<uint32_t>(DbErr_NotSupported));
}

}  // namespace
}  // namespace ovdb::testing
