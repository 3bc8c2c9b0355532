/* The driver's exported functions.

   Calling order: DbInitialize before any other export except IsThreadSafe and the free exports; the
   last DbTerminate after every handle has been released. DbInitialize and DbTerminate nest.
   Every text or record the driver hands out belongs to the host until it passes it back to the
   free export named beside it. Error chains come back through a DbErrorInfo** whose target the host
   sets to null before the call; a null DbErrorInfo** only means that no chain is made. */
#ifndef OVDB_EXPORTS_H
#define OVDB_EXPORTS_H

#include "ovdb/base.h"
#include "ovdb/records.h"

/* Starts the driver (or counts one more start). locale is an RFC 1766 tag such as "en", or empty.
   Answers 0; 12 for a null record, which is not counted; 10 when memory runs out; 11 when the texts
   cannot be loaded; 1 when the shared ODBC environment cannot be allocated. Balance every call that
   was given a record, whatever it answered, with DbTerminate. */
OVDB_EXTERN_C DbResult DbInitialize(const DbInitInfo* info, const DbChar* locale);

/* Undoes one DbInitialize; the last one releases the process-wide state. Answers 0. */
OVDB_EXTERN_C DbResult DbTerminate(void);

/* 1: the host may call the driver from several threads. */
OVDB_EXTERN_C uint32_t IsThreadSafe(void);

/* The display name of the database type, in the language of locale. Free it with DbFreeString.
   Answers 0, 12 for a null out pointer, 11 when the text is missing (also before DbInitialize),
   10 when memory runs out; *name is null unless it answers 0. */
OVDB_EXTERN_C DbResult DbFetchDatabaseType(const DbChar* locale, DbChar** name, void* reserved);

/* Releases a text or a value buffer handed out by the driver (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeString(void* text);
OVDB_EXTERN_C DbResult DbFreeFieldValue(void* value);

/* Releases an error chain (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeErrorInfo(DbErrorInfo* head);

/* The handle of one logon: its connections and what the catalog and query exports keep between
   calls. Opaque to the host; made by DbLogonServer, released by DbLogoffServer. */
typedef struct DbServerHandle DbServerHandle;

/* Logs on with the host's logon properties. On success *server is the new handle (release it with
   DbLogoffServer) and *completed the logon as the driver understood it, with the user and the
   password restored, for the host to save (release it with DbFreeLogonInfo). *completed may be set
   also when the logon fails (results 10, 11, 202 and 1000 to 1004): release it whenever it is not
   null. A logon that adopts the host's "Connection Handle" leaves *completed null; its value must be
   a live ODBC connection handle of this process, connected, for as long as the logon lasts: a value
   that cannot be one (0, a small number, -1, an address outside the process's half of the address
   space or not aligned as a pointer) answers 12, but any other value is handed to the driver
   manager, which cannot always tell. options may be null and changes nothing. An error chain comes
   back through errors (release it with DbFreeErrorInfo). Answers 0; 12 for a null logon or out
   pointer, an unusable connection handle or an unbounded property tree (see DbProperty); 202 when
   the logon failed (a failed logon leaves no handle); 10 when memory ran out; 11 for an unexpected failure;
   1000 to 1004 for a failure of the single-sign-on service. */
OVDB_EXTERN_C DbResult DbLogonServer(const DbLogonInfo* logon, DbLogonInfo** completed,
                                     const DbLogonOptions* options, void* reserved, const DbChar* locale,
                                     DbServerHandle** server, DbErrorInfo** errors);

/* Disconnects every connection of the handle and releases it (null accepted). A connection handle
   the host lent at logon stays open. Close every rowset of the handle first; a rowset left open has
   its statement closed here, and its handle then serves only DbCloseRowset, which releases it:
   DbReadRecord(Ex), DbReadFieldValue and DbCancelQuery answer 11, DbFetchRowsetFields and the
   bindings 12, each with a chain that says why. Answers 0. */
