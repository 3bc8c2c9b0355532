/* The records that the host and the driver exchange. Their layout is part of the interface.

   Rules for every record:
   - A record that begins with `size` holds its own size in bytes as its writer built it. The driver
     reads a field of a record it receives only when that size covers the field. DbErrorInfo,
     DbFieldBindingRequest, DbFieldBinding, DbReadOptions, DbQuerySubOptions and the items of a query
     definition (sorts, groups, top-N requests, condition nodes and leaves, join and link nodes) carry
     no size: they begin with another field, and the driver reads them whole.
   - Texts are NUL-terminated UTF-16, null meaning absent. A record owns every text, array and record
     it points to, unless a field says "borrowed".
   - A record handed to the host belongs to the host until it passes it back to the matching free
     export. A record the host passes in stays the host's; the driver copies what it keeps.
   - Fields called reserved or pass-through are kept, copied and released, never interpreted. */
#ifndef OVDB_RECORDS_H
#define OVDB_RECORDS_H

#include "ovdb/base.h"
#include "ovdb/values.h"

/* ---- Errors ---------------------------------------------------------------------------------- */

/* One node of an error chain; a node owns its text and the rest of the chain. Free the head with
   DbFreeErrorInfo. */
typedef struct DbErrorInfo {
  struct DbErrorInfo* next;
  uint32_t code; /* enum DbErr */
  DbChar* text;
} DbErrorInfo;

/* ---- Logon properties ------------------------------------------------------------------------ */

struct DbPropertyCollection;

/* A named, typed logon property with optional child properties. A tree of properties that the host
   hands in has at most 64 levels, its top-level properties being the first, and at most 100000
   properties counted along every path; a property that is among its own descendants makes a tree
   without end. The exports refuse a tree beyond these bounds with 12. */
typedef struct DbProperty {
  uint32_t size; /* 64 */
  DbChar* name;
  DbChar* label;
  DbChar* description;
  uint32_t valueType; /* enum DbValueType */
  TypedValue* value;  /* always present in records the driver makes */
  uint32_t flags;     /* enum PropFlag */
  struct DbPropertyCollection* children;
} DbProperty;

/* A counted collection of properties; same layout as ValueList. */
typedef struct DbPropertyCollection {
  uint32_t size; /* 16 */
  uint32_t count;
  DbProperty** items;
} DbPropertyCollection;

/* ---- Initialisation and logon ---------------------------------------------------------------- */

/* Argument of DbInitialize. */
typedef struct DbInitInfo {
  uint32_t size; /* 56 */
  uint64_t reserved1;
  uint32_t hostMode;              /* 1: the host may show dialogs; 2: log on as a given Windows account */
  DbChar* queryBuilderSearchPath; /* directories separated by ";", %NAME% expanded; null or empty:
                                     the companion is looked for by its plain name, where the
                                     system looks and beside the driver */
  DbChar* reservedText;
  uint16_t reserved2;
  uint16_t reserved3;
  uint32_t reserved4;
  uint32_t reserved5;
} DbInitInfo;

/* One logon as the host keeps it. Freed with DbFreeLogonInfo. */
typedef struct DbLogonInfo {
  uint32_t size; /* 40 */
  DbPropertyCollection* properties;
  void* reservedArray;
  uint32_t reservedCount;
  DbBool ownsReservedArray;
  TypedValue* reservedValue;
} DbLogonInfo;

typedef struct DbLogonOptions {
  uint32_t size;    /* 8 */
  DbBool logonFlag; /* DbMatchLogonInfo: compare user and password too */
} DbLogonOptions;

/* ---- Catalog --------------------------------------------------------------------------------- */

typedef struct DbTableInfoOptions {
  uint32_t size; /* 16 */
  uint32_t infoFlags;
  DbBool lookupFlag;
  uint8_t reserved[6];
} DbTableInfoOptions;

