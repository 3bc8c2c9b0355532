// The nine functions the driver finds by name. Each checks its arguments, runs the core and hands
// out copies that it takes back through the matching free function.
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "companions/querybuilder/dialect.h"
#include "companions/querybuilder/qualified_name.h"
#include "companions/querybuilder/query_builder_interface.h"
#include "companions/querybuilder/query_writer.h"
#include "companions/querybuilder/sql_text.h"
#include "companions/querybuilder/value_literal.h"
#include "ovdb/codes.h"

#ifdef _WIN32
// C linkage keeps the names unmangled, which a lookup by name depends on.
#define QB_EXPORT extern "C" __declspec(dllexport)
#else
#define QB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

using ovdb::qb::TextOf;

// Array delete, to match the array new in NewText.
struct TextDeleter {
  void operator()(DbChar* text) const noexcept { delete[] text; }
};
using OwnedText = std::unique_ptr<DbChar[], TextDeleter>;

// Allocates one unit more than the text for the terminator, which copy does not write: "abc" takes
// four. An empty text still gives an array, holding just the terminator, and not null.
OwnedText NewText(std::u16string_view text) {
  OwnedText copy(new DbChar[text.size() + 1]);
  text.copy(copy.get(), text.size());
  copy[text.size()] = u'\0';
  return copy;
}

void FreeErrorChain(DbErrorInfo* errors) noexcept {
  while (errors) {
    // Read before the node is deleted, since the link goes with it.
    DbErrorInfo* next = errors->next;
    delete[] errors->text;
    delete errors;
    errors = next;
  }
}

// The code, with a chain node holding the text when memory allows one.
uint32_t Refuse(uint32_t code, std::u16string_view text, DbErrorInfo** errors) noexcept {
  // A caller that passes no place for errors still gets the code.
  if (!errors) return code;
  try {
    auto node = std::make_unique<DbErrorInfo>();
    node->code = code;
    node->next = nullptr;
    // If this allocation throws, the node is freed by its owner and *errors stays as the caller
    // left it; the code is returned all the same.
    node->text = NewText(text).release();
    *errors = node.release();
  } catch (const std::bad_alloc&) {
  }
  return code;
}

// Turns what the core throws into result codes: nothing leaves a function of the companion.
template <typename Work>
uint32_t Guarded(DbErrorInfo** errors, Work&& work) noexcept {
  // Work stores its results in the caller's variables as its last step, so a throw leaves them as
  // they were before the call to Guarded. On success *errors is not written, so the caller should
  // set it to null beforehand.
  try {
    work();
    return DbErr_NoError;
  } catch (const ovdb::qb::Unsupported& refusal) {
    return Refuse(DbErr_NotSupported, refusal.Text(), errors);
  } catch (const std::bad_alloc&) {
    // No text is attached here, as the chain node would itself need memory.
    return DbErr_OutOfMemory;
  } catch (...) {
    return Refuse(DbErr_Unexpected, u"The query builder failed unexpectedly.", errors);
  }
}

// Frees the eight texts and then the record that points to them. Clauses left null need no test,
// because deleting null does nothing. A text added to the record has to be added to this list too.
struct ClauseRecordDeleter {
  void operator()(ClauseRecord* record) const noexcept {
    for (DbChar* text :
         {record->selectList, record->fromClause, record->whereClause, record->groupByClause,
          record->havingClause, record->orderByClause, record->trailingClause, record->completeStatement}) {
      delete[] text;
    }
    delete record;
  }
};

// An absent clause stays null.
DbChar* ClauseText(const std::u16string& text) {
  return text.empty() ? nullptr : NewText(text).release();
}

std::unique_ptr<ClauseRecord, ClauseRecordDeleter> NewClauseRecord(const ovdb::qb::Clauses& clauses) {
  // The braces set the pointers to null. If a later clause runs out of memory, the deleter then
  // meets only finished texts and nulls.
  std::unique_ptr<ClauseRecord, ClauseRecordDeleter> record(new ClauseRecord{});
  record->size = sizeof(ClauseRecord);
  record->selectList = ClauseText(clauses.selectList);
  record->fromClause = ClauseText(clauses.fromClause);
  record->whereClause = ClauseText(clauses.whereClause);
  record->groupByClause = ClauseText(clauses.groupByClause);
  record->havingClause = ClauseText(clauses.havingClause);
  record->orderByClause = ClauseText(clauses.orderByClause);
  record->trailingClause = ClauseText(clauses.trailingClause);
  record->completeStatement = ClauseText(clauses.completeStatement);
  return record;
}

}  // namespace

// There is nothing to set up: the dialects are constants and each call brings its own options.
QB_EXPORT uint32_t QbInitialize(const DbInitInfo*, const DbChar*) {
  return DbErr_NoError;
}

