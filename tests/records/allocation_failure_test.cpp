/*
 * Runs record copies, new records and property list changes under a helper that makes their
 * allocations fail one after another and returns a count of them. Each action also undoes its own
 * work, so that a run that succeeds leaves nothing behind either. Where the target outlives the
 * action, a second callback checks that a failure left it alone: by a byte pattern for a table, by
 * the item pointers for a list. The counts must pass a floor, which shows that there were several
 * allocations to fail.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "tests/records/record_builders.h"
#include "tests/support/allocation_failure.h"

// Every allocation of a copy is made to fail in turn: the copy must throw std::bad_alloc, release
// what it had built and leave its destination as it was.

namespace records_test {

using ovdb::testing::ExpectEachAllocationFailureReleasesAll;
namespace {

using ovdb::DbPropertyPtr;
using ovdb::NewHostRecord;

// Fills the memory of a record with a pattern, and tells whether it still holds it.
constexpr unsigned char Pattern = 0x5A;
// Overwrites pointers without freeing them, so the record must own nothing at this moment.
void FillWithPattern(void* record, std::size_t bytes) {
  std::memset(record, Pattern, bytes);
}
bool HoldsPattern(const void* record, std::size_t bytes) {
  const auto* begin = static_cast<const unsigned char*>(record);
  return std::all_of(begin, begin + bytes, [](unsigned char b) { return b == Pattern; });
}

TEST(AllocationFailure, TableCopyThrowsAndLeavesNothingBehind) {
  const auto source = FullTable();
  DbTableInfo destination;
  // A pattern instead of zeros also catches a copy that merely cleared its destination before it
  // failed.
  FillWithPattern(&destination, sizeof(destination));
  const int64_t allocations = ExpectEachAllocationFailureReleasesAll(
      [&] {
        ovdb::CopyDbTableInfo(destination, source.get());
        ovdb::DestroyDbTableInfo(destination);
        // A successful copy and its destruction have written to the record, so the pattern is
        // restored for the next check.
        FillWithPattern(&destination, sizeof(destination));
      },
      [&] { EXPECT_TRUE(HoldsPattern(&destination, sizeof(destination))) << "the destination was written"; });
  EXPECT_GT(allocations, 10);
}

TEST(AllocationFailure, OtherCopiesThrowAndLeaveNothingBehind) {
  auto parameter = NewHostRecord<DbParameterInfo>();
  parameter->name = ovdb::DuplicateString(u"@region");
  parameter->remarks = ovdb::DuplicateString(u"sales region");
  parameter->defaultValue = TextValue(u"North").release();

  auto options = NewHostRecord<DbQueryOptions>();
  options->subOptions = NewHostRecord<DbQuerySubOptions>().release();
  // Groups 0 and 2 hold text and group 1 is left empty, so copying and releasing must cope with a
  // gap.
  options->subOptions->groups[0].text1 = ovdb::DuplicateString(u"a");
  options->subOptions->groups[2].text2 = ovdb::DuplicateString(u"b");

  auto init = NewHostRecord<DbInitInfo>();
  init->queryBuilderSearchPath = ovdb::DuplicateString(u"lib");
  init->reservedText = ovdb::DuplicateString(u"reserved");

  const std::pair<const char*, std::function<void()>> copies[] = {
      {"parameter",
       [&] {
         // The record starts uninitialized. It is destroyed only when the copy returned; after a
         // throw the copy itself must have released its parts.
         DbParameterInfo copy;
         ovdb::CopyDbParameterInfo(copy, parameter.get());
         ovdb::DestroyDbParameterInfo(copy);
       }},
      {"query options",
       [&] {
         DbQueryOptions copy;
         ovdb::CopyDbQueryOptions(copy, options.get());
         ovdb::DestroyDbQueryOptions(copy);
       }},
      {"init settings",
       [&] {
         DbInitInfo copy;
         ovdb::CopyDbInitInfo(copy, init.get());
         ovdb::DestroyDbInitInfo(copy);
       }},
      {"new table", [] { NewHostRecord<DbTableInfo>(); }},
      {"new foreign key", [] { NewHostRecord<DbForeignKeyInfo>(); }},
  };
  for (const auto& [what, copy] : copies) {
    SCOPED_TRACE(what);
    // With a single allocation there would be no earlier one to release when a later one fails.
    EXPECT_GT(ExpectEachAllocationFailureReleasesAll(copy), 1);
  }
}

TEST(AllocationFailure, PropertyListChangesAllOrNothing) {
  auto list = NewHostRecord<DbPropertyCollection>();
  Append(*list, TextProperty(u"DSN", u"Sales"));
  Append(*list, TextProperty(u"UID", u"ann"));
  DbPropertyPtr added = TextProperty(u"Tab", u"connection");
  // The child makes the copy of this property a nested one, so failures also fall inside its
  // subtree.
  ovdb::AddChildProperty(*added, *TextProperty(u"PWD", u"secret"));

  // The same items in the same order; the array itself may have been replaced on the way.
  std::vector<DbProperty*> before;
  // Compares pointers, not contents: an item replaced by an equal copy would count as a change.
  const auto unchanged = [&] {
    EXPECT_EQ(std::vector<DbProperty*>(list->items, list->items + list->count), before);
  };
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"append a copy",
       [&] {
         ovdb::AppendPropertyCopy(*list, added.get());
         ovdb::RemoveProperty(*list, u"Tab", u"");
       }},
      {"append copies",
       [&] {
         // Appending the list to itself gives DSN, UID, DSN, UID. Removing one of each name leaves
         // one pair in the same order.
         ovdb::AppendPropertyCopies(*list, *list);
         ovdb::RemoveProperty(*list, u"DSN", u"");
         ovdb::RemoveProperty(*list, u"UID", u"");
       }},
      {"add a property",
       [&] {
         ovdb::AddProperty(*list, u"Database", u"Database", u"the default database", DbValueType_String, 0,
                           added->value);
         ovdb::RemoveProperty(*list, u"Database", u"");
       }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    // Taken again for each change, since the pair left by the change before may consist of other
    // items than the originals.
    before.assign(list->items, list->items + list->count);
    EXPECT_GT(ExpectEachAllocationFailureReleasesAll(change, unchanged), 2);
  }
  EXPECT_EQ(TextOf(*list, u"DSN"), u"Sales");

  // No second callback is needed here, as the destination lives and dies inside the action.
  const int64_t allocations = ExpectEachAllocationFailureReleasesAll([&] {
    DbPropertyCollection copy;
    ovdb::CopyPropertyList(copy, list.get());
    ovdb::ClearPropertyList(copy);
  });
  EXPECT_GT(allocations, 4);
}

}  // namespace
}  // namespace records_test