OVDB_EXTERN_C DbResult DbLogoffServer(DbServerHandle* server, void* reserved);

/* The display name of the logon's data source, each password in it written as "(hidden)", which
   tells nothing of its length; free it with DbFreeString.
   Answers 0; 12 for a null argument; 11 for a handle without connection; 200 when the connection
   is closed; 10 when memory runs out. *name is null unless it answers 0. */
OVDB_EXTERN_C DbResult DbFetchServerName(DbServerHandle* server, DbChar** name, void* reserved);

/* Releases a logon record that the driver handed out (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeLogonInfo(DbLogonInfo* logon);

/* Whether two saved logons denote the same connection: *same is 1 or 0. options->logonFlag makes
   the user and the password take part. A logon a that adopts a connection handle matches any b.
   Answers 0; 12 for a null argument or collection or an unbounded property tree; 10 when memory
   runs out. */
OVDB_EXTERN_C DbResult DbMatchLogonInfo(const DbLogonInfo* a, const DbLogonInfo* b, void* reserved1,
                                        void* reserved2, const DbChar* locale, const DbLogonOptions* options,
                                        DbBool* same);

/* The logon dialog to show: a fresh one when the saved logon's collection is empty, else the dialog
   rebuilt with the saved values and the page to open on. Free it with DbFreeLogonInfo; *dialog may
   be set also when it answers 10, and is null with any other failure. Answers 0; 12 for a null
   argument or collection or an unbounded property tree; 1 when the data sources cannot be listed; 10 when
   memory runs out. */
OVDB_EXTERN_C DbResult DbFetchLogonUIInfo(void* reserved1, const DbLogonInfo* saved, void* reserved2,
                                          const DbChar* locale, DbLogonInfo** dialog);

/* Lets the request handler under the number that the dialog gave answer an event (message, such as
   "UI_Message_DropDown"; null for none) on the dialog's current properties. An answer is a new
   collection telling which properties to change; free it with DbFreePropertyCollection. context is
   handed on unread. Answers the handler's result: 0, also without an answer; 12 for a number that
   was never given out, an unbounded property tree, a null message where one is needed or no handler for the
   database; 11 when a property it reads is missing; 1 when a database cannot be reached; 10 when memory runs
   out. */
OVDB_EXTERN_C DbResult DbHandleUIPropertyRequest(void* reserved1, uint32_t handler, const DbChar* message,
                                                 void* reserved2, void* reserved3,
                                                 const DbPropertyCollection* properties,
                                                 DbPropertyCollection** answer, void* context);

/* Releases a property collection that the driver handed out (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreePropertyCollection(DbPropertyCollection* collection);

/* Whether connections to the logon's data source ("Data Source", else "DSN") may serve several
   threads: *threadSafe is 1 or 0. Answers 0; 12 for a null argument or an unbounded property
   tree; 202, *threadSafe untouched,
   when the logon names no data source; 1 when the ODBC configuration cannot be read. */
OVDB_EXTERN_C DbResult DbCanMakeThreadSafeConnection(const DbLogonInfo* logon, void* reserved1,
                                                     void* reserved2, DbBool* threadSafe);

/* The SQL literal of a single value (kind scalar) in the dialect of the logon's database, written by
   the query-builder companion, to which first, second and flag (0 or 1) are handed on. On success
   *text is the literal; free it with DbFreeString. *text is null unless it answers 0. Answers 0;
   12 for a null argument; 13 for a value of any other kind, before any connection is used; the
   companion's result with its error chain (release it with DbFreeErrorInfo) when it fails, 700
   when it cannot be loaded; 202 with the connect's chain when a further connection is needed and cannot be
   opened; 10 when memory runs out. */
OVDB_EXTERN_C DbResult DbConvertValueToString(DbServerHandle* server, const TypedValue* value, uint32_t first,
                                              uint32_t second, uint16_t flag, DbChar** text,
                                              DbErrorInfo** errors);

