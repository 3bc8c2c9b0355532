/*
 * Builds the tree of server functions that a driver offers, and releases it again.
 * BuildServerFunctionInfo asks the driver for one mask per category, then makes the categories,
 * their entries and their arguments from the fixed tables. While a record is being made an Owned
 * pointer holds it; once complete it is released into its parent's array, and from then on the
 * parent's Delete frees it. FreeServerFunctionInfo takes down the whole tree from the top.
 */
#include "dbdll/odbc/catalog/server_functions.h"

#include <cstddef>
#include <memory>
#include <vector>

#include "dbdll/odbc/connection/connection.h"
#include "src/host_memory.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

// ---- Release, level by level; null slots are skipped ----

void Delete(ServerFunctionArg* arg) noexcept;
void Delete(ServerFunctionTypeList* list) noexcept;
void Delete(ServerFunctionEntry* entry) noexcept;
void Delete(ServerFunctionCategory* category) noexcept;

// The overloads of Delete must be declared before this template: argument-dependent lookup does
// not search this unnamed namespace, so the call below finds just those already visible here.
template <typename Item>
void DeleteArray(Item**& items, uint32_t count) noexcept {
  if (!items) return;
  for (uint32_t i = 0; i < count; ++i) Delete(items[i]);
  delete[] items;
  // The caller's pointer is cleared through the reference, so a second release finds nothing to
  // do.
  items = nullptr;
}

void Delete(ServerFunctionArg* arg) noexcept {
  if (!arg) return;
  FreeHostArray(arg->name);
  delete arg;
}

void Delete(ServerFunctionTypeList* list) noexcept {
  if (!list) return;
  DeleteArray(list->items, list->count);
  delete list;
}

// The list of convert targets is null except for CONVERT, and Delete accepts null.
void Delete(ServerFunctionEntry* entry) noexcept {
  if (!entry) return;
  FreeHostArray(entry->name);
  DeleteArray(entry->args, entry->nArgs);
  Delete(entry->convertTargets);
  delete entry;
}

void Delete(ServerFunctionCategory* category) noexcept {
  if (!category) return;
  FreeHostArray(category->name);
  DeleteArray(category->functions, category->count);
  delete category;
}

// A plain delete would free the record alone and leave its name and nested arrays behind.
template <typename Record>
struct RecordDeleter {
  void operator()(Record* record) const noexcept { Delete(record); }
};
template <typename Record>
using Owned = std::unique_ptr<Record, RecordDeleter<Record>>;

// ---- Making ----
// Every pointer array is zeroed and every count covers only the slots filled so far, so that a
// record left half built by a failed allocation releases cleanly.

template <typename Item>
Item** NewArray(std::size_t count) {
  // No items means a null pointer and not an empty array; DeleteArray accepts both.
  return count == 0 ? nullptr : new Item* [count] {};
}

// An empty name leaves the pointer null: function arguments are unnamed, convert targets carry
// their type keyword.
Owned<ServerFunctionArg> MakeArg(std::u16string_view name, uint32_t type) {
  Owned<ServerFunctionArg> arg(new ServerFunctionArg{sizeof(ServerFunctionArg), nullptr, type});
  if (!name.empty()) arg->name = DuplicateString(name);
  return arg;
}

Owned<ServerFunctionTypeList> MakeConvertTargets() {
  constexpr uint32_t kConvertTargetList = 2;
  Owned<ServerFunctionTypeList> list(
      new ServerFunctionTypeList{sizeof(ServerFunctionTypeList), 0, nullptr, kConvertTargetList});
  const auto targets = ConvertTargets();
  list->items = NewArray<ServerFunctionArg>(targets.size());
  // The right side of an assignment is evaluated first, so the count grows only after the item has
  // been made.
  for (const ConvertTarget& target : targets)
    list->items[list->count++] = MakeArg(target.typeName, target.type).release();
  return list;
}