typedef struct DbTableListOptions {
  uint32_t size; /* 56 */
  DbBool includeTables;
  DbBool includeViews;
  DbBool includeSystemTables;
  DbBool includeSynonyms;
  DbBool includeProcedures;
  DbBool includeAliases;
  uint32_t maxObjects;   /* 0: no limit */
  DbChar* secondPattern; /* object-name pattern; it stands before the owner's */
  DbChar* firstPattern;  /* owner pattern; "_" and "%" are wildcards in both, null matches everything */
  /* Not interpreted: compared, with the rest of the request, to tell a new listing from a repeated
     one, which is answered from the lists the driver kept. */
  DbBool listFlag;
  uint32_t listValue;
  uint8_t reserved[8];
} DbTableListOptions;

/* A catalog or owner name with the qualifiers below it. */
typedef struct DbTableQualifier {
  uint32_t size; /* 48 */
  DbChar* name;
  struct DbTableQualifier* next; /* borrowed: the next qualifier of a path the host passes */
  uint32_t nChildren;
  struct DbTableQualifier** children;
  void* reservedArray;
} DbTableQualifier;

/* The column pairs of a foreign key; same layout as DbTableQualifier. */
typedef struct DbKeyColumns {
  uint32_t size; /* 48 */
  DbChar* foreignTable;
  DbChar* primaryTable;
  uint32_t nColumns;
  DbChar** foreignColumns;
  DbChar** primaryColumns;
} DbKeyColumns;

typedef struct DbTableInfo {
  uint32_t size; /* 136 */
  DbChar* name;
  DbChar* remarks;
  DbChar* fullyQualifiedName;
  uint32_t nQualifiers;
  DbChar** qualifiers;
  uint32_t type; /* enum DbTableType */
  DbChar* alias;
  DbBool tableFlag;
  DbBool isTable; /* 1 for a table-like object, 0 for a stored procedure */
  DbChar* extraText1;
  DbBool extraFlag1;
  DbChar* extraText2;
  uint8_t* extraBytes;
  uint32_t nExtraBytes;
  DbBool ownsExtraBytes;
  DbChar** qualifiers2;
  DbBool extraFlag2;
  DbBool extraFlag3;
  DbPropertyCollection* properties;
} DbTableInfo;

typedef struct DbFieldInfo {
  uint32_t size; /* 72 */
  /* Borrowed. Null in the records the driver hands out: the host links a column to its table record
     before DbBuildCommand, which otherwise writes the column without its table. */
  DbTableInfo* table;
  uint32_t fieldKind; /* enum DbFieldKind */
  DbChar* name;
  DbChar* expression;
  /* enum DbSummaryOp. A summary is written without an alias, so its result column carries the name
     the database gives it. */
  int32_t SummaryOp;
  DbChar* remarks;
  uint32_t type; /* enum DbValueType */
  /* A buffer's size for the value. A rowset's sizes its bindings; the catalog's comes from the
     driver's transfer length of the column and may be larger (a varchar(40): 162 in a rowset, up to
     642 in a catalog), which does not bind directly. */
  uint32_t nBytesInField;
  uint32_t stringKind; /* enum DbStringKind */
  /* A NUMERIC or DECIMAL column's count of digits (10 for DECIMAL(10,2)), not its scale; 6 for a
     timestamp; 0 where the driver gives none. */
  uint32_t precision;
} DbFieldInfo;

typedef struct DbParameterInfo {
  uint32_t size; /* 80 */
  DbChar* name;
  DbChar* remarks;
  uint32_t direction; /* enum DbParameterDirection */
  uint32_t dataType;  /* enum DbValueType */
  uint32_t nBytesInField;
  uint32_t stringKind;
  uint32_t precision;
  DbBool isNullable;
  DbBool paramFlag1;
  DbBool paramFlag2;
  TypedValue* defaultValue;
  DbBool paramFlag3;
  DbBool paramFlag4;
  DbBool paramFlag5;
  DbBool paramFlag6;
  DbBool paramFlag7;
  DbBool paramFlag8;
} DbParameterInfo;