/* ---- Queries ---------------------------------------------------------------------------------

   Calling order: DbBuildCommand; DbExecuteQuery with its text and *rowset null; while it answers 300,
   DbExecuteQuery again with the same handle; DbFetchRowsetFields, DbBindToField(Ex), DbReadRecord(Ex)
   and DbReadFieldValue; DbCloseRowset, before DbLogoffServer (a rowset closed after it is released
   all the same). A rowset handle and its
   bindings are used by one thread at a time. */

/* The handle of one executed statement and its result set. Opaque to the host; made by
   DbExecuteQuery, released by DbCloseRowset. */
typedef struct DbRowsetHandle DbRowsetHandle;

/* The query's SQL, written by the query-builder companion in the dialect of the logon's database;
   with lineBreaks each clause begins a line. options is needed but not read. A field's `table` must be
   linked for the column to be written with its table; conditionTree1 is the WHERE condition and
   conditionTree2 the HAVING one. A query whose first table is a stored procedure is written as its
   call, with one value in parameterValues for each parameter (an output parameter's is not read:
   PostgreSQL's call leaves it out, MariaDB's gives the session variable of its name, any other
   database's NULL). On success *text is the statement;
   free it with DbFreeString. *text is null unless it answers 0. Answers 0; 12 for a null argument, a query of
   no tables or clauses without a select list; 700 when the companion cannot be loaded, 13 when it cannot
   express the query, or its own result with its error chain; 202 with the connect's chain when a further
   connection is needed and cannot be opened; 10 when memory runs out. */
OVDB_EXTERN_C DbResult DbBuildCommand(DbServerHandle* server, const DbQueryDefinition* query,
                                      const DbQueryOptions* options, uint16_t lineBreaks, DbChar** text,
                                      DbErrorInfo** errors);

/* Runs the statement text (mode DbExecuteMode_StoredProcedure: the procedure tables[0] of query with
   its parameter values, where the database wants a prepared call). options may be null. On entry
   *rowset is null; on 0 or 300 it is the new handle, else null. 300 means still running: call again
   with the same server and *rowset until it answers otherwise. Answers 0; 300; 12 for a null server;
   303 with the server's error chain when the statement fails (the handle is then null, except on a
   repeated call, whose handle stays the host's); 202 with the connect's chain when the statement
   needs a further connection and it cannot be opened; 10 or 11. */
OVDB_EXTERN_C DbResult DbExecuteQuery(DbServerHandle* server, uint32_t mode, const DbQueryDefinition* query,
                                      const DbQueryOptions* options, const DbChar* text, void* reserved1,
                                      DbRowsetHandle** rowset, void* reserved2, DbErrorInfo** errors);

/* Stops a running statement and waits until it has stopped. Answers 0; 12 for a null handle; 20 with
   the server's error chain when the cancel is refused. */
OVDB_EXTERN_C DbResult DbCancelQuery(void* reserved, DbRowsetHandle* rowset, DbErrorInfo** errors);

/* Closes the cursor and frees the statement (null accepted); the handle is released in any case.
   Answers 0, also when only the cursor could not be closed; 1 with the driver's chain when the
   statement could not be freed. */
OVDB_EXTERN_C DbResult DbCloseRowset(DbRowsetHandle* rowset, DbErrorInfo** errors);

/* The number of records is not known: *count is 0. Answers 0. */
OVDB_EXTERN_C DbResult DbGetNRecords(DbRowsetHandle* rowset, int32_t reserved, uint32_t* count);

/* A result set that the host opened itself, handed over as a VARIANT that holds its result-set
   object (VT_DISPATCH or VT_UNKNOWN, either by reference, or a VT_VARIANT reference to such a
   VARIANT). *answer is 4 when the object can be attached, else 0. Answers 0; 12 for a null
   argument. */
OVDB_EXTERN_C DbResult DbCanAttachToRowset(const void* object, void* reserved1, uint32_t* answer,
                                           void* reserved2);