Owned<ServerFunctionEntry> MakeEntry(const ServerFunctionRow& row, bool aggregate) {
  Owned<ServerFunctionEntry> entry(new ServerFunctionEntry{});
  entry->size = sizeof(ServerFunctionEntry);
  entry->returnType = row.returnType;
  entry->functionKind = aggregate ? 0 : kScalarFunctionKind;
  entry->name = DuplicateString(row.name);
  entry->args = NewArray<ServerFunctionArg>(row.argumentCount);
  for (uint32_t i = 0; i < row.argumentCount; ++i)
    entry->args[entry->nArgs++] = MakeArg({}, row.arguments[i]).release();
  if (row.name == u"CONVERT") entry->convertTargets = MakeConvertTargets().release();
  return entry;
}

// The array has room for every row, while the count covers the offered ones. A numeric mask of 3
// has the bits of ABS and ACOS, so the count is 2 and the other slots stay null. A mask that
// matches no scalar row gives a category without functions.
Owned<ServerFunctionCategory> BuildFunctionCategory(const ServerFunctionCategoryFacts& facts, uint32_t mask,
                                                    std::u16string_view locale) {
  Owned<ServerFunctionCategory> category(new ServerFunctionCategory{});
  category->size = sizeof(ServerFunctionCategory);
  category->name = DuplicateString(LoadResourceString(facts.name, locale));
  category->functions = NewArray<ServerFunctionEntry>(facts.rows.size());
  for (const ServerFunctionRow& row : facts.rows) {
    // The aggregates have no bits of their own: the category offers all of them.
    if (!facts.aggregate && (mask & row.bit) == 0) continue;
    category->functions[category->count++] = MakeEntry(row, facts.aggregate).release();
  }
  return category;
}

// The category's SQLGetInfo mask; 0 when the driver does not answer it.
uint32_t ReadMask(CConnection& connection, SQLUSMALLINT infoType) {
  SQLUINTEGER mask = 0;
  if (!connection.odbcApi ||
      !Succeeded(connection.odbcApi->GetInfo(connection.hdbc, infoType, &mask, sizeof(mask), nullptr)))
    return 0;
  return mask;
}

}  // namespace

// The answer's count must be 0 on entry, as filling starts at that index, and its old category
// pointer is overwritten without a release.
OfferedCategories BuildServerFunctionInfo(CConnection& connection, std::u16string_view locale,
                                          ServerFunctionMode mode, ServerFunctionInfo& answer) {
  const auto& categories = ServerFunctionCategories();
  std::size_t first = 0;
  std::size_t end = 0;
  switch (mode) {
    case ServerFunctionMode::Scalar:
      end = kAggregateCategory;
      break;
    case ServerFunctionMode::Aggregate:
      first = kAggregateCategory;
      end = kFunctionCategoryCount;
      break;
    case ServerFunctionMode::All:
      end = kFunctionCategoryCount;
      break;
  }

  OfferedCategories offered{};
  // The masks are read once and kept, so the array size and the filling below rest on the same
  // answers.
  std::array<uint32_t, kFunctionCategoryCount> masks{};
  std::size_t offeredCount = 0;
  for (std::size_t index = first; index < end; ++index) {
    masks[index] = ReadMask(connection, categories[index].maskInfoType);
    offered[index] = masks[index] != 0;
    if (offered[index]) ++offeredCount;
  }

  try {
    // Offered categories are packed without gaps. If all scalar ones but the numeric are offered,
    // the answer holds four, and the string category is at 1 although its flag is at 2.
    answer.categories = NewArray<ServerFunctionCategory>(offeredCount);
    for (std::size_t index = first; index < end; ++index) {
      if (offered[index])
        answer.categories[answer.count++] =
            BuildFunctionCategory(categories[index], masks[index], locale).release();
    }
  } catch (...) {
    // Categories finished before the failure already belong to the answer, so they are freed here
    // before the exception goes on.
    FreeServerFunctionInfo(answer);
    throw;
  }
  return offered;
}

void FreeServerFunctionInfo(ServerFunctionInfo& answer) noexcept {
  DeleteArray(answer.categories, answer.count);
  // Reset along with the pointer, so that the answer can be filled again.
  answer.count = 0;
}

}  // namespace ovdb
