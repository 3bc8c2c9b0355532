// The exports through which the host gives back what the driver handed out.
#include "dbdll/src/error_chain.h"
#include "ovdb/codes.h"
#include "ovdb/exports.h"
#include "src/host_memory.h"

DbResult DbFreeString(void* text) {
  ovdb::FreeHostArray(text);
  return DbErr_NoError;
}

DbResult DbFreeFieldValue(void* value) {
  ovdb::FreeHostArray(value);
  return DbErr_NoError;
}

DbResult DbFreeErrorInfo(DbErrorInfo* head) {
  const ovdb::ErrorChain released(head);
  return DbErr_NoError;
}
