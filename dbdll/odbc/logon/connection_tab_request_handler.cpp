// The connection tab of the ODBC dialog: once a data source is chosen, the dialog of the database
// behind it, with what the data source already says about user, server and database.
#include <memory>
#include <string>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_answer.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/typed_value.h"

namespace ovdb {
namespace {

enum class SourceMode { Dsn, FileDsn, ConnectionString };

struct ChosenSource {
  SourceMode mode = SourceMode::Dsn;
  // The DSN or file DSN; empty for a connection string, which names no data source.
  std::u16string name;
  ServerType serverType = ServerType_Unknown;
};

// The mode whose option is set; the option handlers keep one set. A dialog that sets none takes the
// first way that has text, so that a host which never sent the option events still gets the tab of
// the source it filled in.
SourceMode ChooseMode(bool useDsn, bool useFileDsn, bool useConnectionString, const std::u16string& dsn,
                      const std::u16string& fileDsn) {
  if (useDsn) return SourceMode::Dsn;
  if (useFileDsn) return SourceMode::FileDsn;
  if (useConnectionString) return SourceMode::ConnectionString;
  if (!dsn.empty()) return SourceMode::Dsn;
  if (!fileDsn.empty()) return SourceMode::FileDsn;
  return SourceMode::ConnectionString;
}

void SetDefaultText(DbProperty* field, const std::optional<std::u16string>& value) {
  if (field && GetPropertyText(*field).empty() && value) SetPropertyString(*field, *value);
}

// The data source's own user, server and database fill the fields that are still empty. The server
// belongs to a DSN or file DSN; only a typed connection string lets the user name it.
void ApplySourceDefaults(DbPropertyCollection& tab, const ChosenSource& source,
                         ServerIdentifier& identifier) {
  SetDefaultText(FindProperty(tab, logon_property::UserId, false), identifier.GetDsnDefaultUser(source.name));
  if (DbProperty* server = FindProperty(tab, logon_property::Server, false)) {
    SetDefaultText(server, identifier.GetDsnDefaultServer(source.name));
    if (source.mode == SourceMode::ConnectionString) {
      server->flags = 0;
    } else {
      server->flags |= PropFlag_ReadOnly;
    }
  }
  SetDefaultText(FindProperty(tab, logon_property::Database, false),
                 identifier.GetDsnDefaultDatabase(source.name));
}

}  // namespace

DbResult ConnectionTabActiveRequestHandler::HandleRequest(std::optional<std::u16string_view> /*message*/,
                                                          const DbPropertyCollection* properties,
                                                          DbPropertyCollectionPtr& answer) {
  if (!properties) return DbErr_Unexpected;
  const DbProperty* useDsn = FindProperty(*properties, logon_property::UseDsn, false);
  const DbProperty* useFileDsn = FindProperty(*properties, logon_property::UseFileDsn, false);
  const DbProperty* useConnectionString =
      FindProperty(*properties, logon_property::UseConnectionString, false);
  if (!useDsn || !useFileDsn || !useConnectionString) return DbErr_Unexpected;
  const DbProperty* dsn = FindProperty(*properties, logon_property::Dsn, false);
  const DbProperty* fileDsn = FindProperty(*properties, logon_property::FileDsn, false);
  const DbProperty* connectionString = FindProperty(*properties, logon_property::ConnectionString, false);
  if (!dsn || !fileDsn || !connectionString) return DbErr_Unexpected;

  const std::u16string dsnText = GetPropertyText(*dsn);
  const std::u16string fileDsnText = GetPropertyText(*fileDsn);
  ServerIdentifier identifier;
  ChosenSource source;
  source.mode = ChooseMode(ReadSwitchValue(useDsn->value).value_or(false),
                           ReadSwitchValue(useFileDsn->value).value_or(false),
                           ReadSwitchValue(useConnectionString->value).value_or(false), dsnText, fileDsnText);
  switch (source.mode) {
    case SourceMode::Dsn:
      source.name = dsnText;
      source.serverType = identifier.IdentifyFromDsn(source.name);
      break;
    case SourceMode::FileDsn:
      source.name = fileDsnText;
      source.serverType = identifier.IdentifyFromDsn(source.name);
      break;
    case SourceMode::ConnectionString:
      source.serverType = identifier.IdentifyFromConnectionString(GetPropertyText(*connectionString));
      break;
  }

  const std::unique_ptr<LogonUIHandler> dialog =
      CreateLogonUIHandlerForServerType(source.serverType, registry(), locale());
  DbPropertyCollectionPtr tab = NewHostRecord<DbPropertyCollection>();
  dialog->CarryOverLogonValues(properties, *tab);
  if (CMagicWand* dialect = identifier.GetMagicWand()) dialect->CompleteLogonProperties(source.name, *tab);
  ApplySourceDefaults(*tab, source, identifier);

  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  DbProperty& newFields =
      AppendUpdate(*built, ConnectionTabName, UpdateMessage_ReplaceProperties, DbValueType_Boolean, nullptr);
  newFields.children = tab.release();
  answer = std::move(built);
  return DbErr_NoError;
}

}  // namespace ovdb
