// The nine functions of the query-builder companion with scripted answers. Built twice: in full, and
// without QbInitialize and QbGenerateQuery.
#include "tests/query_builder_wrapper/scripted_query_builder.h"

#include <cstddef>
#include <iterator>
#include <string>
#include <string_view>

#include "companions/querybuilder/query_builder_interface.h"

namespace {

// Static data of the module: every load of the same module shares it, while the full and the
// partial build each have their own.
ovdb::testing::QueryBuilderScript script;

// Adds one to outstanding for each text, so the count returns to zero only when every text has
// gone through DeleteText.
DbChar* NewText(std::u16string_view text) {
  auto* copy = new DbChar[text.size() + 1];
  text.copy(copy, text.size());
  copy[text.size()] = u'\0';
  ++script.outstanding;
  return copy;
}

void DeleteText(DbChar* text) {
  // A null text was not counted when handed out, so it must leave the count alone. QbFreeQuery
  // passes null for each clause that was not set.
  if (!text) return;
  delete[] text;
  --script.outstanding;
}

// Records at most 31 characters, cutting longer texts, and writes "(null)" for a null pointer so
// that it can be told from an empty text.
void Keep(char16_t (&target)[32], const DbChar* text) {
  std::u16string_view view = text ? std::u16string_view(text) : u"(null)";
  view = view.substr(0, 31);
  // The copy returns the number of characters written, which is also the index of the terminator:
  // 5 for "de-DE", at most 31.
  target[view.copy(target, view.size())] = u'\0';
}

// Adds two to outstanding, one for the node and one for its text.
DbErrorInfo* NewNode(uint32_t code, std::u16string_view text, DbErrorInfo* next) {
  ++script.outstanding;
  return new DbErrorInfo{next, code, NewText(text)};
}

uint32_t Fail(DbErrorInfo** errors) {
  // The inner node is built first, which gives the chain "first" then "second" with code 7.
  // Without a chain *errors is not written, so the caller must have set it to null.
  if (script.failWithChain) *errors = NewNode(script.answer, u"first", NewNode(7, u"second", nullptr));
  return script.answer;
}

}  // namespace

extern "C" {

ovdb::testing::QueryBuilderScript* QbTestScript() {
  return &script;
}

#ifndef OVDB_PARTIAL_QUERY_BUILDER
uint32_t QbInitialize(const DbInitInfo* info, const DbChar* locale) {
  ++script.initializeCalls;
  Keep(script.locale, locale);
  // A record of the wrong size or with another host mode is refused before the scripted result
  // counts, though the call and the locale are already recorded.
  if (!info || info->size != sizeof(DbInitInfo) || info->hostMode != 1) return 12;
  return script.initializeResult;
}

uint32_t QbGenerateQuery(const DbChar* driver, const DbChar* profile, const DbQueryDefinition*,
                         const DbQueryOptions*, const QueryBuilderOptions* options, ClauseRecord** clauses,
                         DbErrorInfo** errors) {
  ++script.generateCalls;
  if (options) script.optionsSeen = *options;
  Keep(script.driverSeen, driver);
  Keep(script.profileSeen, profile);
  if (script.answer != 0) return Fail(errors);
  // Counts the record itself; its texts count themselves.
  ++script.outstanding;
  *clauses = new ClauseRecord{};
  ClauseRecord& record = **clauses;
  record.size = sizeof(ClauseRecord);
  // The other six clauses stay null from the value initialization above.
  if (!script.scriptClauses) {
    record.selectList = NewText(u"a");
    record.fromClause = NewText(u"t");
    return 0;
  }
  // This order ties clauses[i] of the script to its member: index 0 is the select list, index 7
  // the complete statement.
  DbChar** const texts[] = {&record.selectList,     &record.fromClause,       &record.whereClause,
                            &record.groupByClause,  &record.havingClause,     &record.orderByClause,
                            &record.trailingClause, &record.completeStatement};
  for (std::size_t i = 0; i < std::size(texts); ++i) *texts[i] = NewText(script.clauses[i]);
  return 0;
}
#endif

uint32_t QbTerminate() {
  ++script.terminateCalls;
  return 0;
}

uint32_t QbFreeQuery(ClauseRecord** clauses) {
  ClauseRecord& record = **clauses;
  for (DbChar* text :
       {record.selectList, record.fromClause, record.whereClause, record.groupByClause, record.havingClause,
        record.orderByClause, record.trailingClause, record.completeStatement})
    DeleteText(text);
  delete *clauses;
  --script.outstanding;
  return 0;
}

uint32_t QbFreeErrorInfo(DbErrorInfo* errors) {
  while (errors) {
    // The link is read before the node is deleted, since it lies inside the node.
    DbErrorInfo* next = errors->next;
    DeleteText(errors->text);
    delete errors;
    --script.outstanding;
    errors = next;
  }
  return 0;
}

// The profile must not be null, because it is joined into the answer on success.
uint32_t QbConvertValueToString(const DbChar*, const DbChar* profile, const TypedValue*, uint32_t, uint32_t,
                                uint16_t flag, DbChar** text, DbErrorInfo** errors) {
  script.lastFlag = flag;
  if (script.answer != 0) return Fail(errors);
  *text = NewText(std::u16string(u"'") + profile + u"'");
  return 0;
}

uint32_t QbFreeString(DbChar** text) {
  DeleteText(*text);
  return 0;
}

uint32_t QbExtractTableQualifiers(const DbChar*, const DbChar*, const DbChar*, DbChar** tableName,
                                  const QueryBuilderOptions*, uint32_t* count, DbChar*** qualifiers,
                                  DbErrorInfo** errors) {
  Keep(script.tableNameSeen, *tableName);
  if (script.answer != 0) return Fail(errors);
  // Replaces the caller's pointer and leaves the old text alone, so the caller has to compare
  // pointers to know that it now holds a text of this module.
  if (script.rewriteTableName) *tableName = NewText(u"Orders");
  ++script.outstanding;
  *qualifiers = new DbChar* [2] { NewText(u"sales"), NewText(u"dbo") };
  *count = 2;
  return 0;
}

uint32_t QbFreeStringArray(DbChar*** qualifiers, uint32_t* count) {
  // The count decides how many texts are freed, so the caller must pass back the one it was given
  // with the array.
  for (uint32_t i = 0; i < *count; ++i) DeleteText((*qualifiers)[i]);
  delete[] * qualifiers;
  --script.outstanding;
  return 0;
}

}  // extern "C"