typedef struct DbIndexInfo {
  uint32_t size; /* 40 */
  DbChar* name;
  uint32_t nColumns;
  DbChar** columns;
  DbBool indexFlag;
  DbBool isUnique;
} DbIndexInfo;

typedef struct DbForeignKeyInfo {
  uint32_t size; /* 40 */
  DbChar* primaryKeyName;
  DbChar* foreignKeyName;
  DbKeyColumns* keyColumns;
  uint32_t keyKind1; /* 1 */
  uint32_t keyKind2; /* 4 */
} DbForeignKeyInfo;

/* ---- Server functions ------------------------------------------------------------------------

   The functions the data source evaluates, by category, as DbGetServerFunctionInfo answers them.
   Types are DbValueType codes, 255 for any type and 250 for the type of the argument. */

/* An argument, or a target type of CONVERT. */
typedef struct ServerFunctionArg {
  uint32_t size; /* 24 */
  DbChar* name;  /* null for an argument; the ODBC type name for a CONVERT target */
  uint32_t type;
} ServerFunctionArg;

/* The target types of CONVERT. */
typedef struct ServerFunctionTypeList {
  uint32_t size; /* 24 */
  uint32_t count;
  ServerFunctionArg** items;
  uint32_t listKind; /* 2 */
} ServerFunctionTypeList;

typedef struct ServerFunctionEntry {
  uint32_t size; /* 48 */
  DbChar* name;
  uint32_t returnType;
  uint32_t nArgs;
  ServerFunctionArg** args;
  ServerFunctionTypeList* convertTargets; /* CONVERT only */
  uint32_t functionKind;                  /* 2 for a scalar function, 0 for an aggregate */
} ServerFunctionEntry;

typedef struct ServerFunctionCategory {
  uint32_t size; /* 32 */
  DbChar* name;
  uint32_t count;
  ServerFunctionEntry** functions;
} ServerFunctionCategory;

/* The answer: the offered categories; same layout as ValueList. Freed with
   DbFreeServerFunctionInfo. */
typedef struct ServerFunctionInfo {
  uint32_t size; /* 16 */
  uint32_t count;
  ServerFunctionCategory** categories;
} ServerFunctionInfo;

/* ---- Queries --------------------------------------------------------------------------------- */

typedef struct DbQuerySubOption {
  DbBool flag;
  DbChar* text1;
  DbChar* text2;
} DbQuerySubOption;

typedef struct DbQuerySubOptions {
  DbQuerySubOption groups[3];
} DbQuerySubOptions;

/* DbBuildCommand wants the record but reads none of it; DbExecuteQuery reads maxRows, asynchronous and
   keepBigIntAsDouble, and no other field. */
typedef struct DbQueryOptions {
  uint32_t size;    /* 32 */
  uint32_t maxRows; /* 0: no limit */
  DbBool asynchronous;
  DbBool optionFlag1;
  DbBool optionFlag2;
  DbBool optionFlag3;
  DbQuerySubOptions* subOptions;
  DbBool optionFlag4;
  DbBool keepBigIntAsDouble; /* non-zero: the result's BIGINT columns are double columns */
  DbBool optionFlag5;
} DbQueryOptions;

/* The items of a query definition carry no size that the driver reads. */
typedef struct DbSortField {
  uint32_t reserved;
  DbFieldInfo* field;
  int16_t Ascending;
} DbSortField;

typedef struct DbGroupField {
  uint32_t reserved;
  DbFieldInfo* field;
} DbGroupField;

typedef struct DbTopNInfo {
  uint32_t reserved;
  DbFieldInfo* groupField;
  DbFieldInfo* summaryField;
  int16_t doTopN;
  int32_t numToDo;
  int16_t includeTies;
  int16_t includeOthers;
} DbTopNInfo;

typedef struct DbConditionLeaf {
  uint32_t reserved;
  DbFieldInfo* field;
  uint64_t passThrough;
  TypedValue* value;
} DbConditionLeaf;

