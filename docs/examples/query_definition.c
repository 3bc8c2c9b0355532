/* A query definition with a range, a list, a group, a summary and a having condition, written by
   DbBuildCommand, run and read:

     SELECT region, SUM(amount), COUNT(product) FROM docs_sales
     WHERE amount BETWEEN 50 AND 500 AND region IN ('north', 'south', 'west')
     GROUP BY region HAVING SUM(amount) > 100 ORDER BY region

   Usage: query_definition NAME=VALUE...   (the logon properties) */
#include "host_example.h"

/* The catalog's description of a table, with its fields linked to it. */
typedef struct CatalogTable {
  DbTableInfo* info;
  uint32_t nFields;
  DbFieldInfo** fields;
} CatalogTable;

/* Fields come from the catalog with a null table: a field names its table only once the host has
   linked it, and an unlinked field is written as a bare column name. */
static int FetchTable(DbServerHandle* server, const DbChar* name, CatalogTable* table) {
  DbErrorInfo* errors = NULL;
  uint32_t i;
  DbResult result = DbFetchTableInfo(server, name, &table->info, &errors);
  if (result != DbErr_NoError) return Failed("DbFetchTableInfo", result, errors);
  result = DbFetchTableFields(server, table->info, 0, NULL, NULL, &table->nFields, &table->fields, &errors);
  if (result != DbErr_NoError) return Failed("DbFetchTableFields", result, errors);
  for (i = 0; i < table->nFields; ++i) table->fields[i]->table = table->info;
  return 0;
}

static DbFieldInfo* Field(const CatalogTable* table, const DbChar* name) {
  uint32_t i;
  for (i = 0; i < table->nFields; ++i)
    if (SameText(table->fields[i]->name, name)) return table->fields[i];
  return NULL;
}

/* One value of a result, whatever its type: a summary's type depends on the database. */
static void PrintCell(uint32_t type, const void* value, uint16_t isNull, uint16_t bound) {
  if (isNull || !value) {
    printf(" %10s", "-");
  } else if (type == DbValueType_Double) {
    /* A number that went into a double buffer bound by the host arrives times 100. */
    printf(" %10.2f", *(const double*)value / (bound ? 100 : 1));
  } else if (type == DbValueType_Int32) {
    printf(" %10d", *(const int32_t*)value);
  } else if (type == DbValueType_Int64) {
    printf(" %10lld", (long long)*(const int64_t*)value);
  } else if (type == DbValueType_String) {
    printf("%-6s", "");
    PrintUtf16(stdout, value);
  } else {
    printf(" (type %u)", (unsigned)type);
  }
}

/* Prints each row; every column is bound to a double buffer, which takes any number times 100 and
   is left alone by the others, which are then read by value. */
static DbResult PrintRows(DbRowsetHandle* rowset, DbErrorInfo** errors) {
  enum { kColumns = 3 };
  double numbers[kColumns];
  DbChar texts[kColumns][64];
  DbFieldBinding* bindings[kColumns] = {NULL};
  uint16_t bound[kColumns] = {0}, nulls[kColumns] = {0};
  uint32_t types[kColumns], kinds[kColumns], nColumns = 0, i;
  DbFieldInfo** columns = NULL;
  DbReadOptions options = {0, 1, 0};
  int32_t direction = DbReadDirection_First;
  DbResult result = DbFetchRowsetFields(rowset, &nColumns, &columns, errors);
  if (result == DbErr_NoError && nColumns != kColumns) result = DbErr_FieldNotFound;
  /* A summary comes back under the name that the database gives it ("sum" on PostgreSQL, the
     expression itself elsewhere): nothing asks for an alias, so it is bound by its number. */
  for (i = 0; result == DbErr_NoError && i < kColumns; ++i) {
    printf(i ? " | " : "columns: ");
    PrintUtf16(stdout, columns[i]->name);
  }
  if (result == DbErr_NoError) putchar('\n');
  for (i = 0; result == DbErr_NoError && i < kColumns; ++i) {
    DbFieldBindingRequest request = {0};
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = i + 1;
    request.hostBuffer = &numbers[i];
    request.hostBufferSize = sizeof numbers[i];
    request.hostValueType = DbValueType_Double;
    result = DbBindToFieldEx(rowset, &request, &bound[i], &bindings[i], errors);
  }
  while (result == DbErr_NoError &&
         (result = DbReadRecordEx(rowset, direction, NULL, &options, bindings, NULL, NULL, kColumns, nulls,
                                  types, kinds, errors)) == DbErr_NoError) {
    direction = DbReadDirection_Next;
    for (i = 0; result == DbErr_NoError && i < kColumns; ++i) {
      void* value = bound[i] ? (void*)&numbers[i] : (void*)texts[i];
      if (!bound[i])
        result = DbReadFieldValue(rowset, bindings[i], 0, 0, &value, sizeof texts[i], &nulls[i], &types[i],
                                  &kinds[i], errors);
      if (result != DbErr_NoError) break;
      PrintCell(types[i], value, nulls[i], bound[i]);
      if (!bound[i] && !nulls[i] && kinds[i] == DbValueKind_DriverMemory) DbFreeFieldValue(value);
    }
    putchar('\n');
  }
  for (i = 0; i < kColumns; ++i) DbFreeFieldBinding(bindings[i]);
  DbFreeFieldList(nColumns, columns);
  return result == DbErr_EndOfData ? DbErr_NoError : result;
}

