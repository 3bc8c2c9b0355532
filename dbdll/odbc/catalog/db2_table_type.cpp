// IBM's DB2 driver lists aliases, which the host knows as synonyms.
#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/dialects/db2.h"

namespace ovdb {

void CIBMDB2MagicWand::NormalizeTableType(DBObject& object) {
  if (object.type == u"ALIAS") object.type = u"SYNONYM";
}

}  // namespace ovdb