/* Kinds 1 and 2 combine their children; any other kind holds a leaf. */
typedef struct DbConditionNode {
  uint32_t reserved;
  int32_t kind;
  uint32_t nChildren;
  struct DbConditionNode** children;
  DbConditionLeaf* leaf;
} DbConditionNode;

typedef struct LinkTreeNode {
  uint32_t reserved;
  uint32_t operatorType;
  struct LinkTreeNode* fromSubLinkTree;
  struct LinkTreeNode* toSubLinkTree;
  TypedValue* value;
  uint8_t* linkData;
} LinkTreeNode;

typedef struct JoinTreeNode {
  uint32_t reserved;
  uint32_t operatorType;
  struct JoinTreeNode* fromSubJoinTree;
  struct JoinTreeNode* toSubJoinTree;
  DbTableInfo* table; /* borrowed */
  uint8_t* joinData;
  LinkTreeNode* linkTreeRoot;
  struct JoinTreeNode* parent; /* borrowed */
} JoinTreeNode;

typedef struct DbQueryDefinition {
  uint32_t size; /* 128 */
  uint32_t nTables;
  DbTableInfo** tables;
  uint32_t nRequiredFields;
  DbFieldInfo** requiredFields;
  JoinTreeNode* joinTreeRoot;
  DbConditionNode* conditionTree1; /* the WHERE condition, or null */
  DbConditionNode*
      conditionTree2; /* the HAVING condition, or null; only here may a leaf's field carry a summary */
  uint32_t nSortFields;
  DbSortField** sortFields;
  uint32_t nGroupFields;
  DbGroupField** groupFields;
  uint32_t nParameters;
  DbParameterInfo** parameters;
  TypedValue** parameterValues; /* parallel to parameters */
  DbBool queryFlag;             /* not read */
  uint32_t nTopNInfos;
  DbTopNInfo** topNInfos;
} DbQueryDefinition;

/* ---- Reading a rowset ------------------------------------------------------------------------ */

/* Names the column to bind: by number (lookupKind 1) or by name, compared without regard to case.
   Only the named fields are read. */
typedef struct DbFieldBindingRequest {
  uint32_t reserved1;
  uint32_t lookupKind;   /* 1: by columnNumber; anything else: by columnName */
  uint32_t columnNumber; /* 1 for the first column */
  uint32_t reserved2;
  const DbChar* columnName;
  uint32_t reserved3;
  uint32_t occurrence;     /* which of the columns of that name: 0 the first */
  void* hostBuffer;        /* where each fetch delivers the value; null for none (DbBindToFieldEx) */
  uint32_t hostBufferSize; /* the rowset's nBytesInField binds a column with its own type */
  uint32_t hostValueType;  /* enum DbValueType; DbValueType_Unset for none */
} DbFieldBindingRequest;

/* A column as the driver bound it; made by DbBindToField(Ex), freed with DbFreeFieldBinding. */
typedef struct DbFieldBinding {
  uint32_t columnIndex; /* 0 for the first column */
  /* 1: the driver fetches the column with each record, into the host's buffer or its own; 0: it
     reads the value when DbReadFieldValue asks (a long column, or a column beside one). Whether the
     host's buffer receives the value is DbBindToFieldEx's *bound, not this. */
  uint32_t bound;
} DbFieldBinding;

typedef struct DbReadOptions {
  uint32_t reserved;
  uint16_t fetchOption; /* with direction DbReadDirection_First: 0 refuses the fetch */
  uint16_t reserved2;
} DbReadOptions;

/* ---- Layout checks --------------------------------------------------------------------------- */

OVDB_CHECK_SIZE(DbErrorInfo, 24);
OVDB_CHECK_LAYOUT(DbErrorInfo, code, 8);
OVDB_CHECK_LAYOUT(DbErrorInfo, text, 16);

