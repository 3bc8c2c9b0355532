/* What every example host of docs/host.md shares: UTF-8 to UTF-16 and back, printing an error
   chain, a logon from properties given on the command line, and a statement run for its effect.
   Each example includes this file once; its functions are static inline, so that an example need not use them
   all. */
#ifndef HOST_EXAMPLE_H
#define HOST_EXAMPLE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ovdb/ovdb.h"

/* A new UTF-16 copy of a UTF-8 text; free it with free(). */
static inline DbChar* Utf16(const char* text) {
  const unsigned char* in = (const unsigned char*)text;
  DbChar* out = calloc(strlen(text) + 1, sizeof(DbChar));
  DbChar* next = out;
  if (!out) return NULL;
  while (*in) {
    uint32_t c = *in++;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (extra) c &= 0x3Fu >> extra;
    for (; extra > 0 && (*in & 0xC0) == 0x80; --extra) c = (c << 6) | (*in++ & 0x3Fu);
    if (c >= 0x10000) {
      *next++ = (DbChar)(0xD800 + ((c - 0x10000) >> 10));
      c = 0xDC00 + (c & 0x3FF);
    }
    *next++ = (DbChar)c;
  }
  return out;
}

/* Writes a UTF-16 text as UTF-8. */
static inline void PrintUtf16(FILE* out, const DbChar* text) {
  static const unsigned lead[] = {0, 0xC0, 0xE0, 0xF0};
  for (; text && *text; ++text) {
    uint32_t c = *text;
    int extra = c < 0x80 ? 0 : c < 0x800 ? 1 : 2;
    if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t)(*++text - 0xDC00);
      extra = 3;
    }
    fputc((int)(extra ? lead[extra] | (c >> (6 * extra)) : c), out);
    while (extra-- > 0) fputc((int)(0x80 | ((c >> (6 * extra)) & 0x3F)), out);
  }
}

static inline int SameText(const DbChar* a, const DbChar* b) {
  if (!a || !b) return a == b;
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

/* Prints the chain that a failed call handed out, and releases it. Answers 1, the exit status. */
static inline int Failed(const char* call, DbResult result, DbErrorInfo* errors) {
  const DbErrorInfo* node;
  fprintf(stderr, "%s answered %u\n", call, (unsigned)result);
  for (node = errors; node; node = node->next) {
    fprintf(stderr, "  %u: ", (unsigned)node->code);
    PrintUtf16(stderr, node->text);
    fputc('\n', stderr);
  }
  DbFreeErrorInfo(errors);
  return 1;
}

/* ---- Logon ---------------------------------------------------------------------------------- */

enum { kMaxLogonProperties = 8 };

/* The host's side of a logon: every property a text, as a host that saved a logon keeps it. */
typedef struct HostLogon {
  DbProperty properties[kMaxLogonProperties];
  DbProperty* items[kMaxLogonProperties];
  TypedValue values[kMaxLogonProperties];
  DbPropertyCollection collection;
  DbLogonInfo logon;
} HostLogon;

/* Adds the property name with a text value; both stay the caller's until the logon is done. */
static inline int AddTextProperty(HostLogon* host, DbChar* name, DbChar* text) {
  uint32_t i = host->collection.count;
  if (i == kMaxLogonProperties) return 0;
  host->values[i].size = sizeof(TypedValue);
  host->values[i].kind = TypedValueKind_Scalar;
  host->values[i].valueType = DbValueType_String;
  host->values[i].data = text;
  host->properties[i].size = sizeof(DbProperty);
  host->properties[i].name = name;
  host->properties[i].valueType = DbValueType_String;
  host->properties[i].value = &host->values[i];
  host->items[i] = &host->properties[i];
  host->collection.count = i + 1;
  return 1;
}

/* Starts the driver and logs on with the properties "NAME=VALUE" of argv[1] to argv[argc - 1], for
   instance "DSN=sales" "User ID=report" "Password=secret". 0 with *server set, else the exit status
   after the failure was printed; DbTerminate is the caller's in both cases. */
static inline int StartAndLogOn(int argc, char** argv, DbServerHandle** server) {
  static HostLogon host;
  DbChar* texts[2 * kMaxLogonProperties];
  DbInitInfo info = {0};
  DbLogonInfo* completed = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result;
  int i, nTexts = 0, status = 0;

  /* With no search path the query-builder companion is looked for beside the driver. */
  info.size = sizeof info;
  result = DbInitialize(&info, u"en");
  if (result != DbErr_NoError) return Failed("DbInitialize", result, NULL);

  host.collection.size = sizeof host.collection;
  host.collection.items = host.items;
  host.logon.size = sizeof host.logon;
  host.logon.properties = &host.collection;
  for (i = 1; i < argc && i <= kMaxLogonProperties; ++i) {
    char* equals = strchr(argv[i], '=');
    if (!equals) {
      fprintf(stderr, "not NAME=VALUE: %s\n", argv[i]);
      status = 2;
      break;
    }
    *equals = '\0';
    texts[nTexts++] = Utf16(argv[i]);
    texts[nTexts++] = Utf16(equals + 1);
    if (!texts[nTexts - 2] || !texts[nTexts - 1]) status = 1;
    if (status == 0) AddTextProperty(&host, texts[nTexts - 2], texts[nTexts - 1]);
  }
  if (status == 0) {
    result = DbLogonServer(&host.logon, &completed, NULL, NULL, u"en", server, &errors);
    /* The completed logon is what a host saves for the next time; this one does not. */
    DbFreeLogonInfo(completed);
    if (result != DbErr_NoError) status = Failed("DbLogonServer", result, errors);
  }
  /* The driver copied what it keeps of the logon. */
  for (i = 0; i < nTexts; ++i) free(texts[i]);
  return status;
}

/* Runs a statement for its effect (a table made or filled by the example itself). */
static inline DbResult RunStatement(DbServerHandle* server, const DbChar* sql) {
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result =
      DbExecuteQuery(server, DbExecuteMode_Direct, NULL, NULL, sql, NULL, &rowset, NULL, &errors);
  DbCloseRowset(rowset, NULL);
  if (result != DbErr_NoError) {
    fputs("statement: ", stderr);
    PrintUtf16(stderr, sql);
    fputc('\n', stderr);
    Failed("DbExecuteQuery", result, errors);
  }
  return result;
}

/* Runs a statement whose failure is expected where the object it drops does not exist yet. */
static inline void RunQuietly(DbServerHandle* server, const DbChar* sql) {
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbExecuteQuery(server, DbExecuteMode_Direct, NULL, NULL, sql, NULL, &rowset, NULL, &errors);
  DbCloseRowset(rowset, NULL);
  DbFreeErrorInfo(errors);
}

#endif