QB_EXPORT uint32_t QbTerminate(void) {
  return DbErr_NoError;
}

QB_EXPORT uint32_t QbGenerateQuery(const DbChar* driverFileName, const DbChar* typeProfileName,
                                   const DbQueryDefinition* query, const DbQueryOptions*,
                                   const QueryBuilderOptions* options, ClauseRecord** clauses,
                                   DbErrorInfo** errors) {
  // Checked before the output is touched, so after this refusal *clauses still holds what the
  // caller had in it.
  if (!query || !clauses) return DbErr_InvalidArgument;
  *clauses = nullptr;
  return Guarded(errors, [&] {
    const auto& dialect = ovdb::qb::DialectFor(TextOf(driverFileName), TextOf(typeProfileName));
    *clauses = NewClauseRecord(ovdb::qb::WriteQuery(dialect, options, *query)).release();
  });
}

// Clears the caller's pointer, so a second call with the same variable frees nothing twice.
QB_EXPORT uint32_t QbFreeQuery(ClauseRecord** clauses) {
  if (!clauses) return DbErr_InvalidArgument;
  if (*clauses) ClauseRecordDeleter{}(*clauses);
  *clauses = nullptr;
  return DbErr_NoError;
}

// Takes the chain itself and not the address of the caller's pointer, which therefore still points
// to freed memory afterwards and must not be used again. Null is an empty chain.
QB_EXPORT uint32_t QbFreeErrorInfo(DbErrorInfo* errors) {
  FreeErrorChain(errors);
  return DbErr_NoError;
}

// The two numbers and the flag of the host's request change nothing in a literal.
QB_EXPORT uint32_t QbConvertValueToString(const DbChar* driverFileName, const DbChar* typeProfileName,
                                          const TypedValue* value, uint32_t, uint32_t, uint16_t,
                                          DbChar** text, DbErrorInfo** errors) {
  if (!value || !text) return DbErr_InvalidArgument;
  *text = nullptr;
  return Guarded(errors, [&] {
    const auto& dialect = ovdb::qb::DialectFor(TextOf(driverFileName), TextOf(typeProfileName));
    *text = NewText(ovdb::qb::ScalarLiteral(dialect, *value)).release();
  });
}

// Takes texts made by NewText, such as the literal from QbConvertValueToString. A null text is
// accepted and the variable is null afterwards.
QB_EXPORT uint32_t QbFreeString(DbChar** text) {
  if (!text) return DbErr_InvalidArgument;
  delete[] * text;
  *text = nullptr;
  return DbErr_NoError;
}

// The driver and profile names play no part here: quotes and separators come from the options
// alone. *tableName is read as well as written, so it must hold null or a valid text on entry.
QB_EXPORT uint32_t QbExtractTableQualifiers(const DbChar*, const DbChar*, const DbChar* qualifiedName,
                                            DbChar** tableName, const QueryBuilderOptions* options,
                                            uint32_t* count, DbChar*** qualifiers, DbErrorInfo** errors) {
  if (!qualifiedName || !tableName || !count || !qualifiers) return DbErr_InvalidArgument;
  *count = 0;
  *qualifiers = nullptr;
  return Guarded(errors, [&] {
    // With default options "shop.dbo.orders" gives the qualifiers shop and dbo, a count of 2 and
    // the table name orders.
    const auto split = ovdb::qb::SplitQualifiedName(qualifiedName, options);
    std::vector<OwnedText> texts;
    for (const auto& qualifier : split.qualifiers) texts.push_back(NewText(qualifier));
    OwnedText name = *tableName || split.tableName.empty() ? nullptr : NewText(split.tableName);
    std::unique_ptr<DbChar*[]> array(texts.empty() ? nullptr : new DbChar*[texts.size()]);
    // All allocations are done by now and nothing below throws, so ownership can pass to the plain
    // array without a leak.
    for (std::size_t i = 0; i < texts.size(); ++i) array[i] = texts[i].release();
    *count = static_cast<uint32_t>(texts.size());
    *qualifiers = array.release();
    // The driver's own table name is kept; a missing one becomes the name's last part.
    if (name) *tableName = name.release();
  });
}

// The array carries no end mark, so *count must still be the number handed out with it: a smaller
// one leaks texts, a larger one reads past the end.
QB_EXPORT uint32_t QbFreeStringArray(DbChar*** qualifiers, uint32_t* count) {
  if (!qualifiers || !count) return DbErr_InvalidArgument;
  if (*qualifiers) {
    for (uint32_t i = 0; i < *count; ++i) delete[](*qualifiers)[i];
    delete[] * qualifiers;
  }
  *qualifiers = nullptr;
  *count = 0;
  return DbErr_NoError;
}
