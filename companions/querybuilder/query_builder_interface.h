/* The query-builder companion's interface, shared by the companion and the driver. The driver loads
   the companion at run time and finds these functions by name; every one answers a result code of the
   host's set, 0 for success. Whatever the companion hands out stays its own until the driver gives it
   back through the matching free function, and the driver sets every out pointer to null (and every
   count to 0) before a call. A failing call may hand out an error chain of its own, whose nodes have
   the layout of DbErrorInfo. Valid as C and as C++. */
#ifndef OVDB_QUERY_BUILDER_INTERFACE_H
#define OVDB_QUERY_BUILDER_INTERFACE_H

#include "ovdb/records.h"

/* The connection's identifier conventions, as the companion needs them to write names. */
typedef struct QueryBuilderOptions {
  uint32_t size; /* 24 */
  DbChar openingQuote;
  DbChar closingQuote;
  DbChar catalogSeparator;
  DbChar ownerSeparator;
  uint32_t catalogLocation; /* enum QueryBuilderCatalogLocation */
  uint32_t reserved;
  uint32_t padding; /* up to the size; neither side reads it */
} QueryBuilderOptions;

enum QueryBuilderCatalogLocation {
  QueryBuilderCatalog_None = 0,
  QueryBuilderCatalog_AtStart = 1,
  QueryBuilderCatalog_AtEnd = 2,
  QueryBuilderCatalog_Unset = 3
};

/* The statement in clauses. A null or empty text is an absent clause. The companion fills the size
   and the eight clause texts; the keyword fields belong to the driver's own copy and stay null in the
   companion's record. */
typedef struct ClauseRecord {
  uint32_t size; /* 128 */
  DbChar* selectList;
  DbChar* fromClause;
  DbChar* whereClause;
  DbChar* groupByClause;
  DbChar* havingClause;
  DbChar* orderByClause;
  DbChar* trailingClause;
  DbChar* completeStatement;
  const DbChar* selectKeyword;
  const DbChar* fromKeyword;
  const DbChar* whereKeyword;
  const DbChar* groupByKeyword;
  const DbChar* havingKeyword;
  const DbChar* orderByKeyword;
  const DbChar* trailingKeyword;
} ClauseRecord;

/* Called once after loading, with a default init record and the host's locale. 0 means ready; any
   other code makes the driver unload the companion again. */
typedef uint32_t QbInitializeFunction(const DbInitInfo* info, const DbChar* locale);
/* Called before the companion is unloaded; its result is ignored. */
typedef uint32_t QbTerminateFunction(void);

/* Turns the host's query definition into clauses. The query definition and the query options are the
   host's, passed through unchanged. On success *clauses receives a record of the companion's, given
   back through QbFreeQuery. */
typedef uint32_t QbGenerateQueryFunction(const DbChar* driverFileName, const DbChar* typeProfileName,
                                         const DbQueryDefinition* query, const DbQueryOptions* command,
                                         const QueryBuilderOptions* options, ClauseRecord** clauses,
                                         DbErrorInfo** errors);
typedef uint32_t QbFreeQueryFunction(ClauseRecord** clauses);
/* Releases a whole error chain that the companion handed out. */
typedef uint32_t QbFreeErrorInfoFunction(DbErrorInfo* errors);

/* The SQL literal of a scalar value. The two numbers and the flag (0 or 1) come from the host's
   request unchanged. On success *text receives a text of the companion's, given back through
   QbFreeString. */
typedef uint32_t QbConvertValueToStringFunction(const DbChar* driverFileName, const DbChar* typeProfileName,
                                                const TypedValue* value, uint32_t first, uint32_t second,
                                                uint16_t flag, DbChar** text, DbErrorInfo** errors);
typedef uint32_t QbFreeStringFunction(DbChar** text);

/* Splits a qualified table name into its qualifiers, catalog first, then owner. *tableName points to
   the driver's copy of the table name (null when it has none); the companion may point it to a text
   of its own instead, given back through QbFreeString, and never frees the driver's copy. On success
   *count and *qualifiers receive the qualifiers, given back through QbFreeStringArray. */
typedef uint32_t QbExtractTableQualifiersFunction(const DbChar* driverFileName, const DbChar* typeProfileName,
                                                  const DbChar* qualifiedName, DbChar** tableName,
                                                  const QueryBuilderOptions* options, uint32_t* count,
                                                  DbChar*** qualifiers, DbErrorInfo** errors);
/* Releases the array and each of its texts. */
typedef uint32_t QbFreeStringArrayFunction(DbChar*** qualifiers, uint32_t* count);

OVDB_CHECK_SIZE(QueryBuilderOptions, 24);
OVDB_CHECK_LAYOUT(QueryBuilderOptions, catalogSeparator, 8);
OVDB_CHECK_LAYOUT(QueryBuilderOptions, catalogLocation, 12);
OVDB_CHECK_SIZE(ClauseRecord, 128);
OVDB_CHECK_LAYOUT(ClauseRecord, selectList, 8);
OVDB_CHECK_LAYOUT(ClauseRecord, completeStatement, 64);
OVDB_CHECK_LAYOUT(ClauseRecord, trailingKeyword, 120);

#endif
