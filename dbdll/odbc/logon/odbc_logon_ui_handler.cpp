// The generic ODBC dialog: turning what the user entered on its tabs into plain logon properties.
#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"

namespace ovdb {

void ODBCLogonUIHandler::ExtractLogonProperties(const DbPropertyCollection& dialog,
                                                DbPropertyCollection& out) const {
  const DbPropertyCollectionPtr fields = NewHostRecord<DbPropertyCollection>();
  CollectTabProperties(dialog, *fields, PropInfo_TabProperties);
  ODBCLogonInfo info;
  // Without tabs the collection holds plain logon properties already, such as a saved logon.
  if (fields->count == 0) {
    LogonInfoFromPropertySet(&dialog, info);
  } else {
    LogonInfoFromDialogProperties(fields.get(), info);
  }
  WriteLogonPropertiesWithDbmsKeywords(info, &out, locale());
}

}  // namespace ovdb
