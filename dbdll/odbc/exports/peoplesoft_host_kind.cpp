// The PeopleSoft call layer asks the process's state whether the host may show dialogs.
#include "dbdll/odbc/dialects/erp.h"
#include "dbdll/odbc/exports/process_state.h"

namespace ovdb {

bool COdbcPeopleSoftApi::HostMayShowDialogs() {
  return GetInitMode() == HostKind_MayShowDialogs;
}

}  // namespace ovdb
