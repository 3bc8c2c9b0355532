/* A report through the driver, as a host runs one: log on with a connection string, find the
   tables and their fields in the catalog, let the driver write the SQL of a query definition made of
   those records, execute it, describe and bind its columns, read the rows and print them, then
   release what the catalog handed out, close and log off.

   The query: every order above 100 with its customer,
     customers INNER JOIN orders ON customers.id = orders.customer_id, WHERE orders.amount > 100,
     sorted by the customer's name and then by the amount, the largest first.

   Usage: report "DRIVER=...;Database=..."   (the connection string in UTF-8) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ovdb/ovdb.h"

/* ---- Text: the driver speaks UTF-16, the terminal UTF-8 ------------------------------------- */

static DbChar* Utf16(const char* text) {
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

/* Prints the text padded to width characters: on the right for a positive width, on the left for a
   negative one. */
static void PrintUtf16(FILE* out, const DbChar* text, int width) {
  static const unsigned lead[] = {0, 0xC0, 0xE0, 0xF0};
  int length = 0, pad;
  while (text && text[length]) ++length;
  pad = (width < 0 ? -width : width) - length;
  for (; width < 0 && pad > 0; --pad) fputc(' ', out);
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
  for (; pad > 0; --pad) fputc(' ', out);
}

/* Prints the chain that a failed call handed out, and releases it. */
static int Failed(const char* call, DbResult result, DbErrorInfo* errors) {
  const DbErrorInfo* node;
  fprintf(stderr, "%s answered %u\n", call, (unsigned)result);
  for (node = errors; node; node = node->next) {
    fprintf(stderr, "  %u: ", (unsigned)node->code);
    PrintUtf16(stderr, node->text, 0);
    fputc('\n', stderr);
  }
  DbFreeErrorInfo(errors);
  return 1;
}

/* ---- The catalog ---------------------------------------------------------------------------- */

/* A table as the catalog describes it, with its fields. Both belong to the host until it hands them
   back to their free exports. */
typedef struct CatalogTable {
  DbTableInfo* info;
  uint32_t nFields;
  DbFieldInfo** fields;
} CatalogTable;

static int SameText(const DbChar* a, const DbChar* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

/* Looks the table up by name and asks for its fields. Each field is then linked to its table, which
   is how the query builder knows whose column it is. */
static int FetchTable(DbServerHandle* server, const DbChar* name, CatalogTable* table) {
  DbErrorInfo* errors = NULL;
  uint32_t i;
  DbResult result = DbFetchTableInfoEx(server, name, NULL, &table->info, &errors);
  if (result != DbErr_NoError) return Failed("DbFetchTableInfoEx", result, errors);
  result = DbFetchTableFields(server, table->info, 0, NULL, NULL, &table->nFields, &table->fields, &errors);
  if (result != DbErr_NoError) return Failed("DbFetchTableFields", result, errors);
  for (i = 0; i < table->nFields; ++i) table->fields[i]->table = table->info;
  return 0;
}

static void FreeTable(CatalogTable* table) {
  DbFreeFieldList(table->nFields, table->fields);
  DbFreeTableInfo(table->info);
}

/* The table's field of that name, or NULL after saying that there is none. */
static DbFieldInfo* Field(const CatalogTable* table, const DbChar* name) {
  uint32_t i;
  for (i = 0; i < table->nFields; ++i) {
    if (table->fields[i]->name && SameText(table->fields[i]->name, name)) return table->fields[i];
  }
  fputs("the catalog lists no field ", stderr);
  PrintUtf16(stderr, name, 0);
  fputs(" in ", stderr);
  PrintUtf16(stderr, table->info->name, 0);
  fputc('\n', stderr);
  return NULL;
}

/* ---- The report ----------------------------------------------------------------------------- */

enum { kColumns = 4 };
static const int kWidths[kColumns] = {22, 12, -6, -10}; /* negative: aligned right */

/* One value as its type asks. Numbers that the driver writes into a double buffer bound by us arrive
   times 100, the way the report engine keeps money. */
static void PrintValue(uint32_t type, const void* value, uint16_t isNull, uint16_t bound, int width) {
  if (isNull || !value) {
    PrintUtf16(stdout, u"-", width);
  } else if (type == DbValueType_String) {
    PrintUtf16(stdout, value, width);
  } else if (type == DbValueType_Int32) {
    printf("%*d", -width, *(const int32_t*)value);
  } else if (type == DbValueType_Double) {
    printf("%*.2f", -width, *(const double*)value / (bound ? 100 : 1));
  } else {
    printf("%*s", -width, "?");
  }
}

/* Prints the column names that the driver describes, then every row. Each column gets a buffer of
   its own type and size, into which every fetch writes its value; a column that the driver cannot
   bind (a long one) is asked for its value at each row instead. */
static DbResult PrintRows(DbRowsetHandle* rowset, DbErrorInfo** errors) {
  uint32_t nColumns = 0, i;
  DbFieldInfo** columns = NULL;
  void* buffers[kColumns] = {NULL};
  DbFieldBinding* bindings[kColumns] = {NULL};
  uint16_t bound[kColumns] = {0}, nulls[kColumns];
  uint32_t types[kColumns], kinds[kColumns];
  DbReadOptions options = {0, 1, 0};
  int32_t direction = DbReadDirection_First;
  DbResult result = DbFetchRowsetFields(rowset, &nColumns, &columns, errors);

  if (result == DbErr_NoError && nColumns != kColumns) result = DbErr_FieldNotFound;
  for (i = 0; result == DbErr_NoError && i < kColumns; ++i) {
    DbFieldBindingRequest request = {0};
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = i + 1;
    request.hostBufferSize = columns[i]->nBytesInField;
    request.hostValueType = columns[i]->type;
    request.hostBuffer = buffers[i] = calloc(1, request.hostBufferSize > 0 ? request.hostBufferSize : 1);
    result =
        buffers[i] ? DbBindToFieldEx(rowset, &request, &bound[i], &bindings[i], errors) : DbErr_OutOfMemory;
    PrintUtf16(stdout, columns[i]->name, kWidths[i]);
    putchar(i + 1 < kColumns ? ' ' : '\n');
  }
  while (result == DbErr_NoError &&
         (result = DbReadRecordEx(rowset, direction, NULL, &options, bindings, NULL, NULL, kColumns, nulls,
                                  types, kinds, errors)) == DbErr_NoError) {
    direction = DbReadDirection_Next;
    for (i = 0; i < kColumns; ++i) {
      void* value = buffers[i];
      if (!bound[i])
        result = DbReadFieldValue(rowset, bindings[i], 0, 0, &value, columns[i]->nBytesInField, &nulls[i],
                                  &types[i], &kinds[i], errors);
      if (result != DbErr_NoError) break;
      PrintValue(types[i], value, nulls[i], bound[i], kWidths[i]);
      putchar(i + 1 < kColumns ? ' ' : '\n');
      /* Memory the driver handed over is the host's: a long binary value (DbValueType_Blob) is a
         global-memory block, released as the system releases those; anything else DbFreeFieldValue. */
      if (!bound[i] && !nulls[i] && kinds[i] == DbValueKind_DriverMemory && types[i] != DbValueType_Blob)
        DbFreeFieldValue(value);
    }
  }
  for (i = 0; i < kColumns; ++i) {
    DbFreeFieldBinding(bindings[i]);
    free(buffers[i]);
  }
  DbFreeFieldList(nColumns, columns);
  return result == DbErr_EndOfData ? DbErr_NoError : result;
}

/* Builds the query from the catalog's records as they were handed out, runs it and prints it. */
static int RunQuery(DbServerHandle* server, const CatalogTable* customerTable,
                    const CatalogTable* orderTable) {
  DbTableInfo* tables[] = {customerTable->info, orderTable->info};
  DbFieldInfo* name = Field(customerTable, u"name");
  DbFieldInfo* city = Field(customerTable, u"city");
  DbFieldInfo* customerId = Field(customerTable, u"id");
  DbFieldInfo* number = Field(orderTable, u"id");
  DbFieldInfo* amount = Field(orderTable, u"amount");
  DbFieldInfo* orderCustomer = Field(orderTable, u"customer_id");
  DbFieldInfo* fields[kColumns] = {name, city, number, amount};

  /* The join: customers INNER JOIN orders ON customers.id = orders.customer_id. */
  TypedValue fromValue = {sizeof(TypedValue), TypedValueKind_Field, DbValueType_Unset, customerId};
  TypedValue toValue = {sizeof(TypedValue), TypedValueKind_Field, DbValueType_Unset, orderCustomer};
  LinkTreeNode fromLink = {0, DbLink_Operand, NULL, NULL, &fromValue, NULL};
  LinkTreeNode toLink = {0, DbLink_Operand, NULL, NULL, &toValue, NULL};
  LinkTreeNode link = {0, DbLink_Equal, &fromLink, &toLink, NULL, NULL};
  JoinTreeNode left = {0, DbJoin_Table, NULL, NULL, customerTable->info, NULL, NULL, NULL};
  JoinTreeNode right = {0, DbJoin_Table, NULL, NULL, orderTable->info, NULL, NULL, NULL};
  JoinTreeNode join = {0, DbJoin_Inner, &left, &right, NULL, NULL, &link, NULL};

  /* The condition: orders.amount > 100. */
  int32_t hundred = 100;
  TypedValue limit = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &hundred};
  DbConditionLeaf leaf = {0, amount, 0, &limit};
  DbConditionNode condition = {0, DbCondition_Greater, 0, NULL, &leaf};

  /* The order: by name, then by amount with the largest first. */
  DbSortField byName = {0, name, 1}, byAmount = {0, amount, 0};
  DbSortField* sorts[] = {&byName, &byAmount};

  DbQueryDefinition query = {0};
  DbQueryOptions options = {0};
  DbChar* sql = NULL;
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result;

  if (!name || !city || !customerId || !number || !amount || !orderCustomer) return 1;
  query.size = sizeof query;
  query.nTables = 2;
  query.tables = tables;
  query.nRequiredFields = kColumns;
  query.requiredFields = fields;
  query.joinTreeRoot = &join;
  left.parent = right.parent = &join;
  query.conditionTree1 = &condition;
  query.nSortFields = 2;
  query.sortFields = sorts;
  options.size = sizeof options;

  result = DbBuildCommand(server, &query, &options, 0, &sql, &errors);
  if (result != DbErr_NoError) return Failed("DbBuildCommand", result, errors);
  printf("SQL:");
  PrintUtf16(stdout, sql, 0);
  printf("\n\n");

  /* An asynchronous statement answers 300 until it has run: ask again with the same handle. */
  do {
    result =
        DbExecuteQuery(server, DbExecuteMode_Direct, &query, &options, sql, NULL, &rowset, NULL, &errors);
  } while (result == DbErr_StillExecuting);
  DbFreeString(sql);
  if (result != DbErr_NoError) {
    /* A statement that failed while it was being polled leaves its handle with the host. */
    DbCloseRowset(rowset, NULL);
    return Failed("DbExecuteQuery", result, errors);
  }

  result = PrintRows(rowset, &errors);
  DbCloseRowset(rowset, NULL);
  return result == DbErr_NoError ? 0 : Failed("reading the rows", result, errors);
}

static int RunReport(DbServerHandle* server) {
  CatalogTable customers = {NULL, 0, NULL}, orders = {NULL, 0, NULL};
  int status = FetchTable(server, u"customers", &customers);
  if (status == 0) status = FetchTable(server, u"orders", &orders);
  if (status == 0) status = RunQuery(server, &customers, &orders);
  FreeTable(&orders);
  FreeTable(&customers);
  return status;
}

int main(int argc, char** argv) {
  DbInitInfo info = {0};
  DbChar* connectionString;
  TypedValue value = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, NULL};
  DbProperty property = {0};
  DbProperty* items[] = {&property};
  DbPropertyCollection properties = {sizeof(DbPropertyCollection), 1, items};
  DbLogonInfo logon = {0};
  DbLogonInfo* completed = NULL;
  DbServerHandle* server = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result;
  int status;

  if (argc != 2) {
    fprintf(stderr, "usage: %s CONNECTION-STRING\n", argv[0]);
    return 2;
  }
  connectionString = Utf16(argv[1]);
  if (!connectionString) return 1;

  /* The query builder is found beside the driver. */
  info.size = sizeof info;
  result = DbInitialize(&info, u"en");
  if (result != DbErr_NoError) {
    DbTerminate();
    free(connectionString);
    return Failed("DbInitialize", result, NULL);
  }

  value.data = connectionString;
  property.size = sizeof property;
  property.name = u"Connection String";
  property.valueType = DbValueType_String;
  property.value = &value;
  logon.size = sizeof logon;
  logon.properties = &properties;
  result = DbLogonServer(&logon, &completed, NULL, NULL, u"en", &server, &errors);
  DbFreeLogonInfo(completed);
  if (result == DbErr_NoError) {
    status = RunReport(server);
    DbLogoffServer(server, NULL);
  } else {
    status = Failed("DbLogonServer", result, errors);
  }
  DbTerminate();
  free(connectionString);
  return status;
}