OVDB_CHECK_SIZE(DbProperty, 64);
OVDB_CHECK_LAYOUT(DbProperty, name, 8);
OVDB_CHECK_LAYOUT(DbProperty, label, 16);
OVDB_CHECK_LAYOUT(DbProperty, description, 24);
OVDB_CHECK_LAYOUT(DbProperty, valueType, 32);
OVDB_CHECK_LAYOUT(DbProperty, value, 40);
OVDB_CHECK_LAYOUT(DbProperty, flags, 48);
OVDB_CHECK_LAYOUT(DbProperty, children, 56);
OVDB_CHECK_SIZE(DbPropertyCollection, 16);
OVDB_CHECK_LAYOUT(DbPropertyCollection, count, 4);
OVDB_CHECK_LAYOUT(DbPropertyCollection, items, 8);

OVDB_CHECK_SIZE(DbInitInfo, 56);
OVDB_CHECK_LAYOUT(DbInitInfo, reserved1, 8);
OVDB_CHECK_LAYOUT(DbInitInfo, hostMode, 16);
OVDB_CHECK_LAYOUT(DbInitInfo, queryBuilderSearchPath, 24);
OVDB_CHECK_LAYOUT(DbInitInfo, reservedText, 32);
OVDB_CHECK_LAYOUT(DbInitInfo, reserved2, 40);
OVDB_CHECK_LAYOUT(DbInitInfo, reserved3, 42);
OVDB_CHECK_LAYOUT(DbInitInfo, reserved4, 44);
OVDB_CHECK_LAYOUT(DbInitInfo, reserved5, 48);

OVDB_CHECK_SIZE(DbLogonInfo, 40);
OVDB_CHECK_LAYOUT(DbLogonInfo, properties, 8);
OVDB_CHECK_LAYOUT(DbLogonInfo, reservedArray, 16);
OVDB_CHECK_LAYOUT(DbLogonInfo, reservedCount, 24);
OVDB_CHECK_LAYOUT(DbLogonInfo, ownsReservedArray, 28);
OVDB_CHECK_LAYOUT(DbLogonInfo, reservedValue, 32);
OVDB_CHECK_SIZE(DbLogonOptions, 8);
OVDB_CHECK_LAYOUT(DbLogonOptions, logonFlag, 4);

OVDB_CHECK_SIZE(DbTableInfoOptions, 16);
OVDB_CHECK_LAYOUT(DbTableInfoOptions, infoFlags, 4);
OVDB_CHECK_LAYOUT(DbTableInfoOptions, lookupFlag, 8);

OVDB_CHECK_SIZE(DbTableListOptions, 56);
OVDB_CHECK_LAYOUT(DbTableListOptions, includeTables, 4);
OVDB_CHECK_LAYOUT(DbTableListOptions, includeAliases, 14);
OVDB_CHECK_LAYOUT(DbTableListOptions, maxObjects, 16);
OVDB_CHECK_LAYOUT(DbTableListOptions, secondPattern, 24);
OVDB_CHECK_LAYOUT(DbTableListOptions, firstPattern, 32);
OVDB_CHECK_LAYOUT(DbTableListOptions, listFlag, 40);
OVDB_CHECK_LAYOUT(DbTableListOptions, listValue, 44);

OVDB_CHECK_SIZE(DbTableQualifier, 48);
OVDB_CHECK_LAYOUT(DbTableQualifier, name, 8);
OVDB_CHECK_LAYOUT(DbTableQualifier, next, 16);
OVDB_CHECK_LAYOUT(DbTableQualifier, nChildren, 24);
OVDB_CHECK_LAYOUT(DbTableQualifier, children, 32);
OVDB_CHECK_LAYOUT(DbTableQualifier, reservedArray, 40);
OVDB_CHECK_SIZE(DbKeyColumns, 48);
OVDB_CHECK_LAYOUT(DbKeyColumns, foreignTable, 8);
OVDB_CHECK_LAYOUT(DbKeyColumns, primaryTable, 16);
OVDB_CHECK_LAYOUT(DbKeyColumns, nColumns, 24);
OVDB_CHECK_LAYOUT(DbKeyColumns, foreignColumns, 32);
OVDB_CHECK_LAYOUT(DbKeyColumns, primaryColumns, 40);

