// When memory runs out at any allocation of the companion, its functions answer 10, hand out
// nothing and keep nothing; they never hand out a shortened statement or literal.
#include <gtest/gtest.h>

#include <new>

#include "companions/querybuilder/query_builder_interface.h"
#include "ovdb/codes.h"
#include "tests/querybuilder/sales_query.h"
#include "tests/support/allocation_failure.h"

extern "C" {
QbGenerateQueryFunction QbGenerateQuery;
QbFreeQueryFunction QbFreeQuery;
QbFreeErrorInfoFunction QbFreeErrorInfo;
QbConvertValueToStringFunction QbConvertValueToString;
QbFreeStringFunction QbFreeString;
}

namespace ovdb::testing {
namespace {

// Fails the attempt with std::bad_alloc when the call answered 10 with nothing handed out, so
// that the sweep goes on with the next allocation.
void ExpectOutOfMemory(uint32_t result, const void* handedOut, const DbErrorInfo* errors) {
  EXPECT_EQ(result, static_cast<uint32_t>(DbErr_OutOfMemory));
  EXPECT_EQ(handedOut, nullptr);
  EXPECT_EQ(errors, nullptr);
  throw std::bad_alloc();
}

TEST(OutOfMemory, GeneratingAQueryAnswers10OrTheWholeStatement) {
  const SalesQuery sales;
  const auto options = Options(u'`');
  // The attempt itself allocates nothing, so that every failure is the companion's.
  ClauseRecord* produced = nullptr;
  const auto allocations = ExpectEachAllocationFailureReleasesAll([&] {
    ClauseRecord* clauses = nullptr;
    DbErrorInfo* errors = nullptr;
    const auto result =
        QbGenerateQuery(u"libmaodbc.so", u"", &sales.builder.query, nullptr, &options, &clauses, &errors);
    if (result != DbErr_NoError) ExpectOutOfMemory(result, clauses, errors);
    produced = clauses;
  });
  ASSERT_NE(produced, nullptr);
  std::u16string complete;
  for (const DbChar* clause : {produced->selectList, produced->fromClause, produced->whereClause,
                               produced->groupByClause, produced->havingClause, produced->orderByClause}) {
    ASSERT_NE(clause, nullptr);
    complete += clause;
    complete += u'\n';
  }
  QbFreeQuery(&produced);
  EXPECT_GT(allocations, 10);
  EXPECT_EQ(complete,
            u"`c`.`na\"me`, SUM(`o`.`amount`)\n"
            u"`customers` `c` LEFT OUTER JOIN `orders` `o` ON `c`.`id` = `o`.`customer`\n"
            u"(`c`.`na\"me` <> _utf8mb4 X'4F27427269656E5C202D2D3B' AND `c`.`id` IN (1, 2, 3) AND "
            u"`o`.`amount` BETWEEN 1 AND 100)\n"
            u"`c`.`na\"me`\n"
            u"SUM(`o`.`amount`) > 5\n"
            u"`c`.`na\"me` DESC\n");
}

TEST(OutOfMemory, ConvertingAValueAnswers10OrTheWholeLiteral) {
  const char16_t text[] = u"it's a back\\slash";
  const DbDateTime moment{2451603, 3661, 500000000};
  struct Case {
    TypedValue value;
    const char16_t* literal;
  };
  const Case cases[] = {
      {{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, const_cast<char16_t*>(text)},
       u"E'it''s a back\\\\slash'"},
      {{sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_DateTime, const_cast<DbDateTime*>(&moment)},
       u"TIMESTAMP '2000-02-29 01:01:01.5'"},
  };
  for (const auto& c : cases) {
    DbChar* produced = nullptr;
    ExpectEachAllocationFailureReleasesAll([&] {
      DbChar* converted = nullptr;
      DbErrorInfo* errors = nullptr;
      const auto result =
          QbConvertValueToString(u"psqlodbcw.so", u"", &c.value, 0, 0, 0, &converted, &errors);
      if (result != DbErr_NoError) ExpectOutOfMemory(result, converted, errors);
      produced = converted;
    });
    ASSERT_NE(produced, nullptr);
    const std::u16string literal = produced;
    QbFreeString(&produced);
    EXPECT_EQ(literal, c.literal);
  }
}

}  // namespace
}  // namespace ovdb::testing
