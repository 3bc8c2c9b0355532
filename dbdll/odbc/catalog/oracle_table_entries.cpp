// How the table lists of Microsoft's Oracle driver are read: its system views count as system
// tables, and entries without an owner are left out.
#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/dialects/oracle.h"

namespace ovdb {

void CMSOracleMagicWand::NormalizeTableType(DBObject& object) {
  if (object.type == u"SYSTEM VIEW") object.type = u"SYSTEM TABLE";
}

bool CMSOracleMagicWand::AcceptTableEntry(const DBObject& object) {
  return !object.owner.empty();
}

}  // namespace ovdb
