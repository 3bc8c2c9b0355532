/* The table "Binding a column" of docs/host.md, row by row: each column type of one table read
   through each kind of host buffer, with what DbBindToFieldEx answers in *bound and in the binding
   record, and what the read writes, of which type and kind. Every row of the table is one entry of
   kCases; the program prints the rows it checked and fails on the first difference.

   Usage: binding_table NAME=VALUE...   (the logon properties) */
#include "host_example.h"

/* The host buffer of a case: its type (DbValueType_Unset: the column's own, as described) and size
   in bytes (0: the column's own nBytesInField). Without a buffer the column is bound with none and
   read by DbReadFieldValue into the buffer all the same. */
typedef struct HostBuffer {
  const char* name;
  uint32_t type;
  uint32_t size;
  int atBinding;
} HostBuffer;

static const HostBuffer kOwn = {"its own type and size", DbValueType_Unset, 0, 1};
static const HostBuffer kDouble = {"double, 8 bytes", DbValueType_Double, 8, 1};
static const HostBuffer kShortText = {"text, 8 bytes", DbValueType_String, 8, 1};
static const HostBuffer kLongerText = {"text, 20 bytes", DbValueType_String, 20, 1};
static const HostBuffer kDate16 = {"date, 16 bytes", DbValueType_Date, 16, 1};
static const HostBuffer kNone = {"none, read with 8 bytes", DbValueType_Unset, 8, 0};

typedef struct Case {
  const char* column;
  const HostBuffer* buffer;
  const char* value;         /* what the read left, as PrintValue writes it */
  uint32_t describedType;    /* the case holds where the rowset describes the column so */
  uint32_t recordBound;      /* the binding record's bound */
  uint32_t type;             /* the type that the read reports */
  uint32_t kind;             /* the kind; kNoKind where a directly written value reports none */
  uint16_t bound;            /* DbBindToFieldEx's *bound */
  DbBool keepBigIntAsDouble; /* the query's option */
} Case;

enum { kNoKind = 99 };

static const Case kCases[] = {
    /* Described as a 16-bit integer of 4 bytes, read as a 32-bit one. */
    {"c_smallint", &kOwn, "-3", DbValueType_Int16, 1, DbValueType_Int32, DbValueKind_HostBuffer, 0, 0},
    {"c_int", &kOwn, "7", DbValueType_Int32, 1, DbValueType_Int32, kNoKind, 1, 0},
    {"c_int", &kDouble, "7", DbValueType_Int32, 1, DbValueType_Int32, DbValueKind_HostBuffer, 0, 0},
    {"c_bigint", &kOwn, "9000000000", DbValueType_Int64, 1, DbValueType_Int64, DbValueKind_HostBuffer, 0, 0},
    {"c_bigint", &kDouble, "900000000000", DbValueType_Int64, 1, DbValueType_Double, DbValueKind_HostBuffer,
     1, 0},
    /* keepBigIntAsDouble makes the column a double column, with a double's binding. */
    {"c_bigint", &kNone, "9000000000", DbValueType_Double, 1, DbValueType_Double, DbValueKind_HostBuffer, 0,
     1},
    {"c_bigint", &kOwn, "900000000000", DbValueType_Double, 1, DbValueType_Double, DbValueKind_HostBuffer, 1,
     1},
    {"c_double", &kOwn, "250", DbValueType_Double, 1, DbValueType_Double, DbValueKind_HostBuffer, 1, 0},
    {"c_double", &kNone, "2.5", DbValueType_Double, 1, DbValueType_Double, DbValueKind_HostBuffer, 0, 0},
    {"c_decimal", &kOwn, "decimal 123 scale 1", DbValueType_Decimal, 1, DbValueType_Decimal,
     DbValueKind_HostBuffer, 0, 0},
    {"c_decimal", &kDouble, "1230", DbValueType_Decimal, 1, DbValueType_Double, DbValueKind_HostBuffer, 1, 0},
    {"c_decimal", &kNone, "decimal 123 scale 1", DbValueType_Decimal, 1, DbValueType_Decimal,
     DbValueKind_DriverMemory, 0, 0},
    /* SQLite keeps 12.30 as a floating-point number, and its driver describes a DECIMAL column as text. */
    {"c_decimal", &kOwn, "\"12.3\"", DbValueType_String, 1, DbValueType_String, kNoKind, 1, 0},
    {"c_decimal", &kDouble, "\"12.3\"", DbValueType_String, 1, DbValueType_String, DbValueKind_DriverMemory,
     0, 0},
    {"c_varchar", &kOwn, "\"abcdefghijklmnop\"", DbValueType_String, 1, DbValueType_String, kNoKind, 1, 0},
    {"c_varchar", &kShortText, "\"abcdefghijklmnop\"", DbValueType_String, 1, DbValueType_String,
     DbValueKind_DriverMemory, 0, 0},
    {"c_varchar", &kLongerText, "\"abcdefghijklmnop\"", DbValueType_String, 1, DbValueType_String,
     DbValueKind_DriverMemory, 0, 0},
    {"c_text", &kOwn, "\"a long text of some length\"", DbValueType_Memo, 0, DbValueType_Memo,
     DbValueKind_DriverMemory, 0, 0},
    {"c_date", &kOwn, "day 2460371 seconds 0", DbValueType_Date, 1, DbValueType_Date,
     DbValueKind_DriverMemory, 0, 0},
    {"c_date", &kDate16, "day 2460371 seconds 0", DbValueType_Date, 1, DbValueType_Date,
     DbValueKind_HostBuffer, 0, 0},
};