/* Wraps the statement of the host's result set (see DbCanAttachToRowset) in a new rowset handle, read
   like one of DbExecuteQuery and released by DbCloseRowset; the statement and its connection stay
   the host's, who keeps them open until then and moves the cursor only through the handle. After
   DbCloseRowset the statement holds no binding of the driver's. Sets *rowset and the three reserved
   pointers to null first. Answers 0 with *rowset the handle; 12 for a null object or out pointer;
   301 when the object is no result set, or (with an error chain) when one of its methods fails; 700
   when the driver of its connection cannot be identified; 10 when memory runs out. */
OVDB_EXTERN_C DbResult DbAttachToRowset(const void* object, const DbChar* locale, DbRowsetHandle** rowset,
                                        void** reserved1, void** reserved2, void** reserved3,
                                        DbErrorInfo** errors);

/* The result's columns, in order. On success *fields is an array of *count records; free it with
   DbFreeFieldList. Answers 0; 12 for a null handle; 1 with the server's chain; 10. */
OVDB_EXTERN_C DbResult DbFetchRowsetFields(DbRowsetHandle* rowset, uint32_t* count, DbFieldInfo*** fields,
                                           DbErrorInfo** errors);

/* Releases an array of field records (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeFieldList(uint32_t count, DbFieldInfo** fields);

/* Binds the column that the request names. *binding is made whatever the answer once the handle is
   valid (and DbBindToFieldEx has a bound); free it with DbFreeFieldBinding. DbBindToFieldEx sets *bound to 1
   when each record's value goes into the host's buffer (DbReadRecordEx then gives its null flag and type),
   and to 0 when the host reads the column with DbReadFieldValue. It is 1 for a 32-bit integer or a short text
   column bound with the type and size that DbFetchRowsetFields described (not for a SMALLINT, described as a
   16-bit integer of 4 bytes and read as a 32-bit one, nor a 64-bit integer, a DECIMAL or a date), for
   a binary column bound to a text buffer, and for a double buffer of 8 bytes on a double, 64-bit
   integer, NUMERIC, DECIMAL or currency column, which receives the value times 100 (a double column
   bound as itself too); an integer of 32 bits or fewer is never converted. It is 0 for a long column
   and for any column beside one. A column bound again into another buffer of the host's moves there:
   the earlier binding's buffer is no longer written. Bound again without one, it stays where it is.
   Any binding of a column but the one that gave it its buffer reads it by value, with
   DbReadFieldValue into the read's buffer, and DbReadRecordEx leaves its entries. The binding
   record's `bound` says something else (see DbFieldBinding). Answers 0; 12 for a null handle or
   request, and from DbBindToFieldEx for a null bound, which makes no binding (*binding null), since
   the host could not tell how to read the column; 400 when no column has that name or number, or the
   statement has no result with columns; 1 with the server's chain; 10. */
OVDB_EXTERN_C DbResult DbBindToFieldEx(DbRowsetHandle* rowset, const DbFieldBindingRequest* request,
                                       uint16_t* bound, DbFieldBinding** binding, DbErrorInfo** errors);
OVDB_EXTERN_C DbResult DbBindToField(DbRowsetHandle* rowset, const DbFieldBindingRequest* request,
                                     DbFieldBinding** binding, DbErrorInfo** errors);

/* Releases a binding (null accepted), also after its rowset was closed. A column bound to the host's
   buffer lets go of it, unless another binding still has the column in that buffer: later records
   are not written there. Answers 0. */
OVDB_EXTERN_C DbResult DbFreeFieldBinding(DbFieldBinding* binding);

/* Fetches the next record (directions DbReadDirection_First with fetchOption 1, and
   DbReadDirection_Next), and puts each value converted for a buffer the host bound there, as the fetch
   puts those bound directly; a NULL leaves a buffer as it was (DbReadFieldValue tells it). Answers 0;
   500 after the last record, and for a statement without a result with columns; 501 for
   DbReadDirection_First with fetchOption 0; 11 for a direction outside 1 to 5; 13 for 3 to 5; 12 for
   a null handle or options; 1 with the server's chain. Every refusal but that of a null handle comes
   with a chain that says why. */
