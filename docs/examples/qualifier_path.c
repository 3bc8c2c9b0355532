/* The catalog tree as a host browses it: the top level of qualifiers (catalogs, or owners where the
   database has no catalogs), the owners of a catalog, and the tables under the path of the chosen
   qualifiers, given owner first with the catalog as its `next`. The walk goes to the qualifiers of
   a table the example makes, docs_path, and must find it there.

   Usage: qualifier_path NAME=VALUE...   (the logon properties) */
#include "host_example.h"

/* The name of the level's qualifier that equals wanted, else NULL. */
static const DbTableQualifier* Named(DbTableQualifier** level, uint32_t count, const DbChar* wanted) {
  uint32_t i;
  for (i = 0; wanted && i < count; ++i)
    if (SameText(level[i]->name, wanted)) return level[i];
  return NULL;
}

static void PrintLevel(const char* title, DbTableQualifier** level, uint32_t count) {
  uint32_t i;
  printf("%s:", title);
  for (i = 0; i < count; ++i) {
    putchar(' ');
    PrintUtf16(stdout, level[i]->name);
  }
  if (count == 0) printf(" (none)");
  putchar('\n');
}

/* Lists the objects under path and tells whether docs_path is among them; *listed is the count. */
static DbResult FindTable(DbServerHandle* server, const DbTableListOptions* request,
                          const DbTableQualifier* path, uint32_t* listed, int* found, DbErrorInfo** errors) {
  DbTableInfo** tables = NULL;
  uint32_t i;
  DbResult result = DbFetchTableList(server, request, path, 0, &tables, listed, errors);
  *found = 0;
  for (i = 0; result == DbErr_NoError && tables && i < *listed; ++i)
    if (SameText(tables[i]->name, u"docs_path")) *found = 1;
  if (tables) DbFreeTableList(listed, tables);
  return result;
}

static int Walk(DbServerHandle* server) {
  enum { kNotWritten = 12345 };
  DbTableListOptions request = {0};
  DbTableInfo* table = NULL;
  DbTableQualifier **top = NULL, **below = NULL, **last = NULL;
  uint32_t nTop = 0, nBelow = 0, nLast = 0, listed;
  const DbTableQualifier *catalog = NULL, *owner = NULL;
  const DbChar *catalogName = NULL, *ownerName = NULL;
  DbTableQualifier catalogStep = {0}, ownerStep = {0};
  const DbTableQualifier* path = NULL;
  DbErrorInfo* errors = NULL;
  int found = 0;
  DbResult result;

  request.size = sizeof request;
  request.includeTables = 1;
  request.includeViews = 1;

  /* Where the table lives: its record carries its catalog and owner, as many as the database has. */
  result = DbFetchTableInfo(server, u"docs_path", &table, &errors);
  if (result != DbErr_NoError) return Failed("DbFetchTableInfo", result, errors);
  printf("docs_path is");
  PrintUtf16(stdout, table->fullyQualifiedName ? u" " : u"");
  PrintUtf16(stdout, table->fullyQualifiedName);
  putchar('\n');

  /* The top level: catalogs where there are any, else owners. */
  result = DbFetchTableQualifiers(server, &request, NULL, &top, &nTop, &errors);
  if (result == DbErr_NoError) PrintLevel("top level", top, nTop);
  if (result == DbErr_NoError && nTop > 0) {
    /* A record's qualifiers are catalog, then owner; with one qualifier it is the top level's. */
    catalogName = table->nQualifiers > 0 ? table->qualifiers[0] : NULL;
    catalog = Named(top, nTop, catalogName);
    if (!catalog) {
      fputs("the top level does not hold the table's first qualifier\n", stderr);
      result = DbErr_TableInfoFailed;
    }
  }
  if (result == DbErr_NoError && catalog) {
    /* A path given while a level is still open answers 0 and lists nothing. */
    catalogStep.size = sizeof catalogStep;
    catalogStep.name = catalog->name;
    listed = kNotWritten;
    result = FindTable(server, &request, &catalogStep, &listed, &found, &errors);
    if (result == DbErr_NoError)
      printf("listed before the tree was expanded: %s\n", listed == 0 ? "nothing" : "something");

    /* The level below the top node: a catalog's owners, or nothing below an owner. */
    if (result == DbErr_NoError)
      result = DbFetchTableQualifiers(server, &request, catalog, &below, &nBelow, &errors);
    if (result == DbErr_NoError) PrintLevel("below it", below, nBelow);
    if (result == DbErr_NoError && nBelow > 0) {
      ownerName = table->nQualifiers > 1 ? table->qualifiers[1] : NULL;
      owner = Named(below, nBelow, ownerName);
      if (!owner) {
        fputs("the catalog's owners do not hold the table's owner\n", stderr);
        result = DbErr_TableInfoFailed;
      }
      /* Expanding the owner finds no level below it: only now is the tree expanded. */
      if (result == DbErr_NoError)
        result = DbFetchTableQualifiers(server, &request, owner, &last, &nLast, &errors);
      if (result == DbErr_NoError) PrintLevel("below the owner", last, nLast);
    }
  }
  if (result == DbErr_NoError) {
    /* The path goes from the lowest level up: the owner, whose next is its catalog. A path of one
       node is an owner where the database has owners, else a catalog. */
    if (owner) {
      ownerStep.size = sizeof ownerStep;
      ownerStep.name = owner->name;
      ownerStep.next = &catalogStep;
      path = &ownerStep;
    } else if (catalog) {
      path = &catalogStep;
    }
    result = FindTable(server, &request, path, &listed, &found, &errors);
  }
  if (result == DbErr_NoError) printf("docs_path under the path: %s\n", found ? "found" : "missing");
  DbFreeTableQualifiers(nLast, last);
  DbFreeTableQualifiers(nBelow, below);
  DbFreeTableQualifiers(nTop, top);
  DbFreeTableInfo(table);
  if (result != DbErr_NoError) return Failed("the walk", result, errors);
  return found ? 0 : 1;
}

int main(int argc, char** argv) {
  DbServerHandle* server = NULL;
  int status = StartAndLogOn(argc, argv, &server);
  if (status == 0) {
    RunQuietly(server, u"DROP TABLE docs_path");
    status = RunStatement(server, u"CREATE TABLE docs_path (id INTEGER)") == DbErr_NoError ? 0 : 1;
  }
  if (status == 0) status = Walk(server);
  if (server) {
    RunQuietly(server, u"DROP TABLE docs_path");
    DbLogoffServer(server, NULL);
  }
  DbTerminate();
  return status;
}