/* The value as the row of the table shows it. */
static void PrintValue(char* out, size_t size, uint32_t type, const void* value, uint16_t isNull) {
  const DbChar* text = value;
  size_t used;
  if (isNull || !value) {
    snprintf(out, size, "%s", isNull ? "NULL" : "(no value)");
    return;
  }
  switch (type) {
    case DbValueType_Int32:
      snprintf(out, size, "%d", *(const int32_t*)value);
      return;
    case DbValueType_Int64:
      snprintf(out, size, "%lld", (long long)*(const int64_t*)value);
      return;
    case DbValueType_Double:
      snprintf(out, size, "%.17g", *(const double*)value);
      return;
    case DbValueType_Decimal:
      snprintf(out, size, "decimal %llu scale %u", (unsigned long long)((const DbDecimal*)value)->low,
               ((const DbDecimal*)value)->scale);
      return;
    case DbValueType_Date:
    case DbValueType_DateTime:
      snprintf(out, size, "day %d seconds %d", ((const DbDateTime*)value)->julianDay,
               ((const DbDateTime*)value)->secondsOfDay);
      return;
    case DbValueType_String:
    case DbValueType_Memo:
      /* The examples' texts are ASCII. */
      used = 0;
      out[used++] = '"';
      while (*text && used + 2 < size) out[used++] = (char)*text++;
      out[used++] = '"';
      out[used] = '\0';
      return;
    default:
      snprintf(out, size, "type %u", (unsigned)type);
  }
}

/* Runs the case on a statement of its own; 1 when it holds, 0 when it does not apply, -1 when it
   fails. */
static int RunCase(DbServerHandle* server, const Case* test) {
  char sqlText[64], shown[128];
  DbChar* sql;
  unsigned char buffer[256];
  void* value = buffer;
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbFieldInfo** fields = NULL;
  DbFieldBinding* binding = NULL;
  DbFieldBindingRequest request = {0};
  DbReadOptions options = {0, 1, 0};
  DbQueryOptions queryOptions = {0};
  uint32_t nFields = 0, type = 0, kind = kNoKind;
  uint16_t bound = 0, isNull = 0;
  int outcome = -1;
  DbResult result;

  snprintf(sqlText, sizeof sqlText, "SELECT %s FROM docs_binding", test->column);
  sql = Utf16(sqlText);
  queryOptions.size = sizeof queryOptions;
  queryOptions.keepBigIntAsDouble = test->keepBigIntAsDouble;
  result =
      DbExecuteQuery(server, DbExecuteMode_Direct, NULL, &queryOptions, sql, NULL, &rowset, NULL, &errors);
  free(sql);
  if (result == DbErr_NoError) result = DbFetchRowsetFields(rowset, &nFields, &fields, &errors);
  if (result == DbErr_NoError && fields[0]->type != test->describedType) {
    outcome = 0;
  } else if (result == DbErr_NoError) {
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = 1;
    request.hostBuffer = test->buffer->atBinding ? buffer : NULL;
    request.hostBufferSize = test->buffer->size ? test->buffer->size : fields[0]->nBytesInField;
    request.hostValueType = test->buffer->type == DbValueType_Unset ? fields[0]->type : test->buffer->type;
    if (!test->buffer->atBinding) request.hostValueType = DbValueType_Unset;
    if (request.hostBufferSize > sizeof buffer) request.hostBufferSize = sizeof buffer;
    memset(buffer, 0, sizeof buffer);
    result = DbBindToFieldEx(rowset, &request, &bound, &binding, &errors);
    if (result == DbErr_NoError)
      result = DbReadRecordEx(rowset, DbReadDirection_First, NULL, &options, &binding, NULL, NULL, 1, &isNull,
                              &type, &kind, &errors);
    /* A column whose values do not go into the host's buffer is read by value. */
    if (result == DbErr_NoError && !bound)
      result = DbReadFieldValue(rowset, binding, 0, 0, &value, request.hostBufferSize, &isNull, &type, &kind,
                                &errors);
    if (result == DbErr_NoError) {
      PrintValue(shown, sizeof shown, type, value, isNull);
      printf("| %s%s | %s | *bound %u, bound %u | %s | type %u | kind %u |\n", test->column,
             test->keepBigIntAsDouble ? " (keepBigIntAsDouble)" : "", test->buffer->name, (unsigned)bound,
             (unsigned)binding->bound, shown, (unsigned)type, (unsigned)kind);
      outcome = bound == test->bound && binding->bound == test->recordBound && type == test->type &&
                        kind == test->kind && strcmp(shown, test->value) == 0
                    ? 1
                    : -1;
      if (outcome < 0)
        printf("  expected *bound %u, bound %u, %s, type %u, kind %u\n", (unsigned)test->bound,
               (unsigned)test->recordBound, test->value, (unsigned)test->type, (unsigned)test->kind);
    }
    /* Memory the driver handed out is the host's. */
    if (result == DbErr_NoError && value != buffer && kind == DbValueKind_DriverMemory)
      DbFreeFieldValue(value);
  }
  if (result != DbErr_NoError) Failed(test->column, result, errors);
  DbFreeFieldBinding(binding);
  DbFreeFieldList(nFields, fields);
  DbCloseRowset(rowset, NULL);
  return outcome;
}

