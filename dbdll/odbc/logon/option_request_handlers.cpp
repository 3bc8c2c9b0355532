// The answers to the options and lists of the data-source tab and to the trusted-connection switch.
#include <array>
#include <string_view>

#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/request_answer.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/typed_value.h"

namespace ovdb {
namespace {

// One of the three ways of naming the data source: the option, the field it enables, and the two
// options it clears.
struct SourceOption {
  std::u16string_view option;
  std::u16string_view field;
  std::array<std::u16string_view, 2> others;
};

constexpr SourceOption DsnOption{logon_property::UseDsn,
                                 logon_property::Dsn,
                                 {logon_property::UseFileDsn, logon_property::UseConnectionString}};
constexpr SourceOption FileDsnOption{logon_property::UseFileDsn,
                                     logon_property::FileDsn,
                                     {logon_property::UseDsn, logon_property::UseConnectionString}};
constexpr SourceOption ConnectionStringOption{logon_property::UseConnectionString,
                                              logon_property::ConnectionString,
                                              {logon_property::UseDsn, logon_property::UseFileDsn}};

DbResult AnswerOption(const SourceOption& source, const DbPropertyCollection* properties,
                      DbPropertyCollectionPtr& answer) {
  const DbProperty* option = properties ? FindProperty(*properties, source.option, false) : nullptr;
  if (!option) return DbErr_Unexpected;
  const bool chosen = ReadSwitchValue(option->value).value_or(false);
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  AppendBooleanUpdate(*built, source.field, UpdateMessage_Enable, chosen);
  if (chosen) {
    for (const std::u16string_view other : source.others)
      AppendBooleanUpdate(*built, other, UpdateMessage_SetValue, false);
  }
  answer = std::move(built);
  return DbErr_NoError;
}

}  // namespace

DbResult DbTrustedConnection::HandleRequest(std::optional<std::u16string_view> /*message*/,
                                            const DbPropertyCollection* properties,
                                            DbPropertyCollectionPtr& answer) {
  const TypedValue* value =
      properties ? FindPropertyValue(*properties, logon_property::TrustedConnection, false) : nullptr;
  const std::optional<bool> trusted = ReadSwitchValue(value);
  if (!trusted) {
    answer.reset();
    return DbErr_Unexpected;
  }
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  // The account that runs the logon stands in for the user and the password.
  AppendBooleanUpdate(*built, logon_property::UserId, UpdateMessage_Enable, !*trusted);
  AppendBooleanUpdate(*built, logon_property::Password, UpdateMessage_Enable, !*trusted);
  answer = std::move(built);
  return DbErr_NoError;
}

DbResult DataSourceRequestHandler::HandleRequest(std::optional<std::u16string_view> message,
                                                 const DbPropertyCollection* properties,
                                                 DbPropertyCollectionPtr& answer) {
  if (!message) return DbErr_InvalidArgument;
  const bool doubleClick = *message == ui_message::DoubleClick;
  if (!doubleClick && *message != ui_message::SelectionChanged) return DbErr_NoError;
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  if (!doubleClick) {
    AppendBooleanUpdate(*built, ConnectionTabName, UpdateMessage_RefreshPage, true);
  } else if (!FindPropertyText(properties, logon_property::Dsn).empty()) {
    // Without a data source there is no connection tab to open: the answer stays empty.
    AppendBooleanUpdate(*built, ConnectionTabName, UpdateMessage_ActivatePage, true);
  }
  answer = std::move(built);
  return DbErr_NoError;
}

DbResult UseDSNRequestHandler::HandleRequest(std::optional<std::u16string_view> /*message*/,
                                             const DbPropertyCollection* properties,
                                             DbPropertyCollectionPtr& answer) {
  return AnswerOption(DsnOption, properties, answer);
}

DbResult UseFileDSNRequestHandler::HandleRequest(std::optional<std::u16string_view> /*message*/,
                                                 const DbPropertyCollection* properties,
                                                 DbPropertyCollectionPtr& answer) {
  return AnswerOption(FileDsnOption, properties, answer);
}

DbResult UseConnectionStringRequestHandler::HandleRequest(std::optional<std::u16string_view> /*message*/,
                                                          const DbPropertyCollection* properties,
                                                          DbPropertyCollectionPtr& answer) {
  return AnswerOption(ConnectionStringOption, properties, answer);
}

}  // namespace ovdb
