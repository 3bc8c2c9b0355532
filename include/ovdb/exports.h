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
   null. A logon that adopts the host's "Connection Handle" leaves *completed null. options may be
   null and changes nothing. An error chain comes back through errors (release it with
   DbFreeErrorInfo). Answers 0; 12 for a null logon or out pointer or an unusable connection handle;
   202 when the logon failed (a failed logon leaves no handle); 10 when memory ran out; 11 for an
   unexpected failure; 1000 to 1004 for a failure of the single-sign-on service. */
OVDB_EXTERN_C DbResult DbLogonServer(const DbLogonInfo* logon, DbLogonInfo** completed,
                                     const DbLogonOptions* options, void* reserved, const DbChar* locale,
                                     DbServerHandle** server, DbErrorInfo** errors);

/* Disconnects every connection of the handle and releases it (null accepted). A connection handle
   the host lent at logon stays open. Close every rowset of the handle first. Answers 0. */
OVDB_EXTERN_C DbResult DbLogoffServer(DbServerHandle* server, void* reserved);

/* The display name of the logon's data source, with any password hidden; free it with DbFreeString.
   Answers 0; 12 for a null argument; 11 for a handle without connection; 200 when the connection
   is closed; 10 when memory runs out. *name is null unless it answers 0. */
OVDB_EXTERN_C DbResult DbFetchServerName(DbServerHandle* server, DbChar** name, void* reserved);

/* Releases a logon record that the driver handed out (null accepted). Answers 0. */
OVDB_EXTERN_C DbResult DbFreeLogonInfo(DbLogonInfo* logon);

/* Whether two saved logons denote the same connection: *same is 1 or 0. options->logonFlag makes
   the user and the password take part. A logon a that adopts a connection handle matches any b.
   Answers 0; 12 for a null argument or collection; 10 when memory runs out. */
OVDB_EXTERN_C DbResult DbMatchLogonInfo(const DbLogonInfo* a, const DbLogonInfo* b, void* reserved1,
                                        void* reserved2, const DbChar* locale, const DbLogonOptions* options,
                                        DbBool* same);

/* Whether connections to the logon's data source ("Data Source", else "DSN") may serve several
   threads: *threadSafe is 1 or 0. Answers 0; 12 for a null argument; 202, *threadSafe untouched,
   when the logon names no data source; 1 when the ODBC configuration cannot be read. */
OVDB_EXTERN_C DbResult DbCanMakeThreadSafeConnection(const DbLogonInfo* logon, void* reserved1,
                                                     void* reserved2, DbBool* threadSafe);

/* The SQL literal of a single value (kind scalar) in the dialect of the logon's database, written by
   the query-builder companion, to which first, second and flag (0 or 1) are handed on. On success
   *text is the literal; free it with DbFreeString. *text is null unless it answers 0. Answers 0;
   12 for a null argument; 13 for a value of any other kind, before any connection is used; the
   companion's result with its error chain (release it with DbFreeErrorInfo) when it fails, 700
   when it cannot be loaded; 202 when a further connection is needed and cannot be opened; 10 when
   memory runs out. */
OVDB_EXTERN_C DbResult DbConvertValueToString(DbServerHandle* server, const TypedValue* value, uint32_t first,
                                              uint32_t second, uint16_t flag, DbChar** text,
                                              DbErrorInfo** errors);

#endif