OVDB_CHECK_SIZE(DbTableInfo, 136);
OVDB_CHECK_LAYOUT(DbTableInfo, name, 8);
OVDB_CHECK_LAYOUT(DbTableInfo, remarks, 16);
OVDB_CHECK_LAYOUT(DbTableInfo, fullyQualifiedName, 24);
OVDB_CHECK_LAYOUT(DbTableInfo, nQualifiers, 32);
OVDB_CHECK_LAYOUT(DbTableInfo, qualifiers, 40);
OVDB_CHECK_LAYOUT(DbTableInfo, type, 48);
OVDB_CHECK_LAYOUT(DbTableInfo, alias, 56);
OVDB_CHECK_LAYOUT(DbTableInfo, tableFlag, 64);
OVDB_CHECK_LAYOUT(DbTableInfo, isTable, 66);
OVDB_CHECK_LAYOUT(DbTableInfo, extraText1, 72);
OVDB_CHECK_LAYOUT(DbTableInfo, extraFlag1, 80);
OVDB_CHECK_LAYOUT(DbTableInfo, extraText2, 88);
OVDB_CHECK_LAYOUT(DbTableInfo, extraBytes, 96);
OVDB_CHECK_LAYOUT(DbTableInfo, nExtraBytes, 104);
OVDB_CHECK_LAYOUT(DbTableInfo, ownsExtraBytes, 108);
OVDB_CHECK_LAYOUT(DbTableInfo, qualifiers2, 112);
OVDB_CHECK_LAYOUT(DbTableInfo, extraFlag2, 120);
OVDB_CHECK_LAYOUT(DbTableInfo, extraFlag3, 122);
OVDB_CHECK_LAYOUT(DbTableInfo, properties, 128);

OVDB_CHECK_SIZE(DbFieldInfo, 72);
OVDB_CHECK_LAYOUT(DbFieldInfo, table, 8);
OVDB_CHECK_LAYOUT(DbFieldInfo, fieldKind, 16);
OVDB_CHECK_LAYOUT(DbFieldInfo, name, 24);
OVDB_CHECK_LAYOUT(DbFieldInfo, expression, 32);
OVDB_CHECK_LAYOUT(DbFieldInfo, SummaryOp, 40);
OVDB_CHECK_LAYOUT(DbFieldInfo, remarks, 48);
OVDB_CHECK_LAYOUT(DbFieldInfo, type, 56);
OVDB_CHECK_LAYOUT(DbFieldInfo, nBytesInField, 60);
OVDB_CHECK_LAYOUT(DbFieldInfo, stringKind, 64);
OVDB_CHECK_LAYOUT(DbFieldInfo, precision, 68);

OVDB_CHECK_SIZE(DbParameterInfo, 80);
OVDB_CHECK_LAYOUT(DbParameterInfo, name, 8);
OVDB_CHECK_LAYOUT(DbParameterInfo, remarks, 16);
OVDB_CHECK_LAYOUT(DbParameterInfo, direction, 24);
OVDB_CHECK_LAYOUT(DbParameterInfo, dataType, 28);
OVDB_CHECK_LAYOUT(DbParameterInfo, nBytesInField, 32);
OVDB_CHECK_LAYOUT(DbParameterInfo, stringKind, 36);
OVDB_CHECK_LAYOUT(DbParameterInfo, precision, 40);
OVDB_CHECK_LAYOUT(DbParameterInfo, isNullable, 44);
OVDB_CHECK_LAYOUT(DbParameterInfo, paramFlag1, 46);
OVDB_CHECK_LAYOUT(DbParameterInfo, paramFlag2, 48);
OVDB_CHECK_LAYOUT(DbParameterInfo, defaultValue, 56);
OVDB_CHECK_LAYOUT(DbParameterInfo, paramFlag3, 64);
OVDB_CHECK_LAYOUT(DbParameterInfo, paramFlag8, 74);