OVDB_EXTERN_C DbResult DbReadRecord(DbRowsetHandle* rowset, int32_t direction, void* reserved,
                                    const DbReadOptions* options, DbErrorInfo** errors);

/* DbReadRecord, then for each of count bindings whose column the record delivers into the host's
   buffer (*bound 1) its null flag and type. A value converted into that buffer also has its kind
   (DbValueKind_HostBuffer); for a value the driver writes there directly the kinds entry is not
   written, and for a converted value that is NULL neither its type nor its kind is. The entries of
   the other bindings are left alone. A converted value goes into the host's buffer only for the
   bindings in the array. Answers as DbReadRecord, or the first failing DbReadFieldValue answer; 12
   for a null array; 12 for a null binding in it and 11 for one that was released or is another
   rowset's, which is not read (after the fetch: that record is passed over). */
OVDB_EXTERN_C DbResult DbReadRecordEx(DbRowsetHandle* rowset, int32_t direction, void* reserved,
                                      const DbReadOptions* options, DbFieldBinding** bindings,
                                      uint32_t* reserved2, uint32_t* reserved3, uint32_t count,
                                      uint16_t* nullFlags, uint32_t* types, uint32_t* kinds,
                                      DbErrorInfo** errors);

/* The current record's value of the bound column. *value points to the host's buffer of size bytes;
   the value is written there (*kind DbValueKind_HostBuffer) when size holds the driver's own size for
   the column, or *value is replaced by memory of the driver (*kind DbValueKind_DriverMemory): a
   buffer of that size (a text whole, never cut to a smaller buffer; a date's DbDateTime when size is
   under 16) or a long text, freed with DbFreeFieldValue, or for a long binary value the handle of a
   global-memory block, which the host releases itself. *type is the value's DbValueType. A NULL value sets
   *isNull to 1 and leaves type and kind alone; *value becomes null unless a buffer was bound. A NULL long
   value only makes *value null, leaving *isNull as it was (an empty long binary value is null too). Numbers
   in a buffer the host bound for conversion are doubles holding the value times 100; dates and times are
   DbDateTime; short text is cut to its column's declared width in characters, at a whole character. Where
   exact numbers are read through doubles (the dialects without their own, such as SQLite's, PostgreSQL's and
   MariaDB's), a DbDecimal's scale is the value's, not the column's: 12.30 has scale 1. A field may be
   read again: each read gives the same value. A column bound to a buffer of the host's keeps its value
   there, also where the driver writes it straight in (*bound 1): *kind is DbValueKind_HostBuffer
   whatever *value points to. A value
   that the host's type cannot hold (a time beyond a day, a number beyond a DECIMAL, a double whose
   hundredfold no double holds, an infinity among them) is NULL. Answers 0; 500 after the last record;
   11 with a chain that says why before the first record of a statement of the driver's (one attached
   with DbAttachToRowset is read where the host's own fetch left it); 12 for a null handle or binding;
   11; 10; 1 with the server's chain. */
OVDB_EXTERN_C DbResult DbReadFieldValue(DbRowsetHandle* rowset, const DbFieldBinding* binding,
                                        uint32_t reserved1, uint32_t reserved2, void** value, uint32_t size,
                                        uint16_t* isNull, uint32_t* type, uint32_t* kind,
                                        DbErrorInfo** errors);

/* ---- Catalog: qualifiers, table lists, table info ---- */

/* One level of the qualifier tree: with a null node the top level (catalogs, or owners where there
   are no catalogs), with a catalog's node its owners, with an owner's node nothing. The host expands
   level by level; the driver keeps which level it listed last. On success with names, *qualifiers is
   an array of *count records holding only their name; free it with DbFreeTableQualifiers. With no
   names it answers 0 with *count 0 and leaves *qualifiers untouched. Answers 0; 12 for a null handle, request
   or out pointer; 10; 11, or 202 with the connect's chain, when no connection can be had; 1 with the server's
   chain. */
