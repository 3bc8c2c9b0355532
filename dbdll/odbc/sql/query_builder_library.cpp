/*
 * Loads a separate library at run time, looks up its functions by name and turns what they answer
 * into strings and error chains that the caller owns. The three query operations run the same
 * course: EnsureLoaded first, then a test that the needed function exists, then the call, then a
 * copy of its outputs. Memory from the companion is put under an owner straight after the call, so
 * it goes back through the companion's own free functions on success, failure or exception.
 * loadAttempted_, module_ and entries_ hold the load state, and EnsureLoaded and Unload change it
 * under loadLock_.
 */
#include "dbdll/odbc/sql/query_builder_library.h"

#include <memory>
#include <new>
#include <utility>

#include "dbdll/src/host_records.h"
#include "src/search_path.h"
#include "src/string_table.h"

namespace ovdb {
namespace {

// The companion may leave a text null; it becomes an empty string, which callers read as absent.
std::u16string TextOf(const DbChar* text) {
  return text ? std::u16string(text) : std::u16string();
}

// The companion's functions take NUL-terminated texts.
std::u16string Terminated(std::u16string_view text) {
  // A view need not end in a NUL, so a copy is made. Used as a temporary in a call's argument
  // list, it lives until that call has returned, which keeps its c_str() valid for the companion.
  return std::u16string(text);
}

// Gives a thing that the companion handed out back to it when the owner goes.
template <typename Thing, typename Release>
auto CompanionOwned(Thing* thing, Release release) {
  // unique_ptr does not run its deleter on null, so an output the companion never set releases
  // nothing.
  auto deleter = [release](Thing* owned) noexcept { release(owned); };
  return std::unique_ptr<Thing, decltype(deleter)>(thing, deleter);
}

}  // namespace

QueryBuilderLibrary::QueryBuilderLibrary(std::u16string locale, std::u16string searchPath,
                                         std::u16string libraryName)
    : locale_(std::move(locale)), searchPath_(std::move(searchPath)), libraryName_(std::move(libraryName)) {}

QueryBuilderLibrary::~QueryBuilderLibrary() {
  (void)Unload();
}

QueryBuilderAnswer<bool> QueryBuilderLibrary::EnsureLoaded() {
  // Held through the whole load, so threads that arrive together cause one attempt and the later
  // ones see its outcome.
  const std::lock_guard guard(loadLock_);
  if (!loadAttempted_) return Load();
  if (module_) return {DbErr_NoError, true, nullptr};
  // An attempt without a module means an earlier failure. If QbInitialize refused, the first call
  // answers its code and later calls answer DbErr_ComponentUnavailable.
  return Unavailable();
}

QueryBuilderAnswer<bool> QueryBuilderLibrary::Load() {
  // Set before any step that can fail or throw, so that a failed load is remembered as well.
  loadAttempted_ = true;
  if (libraryName_.empty()) libraryName_ = kQueryBuilderLibraryName;
  platform::LoadedLibrary library = LoadLibraryOnSearchPath(libraryName_, searchPath_);
  if (!library) return Unavailable();
  // Filled before Initialize, which calls through entries_. A null entry stands for a missing
  // function and is tested for before use.
  entries_ = EntryPoints{
      library.Symbol<QbInitializeFunction>("QbInitialize"),
      library.Symbol<QbTerminateFunction>("QbTerminate"),
      library.Symbol<QbGenerateQueryFunction>("QbGenerateQuery"),
      library.Symbol<QbFreeQueryFunction>("QbFreeQuery"),
      library.Symbol<QbFreeErrorInfoFunction>("QbFreeErrorInfo"),
      library.Symbol<QbConvertValueToStringFunction>("QbConvertValueToString"),
      library.Symbol<QbFreeStringFunction>("QbFreeString"),
      library.Symbol<QbExtractTableQualifiersFunction>("QbExtractTableQualifiers"),
      library.Symbol<QbFreeStringArrayFunction>("QbFreeStringArray"),
  };
  DbInitInfo defaults;
  InitDbInitInfo(defaults);
  const DbResult initialized = Initialize(defaults);
  // Without QbInitialize the companion needs no start and is ready as it is.
  if (initialized != DbErr_NoError && initialized != DbErr_NotSupported) {
    // The local library is not moved into module_ on this path, so pointers into it must not
    // outlive this call. The empty module_ marks the failure.
    entries_ = EntryPoints();
    return {initialized, false, nullptr};
  }
  // The companion's own C++ runtime leaves its remains behind at each unload on Windows, so the
  // module stays in the process; the next start finds it there and initialises it again.
  platform::KeepModuleLoaded(library.Get());
  // Done last: a filled module_ tells EnsureLoaded and Unload that start-up is complete.
  module_ = std::move(library);
  return {DbErr_NoError, true, nullptr};
}

QueryBuilderAnswer<bool> QueryBuilderLibrary::Unavailable() const {
  DbErrorInfo* errors = nullptr;
  const DbResult result =
      SetErrorInfo(DbErr_ComponentUnavailable, Text::QueryBuilderNotLoaded, locale_, nullptr, &errors);
  // Other failures of SetErrorInfo are passed over, since the answer can do without a chain.
  if (result == DbErr_OutOfMemory) throw std::bad_alloc();
  ErrorChain chain(errors);
  // A string table without the text leaves the host with the code alone.
  if (chain && (!chain->text || !*chain->text)) chain.reset();
  return {DbErr_ComponentUnavailable, false, std::move(chain)};
}

DbResult QueryBuilderLibrary::Unload() {
  const std::lock_guard guard(loadLock_);
  // A load that failed stays failed: only a loaded companion is forgotten, to be loaded anew.
  if (!module_) return DbErr_NoError;
  // Must come before the entries are cleared, because it calls through them. Its result is
  // reported, but the companion is forgotten whatever it says.
  const DbResult result = Terminate();
  entries_ = EntryPoints();
  module_.Reset();
  loadAttempted_ = false;
  return result;
}

DbResult QueryBuilderLibrary::Initialize(const DbInitInfo& info) {
  // Load takes this code as success.
  if (!entries_.initialize) return DbErr_NotSupported;
  return entries_.initialize(&info, locale_.c_str());
}

DbResult QueryBuilderLibrary::Terminate() {
  if (!entries_.terminate) return DbErr_NotSupported;
  return entries_.terminate();
}

QueryBuilderAnswer<QueryClauses> QueryBuilderLibrary::GenerateQuery(std::u16string_view driverFileName,
                                                                    std::u16string_view typeProfileName,
                                                                    const DbQueryDefinition* query,
                                                                    const DbQueryOptions* command,
                                                                    const QueryBuilderOptions& options) {
  // Tested before EnsureLoaded, so a call without a query does not load the companion.
  if (!query) return {DbErr_InvalidArgument, {}, nullptr};
  QueryBuilderAnswer<bool> loaded = EnsureLoaded();
  if (loaded.result != DbErr_NoError) return {loaded.result, {}, std::move(loaded.errors)};
  if (!entries_.generateQuery) return {DbErr_NotSupported, {}, nullptr};

  ClauseRecord* record = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult result =
      entries_.generateQuery(Terminated(driverFileName).c_str(), Terminated(typeProfileName).c_str(), query,
                             command, &options, &record, &errors);
  // Takes ownership before the result is looked at, so a record handed out along with a failure is
  // given back too.
  const auto owned = CompanionOwned(record, [this](ClauseRecord* clauses) {
    if (clauses && entries_.freeQuery) (void)entries_.freeQuery(&clauses);
  });
  if (result != DbErr_NoError) return ConvertError<QueryClauses>(result, errors);
  QueryBuilderAnswer<QueryClauses> answer;
  // Success without a record leaves all the clauses empty, from which AssembleStatement makes no
  // statement.
  if (record) {
    answer.value = QueryClauses{TextOf(record->selectList),     TextOf(record->fromClause),
                                TextOf(record->whereClause),    TextOf(record->groupByClause),
                                TextOf(record->havingClause),   TextOf(record->orderByClause),
                                TextOf(record->trailingClause), TextOf(record->completeStatement)};
  }
  return answer;
}

QueryBuilderAnswer<std::u16string> QueryBuilderLibrary::ConvertValueToString(
    std::u16string_view driverFileName, std::u16string_view typeProfileName, const TypedValue& value,
    uint32_t first, uint32_t second, bool flag) {
  QueryBuilderAnswer<bool> loaded = EnsureLoaded();
  if (loaded.result != DbErr_NoError) return {loaded.result, {}, std::move(loaded.errors)};
  if (!entries_.convertValueToString) return {DbErr_NotSupported, {}, nullptr};

  DbChar* text = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult result =
      entries_.convertValueToString(Terminated(driverFileName).c_str(), Terminated(typeProfileName).c_str(),
                                    &value, first, second, flag ? 1 : 0, &text, &errors);
  const auto owned = CompanionOwned(text, [this](DbChar* companionText) { FreeString(companionText); });
  if (result != DbErr_NoError) return ConvertError<std::u16string>(result, errors);
  return {DbErr_NoError, TextOf(text), nullptr};
}

QueryBuilderAnswer<TableQualifiers> QueryBuilderLibrary::ExtractTableQualifiers(
    std::u16string_view driverFileName, std::u16string_view typeProfileName,
    std::u16string_view qualifiedName, std::u16string_view tableName, const QueryBuilderOptions& options) {
  QueryBuilderAnswer<bool> loaded = EnsureLoaded();
  if (loaded.result != DbErr_NoError) return {loaded.result, {}, std::move(loaded.errors)};
  if (!entries_.extractTableQualifiers) return {DbErr_NotSupported, {}, nullptr};

  // The companion sees the driver's own copy of the table name, or null for an empty one.
  std::u16string ownCopy(tableName);
  // The companion may point this at a text of its own. For "Orders" left alone, table still equals
  // ownCopy.data(), nothing is freed and the given name is answered; if it was redirected, the new
  // text is copied and then freed.
  DbChar* table = ownCopy.empty() ? nullptr : ownCopy.data();
  uint32_t count = 0;
  DbChar** qualifiers = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult result = entries_.extractTableQualifiers(
      Terminated(driverFileName).c_str(), Terminated(typeProfileName).c_str(),
      Terminated(qualifiedName).c_str(), &table, &options, &count, &qualifiers, &errors);
  // Only a text other than the driver's copy belongs to the companion.
  DbChar* const replacedTable = table == ownCopy.data() ? nullptr : table;
  const auto ownedTable = CompanionOwned(replacedTable, [this](DbChar* text) { FreeString(text); });
  // Built after the call, so the count it captures is the one the companion filled in.
  const auto ownedQualifiers =
      CompanionOwned(qualifiers, [this, count](DbChar** array) { FreeStringArray(array, count); });
  if (result != DbErr_NoError) return ConvertError<TableQualifiers>(result, errors);

  QueryBuilderAnswer<TableQualifiers> answer;
  if (qualifiers) {
    answer.value.qualifiers.reserve(count);
    for (uint32_t i = 0; i < count; ++i) answer.value.qualifiers.push_back(TextOf(qualifiers[i]));
  }
  answer.value.tableName = replacedTable ? std::u16string(replacedTable) : std::u16string(tableName);
  return answer;
}

template <typename Value>
QueryBuilderAnswer<Value> QueryBuilderLibrary::ConvertError(DbResult result,
                                                            DbErrorInfo* libraryErrors) const {
  // The owner comes first, so the companion's chain is returned even if copying it throws, and it
  // stays alive while the copy is made.
  const auto owned = CompanionOwned(libraryErrors, [this](DbErrorInfo* chain) { FreeErrorInfo(chain); });
  return {result, {}, CopyErrorInfoChain(libraryErrors)};
}

void QueryBuilderLibrary::FreeString(DbChar* text) const noexcept {
  // The function takes the pointer's address; here that is the parameter, so the caller's own
  // pointer is not changed.
  if (text && entries_.freeString) (void)entries_.freeString(&text);
}

void QueryBuilderLibrary::FreeStringArray(DbChar** qualifiers, uint32_t count) const noexcept {
  if (qualifiers && entries_.freeStringArray) (void)entries_.freeStringArray(&qualifiers, &count);
}

void QueryBuilderLibrary::FreeErrorInfo(DbErrorInfo* errors) const noexcept {
  // Unlike the other free functions, this one takes the pointer itself and not its address.
  if (errors && entries_.freeErrorInfo) (void)entries_.freeErrorInfo(errors);
}

}  // namespace ovdb