OVDB_CHECK_SIZE(DbIndexInfo, 40);
OVDB_CHECK_LAYOUT(DbIndexInfo, name, 8);
OVDB_CHECK_LAYOUT(DbIndexInfo, nColumns, 16);
OVDB_CHECK_LAYOUT(DbIndexInfo, columns, 24);
OVDB_CHECK_LAYOUT(DbIndexInfo, indexFlag, 32);
OVDB_CHECK_LAYOUT(DbIndexInfo, isUnique, 34);

OVDB_CHECK_SIZE(DbForeignKeyInfo, 40);
OVDB_CHECK_LAYOUT(DbForeignKeyInfo, primaryKeyName, 8);
OVDB_CHECK_LAYOUT(DbForeignKeyInfo, foreignKeyName, 16);
OVDB_CHECK_LAYOUT(DbForeignKeyInfo, keyColumns, 24);
OVDB_CHECK_LAYOUT(DbForeignKeyInfo, keyKind1, 32);
OVDB_CHECK_LAYOUT(DbForeignKeyInfo, keyKind2, 36);

OVDB_CHECK_SIZE(ServerFunctionArg, 24);
OVDB_CHECK_LAYOUT(ServerFunctionArg, name, 8);
OVDB_CHECK_LAYOUT(ServerFunctionArg, type, 16);
OVDB_CHECK_SIZE(ServerFunctionTypeList, 24);
OVDB_CHECK_LAYOUT(ServerFunctionTypeList, count, 4);
OVDB_CHECK_LAYOUT(ServerFunctionTypeList, items, 8);
OVDB_CHECK_LAYOUT(ServerFunctionTypeList, listKind, 16);
OVDB_CHECK_SIZE(ServerFunctionEntry, 48);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, name, 8);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, returnType, 16);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, nArgs, 20);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, args, 24);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, convertTargets, 32);
OVDB_CHECK_LAYOUT(ServerFunctionEntry, functionKind, 40);
OVDB_CHECK_SIZE(ServerFunctionCategory, 32);
OVDB_CHECK_LAYOUT(ServerFunctionCategory, name, 8);
OVDB_CHECK_LAYOUT(ServerFunctionCategory, count, 16);
OVDB_CHECK_LAYOUT(ServerFunctionCategory, functions, 24);
OVDB_CHECK_SIZE(ServerFunctionInfo, 16);
OVDB_CHECK_LAYOUT(ServerFunctionInfo, count, 4);
OVDB_CHECK_LAYOUT(ServerFunctionInfo, categories, 8);

OVDB_CHECK_SIZE(DbQuerySubOptions, 72);
OVDB_CHECK_LAYOUT(DbQuerySubOption, text1, 8);
OVDB_CHECK_LAYOUT(DbQuerySubOption, text2, 16);
OVDB_CHECK_SIZE(DbQueryOptions, 32);
OVDB_CHECK_LAYOUT(DbQueryOptions, maxRows, 4);
OVDB_CHECK_LAYOUT(DbQueryOptions, asynchronous, 8);
OVDB_CHECK_LAYOUT(DbQueryOptions, optionFlag1, 10);
OVDB_CHECK_LAYOUT(DbQueryOptions, optionFlag2, 12);
OVDB_CHECK_LAYOUT(DbQueryOptions, optionFlag3, 14);
OVDB_CHECK_LAYOUT(DbQueryOptions, subOptions, 16);
OVDB_CHECK_LAYOUT(DbQueryOptions, optionFlag4, 24);
OVDB_CHECK_LAYOUT(DbQueryOptions, keepBigIntAsDouble, 26);
OVDB_CHECK_LAYOUT(DbQueryOptions, optionFlag5, 28);