/* A column beside a long one: bound to the host's buffer in no mode on these databases, whose
   dialects keep every column of such a result for DbReadFieldValue. */
static int BesideLongColumn(DbServerHandle* server, uint32_t mode) {
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbFieldInfo** fields = NULL;
  DbFieldBinding* binding = NULL;
  DbFieldBindingRequest request = {0};
  unsigned char buffer[256];
  uint32_t nFields = 0, recordBound = 1;
  uint16_t bound = 1;
  DbResult result = DbExecuteQuery(server, mode, NULL, NULL, u"SELECT c_varchar, c_text FROM docs_binding",
                                   NULL, &rowset, NULL, &errors);
  if (result == DbErr_NoError) result = DbFetchRowsetFields(rowset, &nFields, &fields, &errors);
  if (result == DbErr_NoError) {
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = 1;
    request.hostBuffer = buffer;
    request.hostBufferSize = fields[0]->nBytesInField < sizeof buffer ? fields[0]->nBytesInField : 0;
    request.hostValueType = fields[0]->type;
    result = DbBindToFieldEx(rowset, &request, &bound, &binding, &errors);
  }
  if (result == DbErr_NoError) {
    recordBound = binding->bound;
    printf("| c_varchar beside c_text, mode %u | its own type and size | *bound %u, bound %u |\n",
           (unsigned)mode, (unsigned)bound, (unsigned)recordBound);
  } else {
    Failed("binding beside a long column", result, errors);
  }
  DbFreeFieldBinding(binding);
  DbFreeFieldList(nFields, fields);
  DbCloseRowset(rowset, NULL);
  return result == DbErr_NoError && bound == 0 && recordBound == 0 ? 0 : 1;
}

/* nBytesInField of the same varchar(40) column in the catalog and in a rowset, and what a text buffer
   of the catalog's size does in a rowset: it is not bound, since its size is not the column's own,
   but it is large enough for DbReadFieldValue to write into. */
