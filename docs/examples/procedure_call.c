/* A stored procedure called with the host's values: its record from the catalog, its parameters,
   one value for each, the call's text written by DbBuildCommand, and DbExecuteQuery in the mode
   for procedures. The procedure returns the numbers lo to hi, each with a label.

   Usage: procedure_call NAME=VALUE...   (the logon properties of PostgreSQL or MariaDB) */
#include "host_example.h"

/* Makes the procedure in the language of whichever database accepts it. */
static int MakeProcedure(DbServerHandle* server) {
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result;
  RunQuietly(server, u"DROP PROCEDURE IF EXISTS docs_between");
  RunQuietly(server, u"DROP FUNCTION IF EXISTS docs_between(integer, integer)");
  /* MariaDB */
  result = DbExecuteQuery(
      server, DbExecuteMode_Direct, NULL, NULL,
      u"CREATE PROCEDURE docs_between(IN lo INT, IN hi INT) SELECT seq AS k, "
      u"CAST(CONCAT('n', seq) AS CHAR(10)) AS label FROM seq_1_to_100 WHERE seq BETWEEN lo AND hi",
      NULL, &rowset, NULL, &errors);
  DbCloseRowset(rowset, NULL);
  DbFreeErrorInfo(errors);
  if (result == DbErr_NoError) return 0;
  /* PostgreSQL */
  return RunStatement(server,
                      u"CREATE FUNCTION docs_between(lo integer, hi integer) RETURNS TABLE(k integer, "
                      u"label varchar(10)) AS 'SELECT g, CAST(''n'' || g AS varchar(10)) FROM "
                      u"generate_series(lo, hi) g' LANGUAGE sql") == DbErr_NoError
             ? 0
             : 1;
}

static DbResult PrintRows(DbRowsetHandle* rowset, DbErrorInfo** errors) {
  int32_t number = 0;
  DbChar label[16];
  DbFieldBinding* bindings[2] = {NULL, NULL};
  uint16_t bound[2] = {0, 0}, nulls[2] = {0, 0};
  uint32_t types[2], kinds[2];
  DbReadOptions options = {0, 1, 0};
  int32_t direction = DbReadDirection_First;
  DbFieldBindingRequest request = {0};
  DbResult result;
  request.lookupKind = DbLookupKind_ByNumber;
  request.columnNumber = 1;
  request.hostBuffer = &number;
  request.hostBufferSize = sizeof number;
  request.hostValueType = DbValueType_Int32;
  result = DbBindToFieldEx(rowset, &request, &bound[0], &bindings[0], errors);
  /* The label is read by value, into a buffer of the host's. */
  request.columnNumber = 2;
  request.hostBuffer = NULL;
  request.hostValueType = DbValueType_Unset;
  if (result == DbErr_NoError) result = DbBindToFieldEx(rowset, &request, &bound[1], &bindings[1], errors);
  while (result == DbErr_NoError &&
         (result = DbReadRecordEx(rowset, direction, NULL, &options, bindings, NULL, NULL, 2, nulls, types,
                                  kinds, errors)) == DbErr_NoError) {
    void* value = label;
    direction = DbReadDirection_Next;
    if (!bound[0]) {
      void* into = &number;
      result = DbReadFieldValue(rowset, bindings[0], 0, 0, &into, sizeof number, &nulls[0], &types[0],
                                &kinds[0], errors);
      if (result == DbErr_NoError && into != &number) {
        number = *(const int32_t*)into;
        DbFreeFieldValue(into);
      }
    }
    if (result == DbErr_NoError)
      result = DbReadFieldValue(rowset, bindings[1], 0, 0, &value, sizeof label, &nulls[1], &types[1],
                                &kinds[1], errors);
    if (result != DbErr_NoError) break;
    printf("%d ", number);
    PrintUtf16(stdout, nulls[1] ? u"-" : value);
    putchar('\n');
    if (!nulls[1] && kinds[1] == DbValueKind_DriverMemory) DbFreeFieldValue(value);
  }
  DbFreeFieldBinding(bindings[0]);
  DbFreeFieldBinding(bindings[1]);
  return result == DbErr_EndOfData ? DbErr_NoError : result;
}