OVDB_EXTERN_C DbResult DbFetchTableQualifiers(DbServerHandle* server, const DbTableListOptions* request,
                                              const DbTableQualifier* node, DbTableQualifier*** qualifiers,
                                              uint32_t* count, DbErrorInfo** errors);

/* Releases an array of qualifier records (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeTableQualifiers(uint32_t count, DbTableQualifier** qualifiers);

/* The tables, views and stored procedures under the qualifier path (owner first, then catalog; null
   for the whole list). *tables is an array of *count records (tables first, then procedures); free
   it with DbFreeTableList. With no objects, and for a path or a non-zero flag before the qualifier
   tree is expanded to its last level, it answers 0 with *count 0 and *tables null. Answers 0; 12 for
   a null handle, request or out pointer; 10; 11 or 202 when no connection can be had; 1 with the
   server's chain, also when the tables could not be listed (count and array then as they were). */
OVDB_EXTERN_C DbResult DbFetchTableList(DbServerHandle* server, const DbTableListOptions* request,
                                        const DbTableQualifier* path, int16_t flag, DbTableInfo*** tables,
                                        uint32_t* count, DbErrorInfo** errors);

/* Releases an array of table records; the count is passed by address (null array accepted). Answers
   0; 12, releasing nothing, for an array without its count. */
OVDB_EXTERN_C DbResult DbFreeTableList(uint32_t* count, DbTableInfo** tables);

/* The stored procedure, or else the table or view, of that name (plain, qualified or quoted).
   *table is null unless it answers 0; free it with DbFreeTableInfo. Answers 0; 12 for a null handle,
   name or out pointer; 230 when nothing of that name exists; 230 with the server's chain when the
   lookup failed; 700 with its text when the database qualifies names and the query builder cannot be
   loaded to read them; 10; 11, or 202 with the connect's chain, when no connection can be had. */
OVDB_EXTERN_C DbResult DbFetchTableInfoEx(DbServerHandle* server, const DbChar* name,
                                          const DbTableInfoOptions* options, DbTableInfo** table,
                                          DbErrorInfo** errors);
/* DbFetchTableInfoEx with the default options. */
OVDB_EXTERN_C DbResult DbFetchTableInfo(DbServerHandle* server, const DbChar* name, DbTableInfo** table,
                                        DbErrorInfo** errors);

/* Releases a table record (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeTableInfo(DbTableInfo* table);

/* ---- Catalog: fields and parameters ---- */

/* The fields of a table or view from the catalog, or of a stored procedure from the result of its
   call: parameters describes the procedure's parameters (required when nParameters is above 0) and
   values holds one value for each input and input-output parameter, in their order. Without
   parameters the driver looks them up and calls with defaults. A procedure may be run to learn its
   result. On success *fields is an array of *count records; free it with DbFreeFieldList. *fields is
   null unless it answers 0. Answers 0; 12 for a null handle, record or out pointer, and with the
   reason for a procedure's record whose call cannot be written (one that names no procedure, such
   as "Proc()"); 400 for a result without columns; 10; 11, or 202 with the connect's chain, when no
   connection can be had; 700 when the query-builder companion, which writes the call of a
   procedure on some databases, cannot be loaded; 1 with the server's chain. */
OVDB_EXTERN_C DbResult DbFetchTableFields(DbServerHandle* server, const DbTableInfo* table,
                                          uint32_t nParameters, const DbParameterInfo* const* parameters,
                                          const TypedValue* const* values, uint32_t* count,
                                          DbFieldInfo*** fields, DbErrorInfo** errors);

