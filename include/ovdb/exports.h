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

#endif