static void PrintParameters(DbParameterInfo** parameters, uint32_t nParameters) {
  static const char* const kDirections[] = {"unknown",      "input",        "output",
                                            "input-output", "return value", "result column"};
  uint32_t i;
  for (i = 0; i < nParameters; ++i) {
    const uint32_t direction = parameters[i]->direction;
    printf(i ? ", " : "parameters: ");
    PrintUtf16(stdout, parameters[i]->name);
    printf(" (%s)", direction <= DbParameterDirection_ResultColumn ? kDirections[direction] : "?");
  }
  if (nParameters) putchar('\n');
}

static int CallProcedure(DbServerHandle* server) {
  enum { kMaxParameters = 8 };
  DbTableInfo* procedure = NULL;
  DbParameterInfo** parameters = NULL;
  TypedValue values[kMaxParameters];
  TypedValue* valuePointers[kMaxParameters];
  int32_t inputs[2] = {2, 4}; /* lo and hi */
  uint32_t nParameters = 0, nInputs = 0, i;
  DbQueryDefinition query = {0};
  DbQueryOptions options = {0};
  DbTableInfo* tables[1];
  DbChar* call = NULL;
  DbRowsetHandle* rowset = NULL;
  DbErrorInfo* errors = NULL;
  DbResult result = DbFetchTableInfo(server, u"docs_between", &procedure, &errors);
  if (result == DbErr_NoError && procedure->type != DbTableType_StoredProcedure)
    result = DbErr_TableInfoFailed;
  if (result == DbErr_NoError)
    result = DbFetchTableParameters(server, procedure, &nParameters, &parameters, &errors);
  if (result == DbErr_NoError && nParameters > kMaxParameters) result = DbErr_NotSupported;

  /* One value for each parameter, in the parameters' order: the inputs get the host's values; a
     return value and the result's columns, which the catalog may list too, get an empty one. */
  for (i = 0; result == DbErr_NoError && i < nParameters; ++i) {
    const uint32_t direction = parameters[i]->direction;
    TypedValue empty = {sizeof(TypedValue), TypedValueKind_None, DbValueType_Unset, NULL};
    values[i] = empty;
    if (direction == DbParameterDirection_Input || direction == DbParameterDirection_InputOutput) {
      if (nInputs == 2) {
        result = DbErr_NotSupported;
        break;
      }
      values[i].kind = TypedValueKind_Scalar;
      values[i].valueType = DbValueType_Int32;
      values[i].data = &inputs[nInputs++];
    }
    valuePointers[i] = &values[i];
  }
  PrintParameters(parameters, nParameters);
  if (result == DbErr_NoError && nInputs != 2) result = DbErr_NotSupported;

  if (result == DbErr_NoError) {
    tables[0] = procedure;
    query.size = sizeof query;
    query.nTables = 1;
    query.tables = tables;
    query.nParameters = nParameters;
    query.parameters = parameters;
    query.parameterValues = valuePointers;
    /* DbBuildCommand wants the options, even where none is set. */
    options.size = sizeof options;
    result = DbBuildCommand(server, &query, &options, 0, &call, &errors);
  }
  if (result == DbErr_NoError) {
    printf("call: ");
    PrintUtf16(stdout, call);
    putchar('\n');
    /* Where the database's dialect calls procedures with markers, the driver binds the definition's
       values to a call of its own; otherwise it runs the text. Give both. */
    result = DbExecuteQuery(server, DbExecuteMode_StoredProcedure, &query, &options, call, NULL, &rowset,
                            NULL, &errors);
  }
  if (result == DbErr_NoError) result = PrintRows(rowset, &errors);
  DbCloseRowset(rowset, NULL);
  DbFreeString(call);
  DbFreeParametersList(nParameters, parameters);
  DbFreeTableInfo(procedure);
  return result == DbErr_NoError ? 0 : Failed("the call", result, errors);
}

int main(int argc, char** argv) {
  DbServerHandle* server = NULL;
  int status = StartAndLogOn(argc, argv, &server);
  if (status == 0) status = MakeProcedure(server);
  if (status == 0) status = CallProcedure(server);
  if (server) {
    RunQuietly(server, u"DROP PROCEDURE IF EXISTS docs_between");
    RunQuietly(server, u"DROP FUNCTION IF EXISTS docs_between(integer, integer)");
    DbLogoffServer(server, NULL);
  }
  DbTerminate();
  return status;
}
