// The answerers of the logon dialogs' events. Each answer is a collection of entries, one for each
// property the host is to change: the entry bears the property's name, and its children say how
// ("PropInfo_UpdateMessageType", an UpdateMessage code) and to what ("PropInfo_UpdateToValue").
#pragma once

#include <optional>
#include <string_view>

#include "dbdll/odbc/logon/request_handler.h"

namespace ovdb {

// The events the host names, compared exactly. The misspelling is the host's own.
namespace ui_message {
inline constexpr std::u16string_view DropDown = u"UI_Message_DropDown";
inline constexpr std::u16string_view DoubleClick = u"UI_Message_DoubleClick";
inline constexpr std::u16string_view SelectionChanged = u"UI_Message_SeletionChanged";
}  // namespace ui_message

// The ODBC dialog's tab of the chosen database.
inline constexpr std::u16string_view ConnectionTabName = u"Connection Tab";

// Fills the "Database" drop-down with the databases of the server that the dialog names. The four
// classes answer alike; each database's dialog registers its own.
class DatabaseListRequestHandler : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};
class MSSQLDatabaseListRequestHandler final : public DatabaseListRequestHandler {
  using DatabaseListRequestHandler::DatabaseListRequestHandler;
};
class DB2DatabaseListRequestHandler final : public DatabaseListRequestHandler {
  using DatabaseListRequestHandler::DatabaseListRequestHandler;
};
class InformixDatabaseListRequestHandler final : public DatabaseListRequestHandler {
  using DatabaseListRequestHandler::DatabaseListRequestHandler;
};
class SybaseDatabaseListRequestHandler final : public DatabaseListRequestHandler {
  using DatabaseListRequestHandler::DatabaseListRequestHandler;
};

// Enables the user and the password exactly when the connection is not trusted.
class DbTrustedConnection final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};

// A data source picked in the list: a selection has the connection tab built again, a double-click
// opens it.
class DataSourceRequestHandler final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};

// The three options of the data-source tab: setting one enables its field and clears the others.
class UseDSNRequestHandler final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};
class UseFileDSNRequestHandler final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};
class UseConnectionStringRequestHandler final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};

// Builds the connection tab of the database behind the chosen source, with the source's defaults.
class ConnectionTabActiveRequestHandler final : public DbUIRequestHandler {
 public:
  using DbUIRequestHandler::DbUIRequestHandler;
  DbResult HandleRequest(std::optional<std::u16string_view> message, const DbPropertyCollection* properties,
                         DbPropertyCollectionPtr& answer) override;
};

}  // namespace ovdb