static int CatalogAndRowsetSizes(DbServerHandle* server) {
  DbTableInfo* table = NULL;
  DbErrorInfo* errors = NULL;
  DbFieldInfo** fields = NULL;
  DbRowsetHandle* rowset = NULL;
  DbFieldBinding* binding = NULL;
  DbFieldBindingRequest request = {0};
  DbReadOptions options = {0, 1, 0};
  unsigned char buffer[1024];
  void* value = buffer;
  uint32_t nFields = 0, i, catalogSize = 0, rowsetSize = 0, type = 0, kind = kNoKind;
  uint16_t bound = 1, isNull = 0;
  DbResult result = DbFetchTableInfo(server, u"docs_binding", &table, &errors);
  if (result == DbErr_NoError)
    result = DbFetchTableFields(server, table, 0, NULL, NULL, &nFields, &fields, &errors);
  for (i = 0; result == DbErr_NoError && i < nFields; ++i)
    if (SameText(fields[i]->name, u"c_varchar")) catalogSize = fields[i]->nBytesInField;
  DbFreeFieldList(nFields, fields);
  DbFreeTableInfo(table);
  fields = NULL;
  nFields = 0;
  if (result == DbErr_NoError)
    result = DbExecuteQuery(server, DbExecuteMode_Direct, NULL, NULL, u"SELECT c_varchar FROM docs_binding",
                            NULL, &rowset, NULL, &errors);
  if (result == DbErr_NoError) result = DbFetchRowsetFields(rowset, &nFields, &fields, &errors);
  if (result == DbErr_NoError && catalogSize <= sizeof buffer) {
    rowsetSize = fields[0]->nBytesInField;
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = 1;
    request.hostBuffer = buffer;
    request.hostBufferSize = catalogSize;
    request.hostValueType = DbValueType_String;
    result = DbBindToFieldEx(rowset, &request, &bound, &binding, &errors);
  }
  if (result == DbErr_NoError)
    result = DbReadRecordEx(rowset, DbReadDirection_First, NULL, &options, &binding, NULL, NULL, 1, &isNull,
                            &type, &kind, &errors);
  if (result == DbErr_NoError && !bound)
    result = DbReadFieldValue(rowset, binding, 0, 0, &value, catalogSize, &isNull, &type, &kind, &errors);
  DbFreeFieldBinding(binding);
  DbFreeFieldList(nFields, fields);
  DbCloseRowset(rowset, NULL);
  if (result != DbErr_NoError) return Failed("the catalog's size in a rowset", result, errors);
  printf(
      "| c_varchar | nBytesInField %u in the catalog, %u in a rowset | text buffer of the catalog's size: "
      "*bound %u, kind %u |\n",
      (unsigned)catalogSize, (unsigned)rowsetSize, (unsigned)bound, (unsigned)kind);
  /* Where the two sizes agree (SQLite) the buffer is the column's own and bound. */
  if (catalogSize == rowsetSize) return rowsetSize == 162 && bound == 1 ? 0 : 1;
  return catalogSize > rowsetSize && rowsetSize == 162 && bound == 0 && kind == DbValueKind_HostBuffer ? 0
                                                                                                       : 1;
}

int main(int argc, char** argv) {
  DbServerHandle* server = NULL;
  int status = StartAndLogOn(argc, argv, &server), checked = 0;
  int heldForColumn[sizeof kCases / sizeof *kCases] = {0};
  size_t i, j;
  uint32_t mode;
  if (status == 0) {
    RunQuietly(server, u"DROP TABLE docs_binding");
    if (RunStatement(server,
                     u"CREATE TABLE docs_binding (c_smallint SMALLINT, c_int INTEGER, c_bigint BIGINT, "
                     u"c_double DOUBLE PRECISION, "
                     u"c_decimal DECIMAL(10,2), c_varchar VARCHAR(40), c_text TEXT, c_date DATE)") ||
        RunStatement(server,
                     u"INSERT INTO docs_binding VALUES (-3, 7, 9000000000, 2.5, 12.30, 'abcdefghijklmnop', "
                     u"'a long text of some length', '2024-03-02')"))
      status = 1;
  }
  for (i = 0; status == 0 && i < sizeof kCases / sizeof *kCases; ++i) {
    const int outcome = RunCase(server, &kCases[i]);
    if (outcome < 0) status = 1;
    checked += outcome;
    /* Cases of one column are counted at its first case. */
    for (j = 0; outcome > 0 && j <= i; ++j)
      if (strcmp(kCases[j].column, kCases[i].column) == 0) {
        ++heldForColumn[j];
        break;
      }
  }
  /* A column whose description matches none of its cases has not been checked at all. */
  for (i = 0; status == 0 && i < sizeof kCases / sizeof *kCases; ++i) {
    for (j = 0; j < i && strcmp(kCases[j].column, kCases[i].column) != 0; ++j) {
    }
    if (j == i && heldForColumn[i] == 0) {
      printf("no case describes %s as the database does\n", kCases[i].column);
      status = 1;
    }
  }
  for (mode = DbExecuteMode_Direct; status == 0 && mode <= DbExecuteMode_BindBesideLongColumns; mode += 2)
    status = BesideLongColumn(server, mode);
  if (status == 0) status = CatalogAndRowsetSizes(server);
  if (server) {
    RunQuietly(server, u"DROP TABLE docs_binding");
    DbLogoffServer(server, NULL);
  }
  DbTerminate();
  if (status == 0) printf("%d rows hold\n", checked);
  return status;
}
