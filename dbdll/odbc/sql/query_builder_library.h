// The driver's side of the query-builder companion, which writes the SQL of a report's query, the
// literal of a value and the parts of a qualified name. One wrapper serves the whole process; the
// companion is loaded on the first call that needs it and stays until the wrapper goes.
#pragma once

#include <array>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "companions/querybuilder/query_builder_interface.h"
#include "dbdll/src/error_chain.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"
#include "platform/library.h"

namespace ovdb {

inline constexpr std::u16string_view kQueryBuilderLibraryName = u"querybuilder.dll";

// What a call into the companion answers: its result code, the value on success, and on failure a
// copy of the companion's error chain when it gave one.
template <typename Value>
struct QueryBuilderAnswer {
  DbResult result = DbErr_NoError;
  Value value{};
  ErrorChain errors;
};

// The eight clause texts of a statement; an empty text is an absent clause.
struct QueryClauses {
  std::u16string selectList;
  std::u16string fromClause;
  std::u16string whereClause;
  std::u16string groupByClause;
  std::u16string havingClause;
  std::u16string orderByClause;
  std::u16string trailingClause;
  std::u16string completeStatement;
};

// A qualified table name taken apart: the qualifiers, catalog first, and the table name, which is the
// one given unless the companion rewrote it.
struct TableQualifiers {
  std::vector<std::u16string> qualifiers;
  std::u16string tableName;
};

// Operations that need the companion answer DbErr_ComponentUnavailable, with a text, when it cannot
// be loaded, and DbErr_NotSupported when it lacks their function. Running out of memory throws
// std::bad_alloc; whatever the companion handed out is given back first.
class QueryBuilderLibrary {
 public:
  // An empty library name stands for kQueryBuilderLibraryName. The locale chooses the language of
  // the wrapper's own texts and is handed to the companion.
  QueryBuilderLibrary(std::u16string locale, std::u16string searchPath, std::u16string libraryName = {});
  QueryBuilderLibrary(const QueryBuilderLibrary&) = delete;
  QueryBuilderLibrary& operator=(const QueryBuilderLibrary&) = delete;
  ~QueryBuilderLibrary();

  // Loads the companion on the first call. A load that failed is not tried again while this wrapper
  // lives: the host starts the driver anew to have it tried.
  QueryBuilderAnswer<bool> EnsureLoaded();
  // Terminates and unloads the companion; answers its terminate result (DbErr_NotSupported without
  // that function), or DbErr_NoError when nothing was loaded. The next call loads it again.
  DbResult Unload();

  // DbErr_InvalidArgument without a query definition.
  QueryBuilderAnswer<QueryClauses> GenerateQuery(std::u16string_view driverFileName,
                                                 std::u16string_view typeProfileName,
                                                 const DbQueryDefinition* query,
                                                 const DbQueryOptions* command,
                                                 const QueryBuilderOptions& options);
  QueryBuilderAnswer<std::u16string> ConvertValueToString(std::u16string_view driverFileName,
                                                          std::u16string_view typeProfileName,
                                                          const TypedValue& value, uint32_t first,
                                                          uint32_t second, bool flag);
  QueryBuilderAnswer<TableQualifiers> ExtractTableQualifiers(std::u16string_view driverFileName,
                                                             std::u16string_view typeProfileName,
                                                             std::u16string_view qualifiedName,
                                                             std::u16string_view tableName,
                                                             const QueryBuilderOptions& options);

  const std::u16string& Locale() const { return locale_; }
  const std::u16string& SearchPath() const { return searchPath_; }

 private:
  struct EntryPoints {
    QbInitializeFunction* initialize = nullptr;
    QbTerminateFunction* terminate = nullptr;
    QbGenerateQueryFunction* generateQuery = nullptr;
    QbFreeQueryFunction* freeQuery = nullptr;
    QbFreeErrorInfoFunction* freeErrorInfo = nullptr;
    QbConvertValueToStringFunction* convertValueToString = nullptr;
    QbFreeStringFunction* freeString = nullptr;
    QbExtractTableQualifiersFunction* extractTableQualifiers = nullptr;
    QbFreeStringArrayFunction* freeStringArray = nullptr;
  };

  QueryBuilderAnswer<bool> Load();
  QueryBuilderAnswer<bool> Unavailable() const;
  DbResult Initialize(const DbInitInfo& info);
  DbResult Terminate();
  // The companion's failure: its code with a copy of its chain, which is given back to it.
  template <typename Value>
  QueryBuilderAnswer<Value> ConvertError(DbResult result, DbErrorInfo* libraryErrors) const;
  void FreeString(DbChar* text) const noexcept;
  void FreeStringArray(DbChar** qualifiers, uint32_t count) const noexcept;
  void FreeErrorInfo(DbErrorInfo* errors) const noexcept;

  std::u16string locale_;
  std::u16string searchPath_;
  std::u16string libraryName_;
  std::mutex loadLock_;
  bool loadAttempted_ = false;
  platform::LoadedLibrary module_;
  EntryPoints entries_;
};

// The process's wrapper, made by the first DbInitialize and defined with the process state; null
// while the driver is not started.
QueryBuilderLibrary* ProcessQueryBuilder();

}  // namespace ovdb