static int RunQuery(DbServerHandle* server, const CatalogTable* sales) {
  DbFieldInfo* region = Field(sales, u"region");
  DbFieldInfo* product = Field(sales, u"product");
  DbFieldInfo* amount = Field(sales, u"amount");
  DbFieldInfo totalAmount, productCount;
  DbFieldInfo* selected[3];
  DbTableInfo* tables[1];

  /* WHERE amount BETWEEN 50 AND 500: both bounds given and included. */
  int32_t fifty = 50, fiveHundred = 500, hundred = 100;
  TypedValue low = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &fifty};
  TypedValue high = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &fiveHundred};
  ValueRange range = {sizeof(ValueRange), &low, 1, &high, 1};
  TypedValue rangeValue = {sizeof(TypedValue), TypedValueKind_Range, DbValueType_Int32, &range};
  DbConditionLeaf rangeLeaf = {0, NULL, 0, &rangeValue};
  DbConditionNode inRange = {0, DbCondition_InRange, 0, NULL, &rangeLeaf};

  /* AND region IN ('north', 'south', 'west'). */
  TypedValue north = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, u"north"};
  TypedValue south = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, u"south"};
  TypedValue west = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_String, u"west"};
  TypedValue* regions[] = {&north, &south, &west};
  ValueList list = {sizeof(ValueList), 3, regions};
  TypedValue listValue = {sizeof(TypedValue), TypedValueKind_List, DbValueType_String, &list};
  DbConditionLeaf listLeaf = {0, NULL, 0, &listValue};
  DbConditionNode inList = {0, DbCondition_InList, 0, NULL, &listLeaf};

  DbConditionNode* whereParts[] = {&inRange, &inList};
  DbConditionNode where = {0, DbCondition_And, 2, whereParts, NULL};

  /* GROUP BY region HAVING SUM(amount) > 100: the having condition is the second tree, and only
     there and in the select list and the order may a field carry a summary. */
  DbGroupField byRegion = {0, NULL};
  DbGroupField* groups[] = {&byRegion};
  TypedValue limit = {sizeof(TypedValue), TypedValueKind_Scalar, DbValueType_Int32, &hundred};
  DbConditionLeaf havingLeaf = {0, &totalAmount, 0, &limit};
  DbConditionNode having = {0, DbCondition_Greater, 0, NULL, &havingLeaf};

  DbSortField sortRegion = {0, NULL, 1};
  DbSortField* sorts[] = {&sortRegion};

  DbQueryDefinition query = {0};
  DbQueryOptions options = {0};
  DbChar* sql = NULL;
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result;

  if (!region || !product || !amount) {
    fputs("the catalog lists no region, product or amount\n", stderr);
    return 1;
  }
  /* A summary is a field of the host's with SummaryOp set; a copy of the catalog's record serves,
     its texts borrowed from the original. */
  totalAmount = *amount;
  totalAmount.SummaryOp = DbSummary_Sum;
  productCount = *product;
  productCount.SummaryOp = DbSummary_Count;
  selected[0] = region;
  selected[1] = &totalAmount;
  selected[2] = &productCount;
  rangeLeaf.field = amount;
  listLeaf.field = region;
  byRegion.field = region;
  sortRegion.field = region;
  tables[0] = sales->info;

  query.size = sizeof query;
  query.nTables = 1;
  query.tables = tables;
  query.nRequiredFields = 3;
  query.requiredFields = selected;
  query.conditionTree1 = &where;
  query.conditionTree2 = &having;
  query.nGroupFields = 1;
  query.groupFields = groups;
  query.nSortFields = 1;
  query.sortFields = sorts;
  options.size = sizeof options;

  result = DbBuildCommand(server, &query, &options, 0, &sql, &errors);
  if (result != DbErr_NoError) return Failed("DbBuildCommand", result, errors);
  printf("SQL: ");
  PrintUtf16(stdout, sql);
  printf("\n");
  result = DbExecuteQuery(server, DbExecuteMode_Direct, &query, &options, sql, NULL, &rowset, NULL, &errors);
  DbFreeString(sql);
  if (result == DbErr_NoError) result = PrintRows(rowset, &errors);
  DbCloseRowset(rowset, NULL);
  return result == DbErr_NoError ? 0 : Failed("the query", result, errors);
}

int main(int argc, char** argv) {
  CatalogTable sales = {NULL, 0, NULL};
  DbServerHandle* server = NULL;
  int status = StartAndLogOn(argc, argv, &server);
  if (status == 0) {
    RunQuietly(server, u"DROP TABLE docs_sales");
    if (RunStatement(server,
                     u"CREATE TABLE docs_sales (region VARCHAR(20), product VARCHAR(20), "
                     u"amount DECIMAL(10,2), quantity INTEGER)") ||
        RunStatement(server,
                     u"INSERT INTO docs_sales VALUES ('north', 'pen', 120, 3), ('north', 'ink', 80, 1), "
                     u"('north', 'pad', 700, 7), ('south', 'pen', 60, 2), ('south', 'ink', 30, 1), "
                     u"('east', 'pen', 400, 4), ('west', 'ink', 250, 5)"))
      status = 1;
  }
  if (status == 0) status = FetchTable(server, u"docs_sales", &sales);
  if (status == 0) status = RunQuery(server, &sales);
  DbFreeFieldList(sales.nFields, sales.fields);
  DbFreeTableInfo(sales.info);
  if (server) {
    RunQuietly(server, u"DROP TABLE docs_sales");
    DbLogoffServer(server, NULL);
  }
  DbTerminate();
  return status;
}
