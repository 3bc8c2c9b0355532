// The "Database" drop-down of the SQL Server, DB2, Informix and Sybase dialogs, filled when it opens.
#include "dbdll/odbc/logon/dialog_lists.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/request_answer.h"
#include "dbdll/odbc/logon/request_handlers.h"

namespace ovdb {
DbResult DatabaseListRequestHandler::HandleRequest(std::optional<std::u16string_view> message,
                                                   const DbPropertyCollection* properties,
                                                   DbPropertyCollectionPtr& answer) {
  if (!message) return DbErr_InvalidArgument;
  if (*message != ui_message::DropDown) return DbErr_NoError;
  // The fetch may rename older properties, so it works on a copy of the dialog.
  const DbPropertyCollectionPtr copy = NewHostRecord<DbPropertyCollection>();
  CopyPropertyList(*copy, properties);
  const TypedValuePtr names = NewTextListValue();
  // A server that lists nothing, or cannot be reached quietly, gives an empty drop-down.
  FetchDatabaseList(copy.get(), locale(), ListOf(*names));
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  AppendUpdate(*built, logon_property::Database, UpdateMessage_ListValues, DbValueType_String, names.get());
  answer = std::move(built);
  return DbErr_NoError;
}

}  // namespace ovdb
