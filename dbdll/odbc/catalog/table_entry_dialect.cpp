// The general dialect's answers about catalog entries; a database that rewrites or hides some
// entries overrides them.
#include "dbdll/odbc/connection/db_object.h"
#include "dbdll/odbc/dialects/magic_wand.h"

namespace ovdb {

void CMagicWand::NormalizeTableType(DBObject&) {}

bool CMagicWand::AcceptTableEntry(const DBObject&) {
  return true;
}

}  // namespace ovdb