/* The parameters of a stored procedure (a record of type 5), the return value and result columns
   included where the driver lists them. On success *parameters is an array of *count records; free
   it with DbFreeParametersList. For any other record it answers 0 with *parameters null and *count
   untouched. Answers 0; 12 for a null handle, record or out pointer, and with the reason for a
   procedure's record that names no procedure (such as "Proc()"); 10; 11, or 202 with the connect's
   chain, when no connection can be had; 1 with the server's chain. */
OVDB_EXTERN_C DbResult DbFetchTableParameters(DbServerHandle* server, const DbTableInfo* table,
                                              uint32_t* count, DbParameterInfo*** parameters,
                                              DbErrorInfo** errors);

/* Releases an array of parameter records (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeParametersList(uint32_t count, DbParameterInfo** parameters);

/* ---- Keys, indexes, expressions, server functions, driver information ------------------------ */

/* The foreign keys from the table foreign to the table primary; either may be null (no restriction),
   not both. On success *keys is an array of *count records, each key's column pairs in key order;
   free it with DbFreeForeignKeyInfoList. *keys is null and *count 0 unless it answers 0 with keys.
   Answers 0; 12 for a null server or out pointer, or no table; 1 with the server's chain; 202 with
   the connect's chain when no connection can be had; 10 or 11. */
OVDB_EXTERN_C DbResult DbGetForeignKeyInfo(DbServerHandle* server, const DbTableInfo* primary,
                                           const DbTableInfo* foreign, uint32_t* count,
                                           DbForeignKeyInfo*** keys, DbErrorInfo** errors);

/* Releases an array of foreign-key records (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeForeignKeyInfoList(uint32_t count, DbForeignKeyInfo** keys);

/* The indexes of the table, each with its columns in order. On success *indexes is an array of
   *count records; free it with DbFreeIndexList. A view or a stored procedure answers 0 with *count 0
   and *indexes untouched. Answers 0; 12 for a null argument; 1 with the server's chain; 202 with the
   connect's chain when no connection can be had; 10 or 11. */
OVDB_EXTERN_C DbResult DbFetchTableIndexes(DbServerHandle* server, const DbTableInfo* table, uint32_t* count,
                                           DbIndexInfo*** indexes, DbErrorInfo** errors);

/* Releases an array of index records (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeIndexList(uint32_t count, DbIndexInfo** indexes);

/* Types the field's expression as the server does, selecting it from the tables (each under its
   alias) or from the database's table for constants. Writes type, nBytesInField and stringKind of
   the field, which stays the host's, as far as the field's size reaches; precision is 0. Answers 0;
   12 for a null server, field or table record, or an empty expression (also one that the field is
   too short to hold); 1 with the server's chain; 11 when the result has other than one column; 202
   with the connect's chain when no connection can be had; 10. */
OVDB_EXTERN_C DbResult DbParseExpressionOnServer(DbServerHandle* server, DbFieldInfo* field, uint32_t nTables,
                                                 const DbTableInfo* const* tables, DbErrorInfo** errors);

/* The functions the server evaluates, by category: mode 1 the scalar ones, 2 the aggregates, 3 both.
   *answer is made whenever the handle and the mode are valid, also when the answer is not 0; free it
   with DbFreeServerFunctionInfo. Answers 0; 12 for a null argument or a mode outside 1 to 3; 11 for
   a handle without connection; 10 (then *answer is empty or null). */
OVDB_EXTERN_C DbResult DbGetServerFunctionInfo(DbServerHandle* server, uint32_t mode,
                                               ServerFunctionInfo** answer, void* reserved);

/* Releases a function catalogue and everything in it (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeServerFunctionInfo(ServerFunctionInfo* answer);

/* One answer about the driver, or, for most ids, about the logon's database (server may be null for
   the others). Answers 0 with *answer written; 100 for an unknown id; 101 when the id needs a server;
   11 for a handle without connection; 12 for a null answer pointer; 10. */
OVDB_EXTERN_C DbResult DbGetInfo(DbServerHandle* server, uint32_t id, uint32_t* answer, void* reserved);

#endif