OVDB_CHECK_LAYOUT(DbSortField, field, 8);
OVDB_CHECK_LAYOUT(DbSortField, Ascending, 16);
OVDB_CHECK_LAYOUT(DbGroupField, field, 8);
OVDB_CHECK_LAYOUT(DbTopNInfo, groupField, 8);
OVDB_CHECK_LAYOUT(DbTopNInfo, summaryField, 16);
OVDB_CHECK_LAYOUT(DbTopNInfo, doTopN, 24);
OVDB_CHECK_LAYOUT(DbTopNInfo, numToDo, 28);
OVDB_CHECK_LAYOUT(DbTopNInfo, includeTies, 32);
OVDB_CHECK_LAYOUT(DbTopNInfo, includeOthers, 34);
OVDB_CHECK_LAYOUT(DbConditionNode, kind, 4);
OVDB_CHECK_LAYOUT(DbConditionNode, nChildren, 8);
OVDB_CHECK_LAYOUT(DbConditionNode, children, 16);
OVDB_CHECK_LAYOUT(DbConditionNode, leaf, 24);
OVDB_CHECK_LAYOUT(DbConditionLeaf, field, 8);
OVDB_CHECK_LAYOUT(DbConditionLeaf, value, 24);
OVDB_CHECK_LAYOUT(JoinTreeNode, operatorType, 4);
OVDB_CHECK_LAYOUT(JoinTreeNode, fromSubJoinTree, 8);
OVDB_CHECK_LAYOUT(JoinTreeNode, toSubJoinTree, 16);
OVDB_CHECK_LAYOUT(JoinTreeNode, table, 24);
OVDB_CHECK_LAYOUT(JoinTreeNode, joinData, 32);
OVDB_CHECK_LAYOUT(JoinTreeNode, linkTreeRoot, 40);
OVDB_CHECK_LAYOUT(JoinTreeNode, parent, 48);
OVDB_CHECK_LAYOUT(LinkTreeNode, operatorType, 4);
OVDB_CHECK_LAYOUT(LinkTreeNode, fromSubLinkTree, 8);
OVDB_CHECK_LAYOUT(LinkTreeNode, toSubLinkTree, 16);
OVDB_CHECK_LAYOUT(LinkTreeNode, value, 24);
OVDB_CHECK_LAYOUT(LinkTreeNode, linkData, 32);

OVDB_CHECK_SIZE(DbQueryDefinition, 128);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nTables, 4);
OVDB_CHECK_LAYOUT(DbQueryDefinition, tables, 8);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nRequiredFields, 16);
OVDB_CHECK_LAYOUT(DbQueryDefinition, requiredFields, 24);
OVDB_CHECK_LAYOUT(DbQueryDefinition, joinTreeRoot, 32);
OVDB_CHECK_LAYOUT(DbQueryDefinition, conditionTree1, 40);
OVDB_CHECK_LAYOUT(DbQueryDefinition, conditionTree2, 48);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nSortFields, 56);
OVDB_CHECK_LAYOUT(DbQueryDefinition, sortFields, 64);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nGroupFields, 72);
OVDB_CHECK_LAYOUT(DbQueryDefinition, groupFields, 80);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nParameters, 88);
OVDB_CHECK_LAYOUT(DbQueryDefinition, parameters, 96);
OVDB_CHECK_LAYOUT(DbQueryDefinition, parameterValues, 104);
OVDB_CHECK_LAYOUT(DbQueryDefinition, queryFlag, 112);
OVDB_CHECK_LAYOUT(DbQueryDefinition, nTopNInfos, 116);
OVDB_CHECK_LAYOUT(DbQueryDefinition, topNInfos, 120);

OVDB_CHECK_SIZE(DbFieldBindingRequest, 48);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, lookupKind, 4);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, columnNumber, 8);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, columnName, 16);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, occurrence, 28);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, hostBuffer, 32);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, hostBufferSize, 40);
OVDB_CHECK_LAYOUT(DbFieldBindingRequest, hostValueType, 44);
OVDB_CHECK_SIZE(DbFieldBinding, 8);
OVDB_CHECK_LAYOUT(DbReadOptions, fetchOption, 4);

#endif
