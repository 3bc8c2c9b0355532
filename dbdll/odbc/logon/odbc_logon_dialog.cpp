// The generic ODBC dialog: its data-source tab, the connection tab filled once a source is chosen,
// and the dialog restored from an earlier logon.
#include <array>
#include <optional>
#include <string>

#include "dbdll/odbc/api/environment.h"
#include "dbdll/odbc/logon/dialog_lists.h"
#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/request_answer.h"
#include "dbdll/odbc/logon/request_handlers.h"
#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_types.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

constexpr std::u16string_view DataSourceTabName = u"Data Source Tab";

// The three ways of naming the data source, each an option and the field it enables.
struct SourceWay {
  std::u16string_view option;
  std::u16string_view field;
};
constexpr std::array<SourceWay, 3> SourceWays{{
    {logon_property::UseDsn, logon_property::Dsn},
    {logon_property::UseFileDsn, logon_property::FileDsn},
    {logon_property::UseConnectionString, logon_property::ConnectionString},
}};

void AppendTextAttribute(DbProperty& property, std::u16string_view name, std::u16string_view text) {
  const std::u16string attribute(name);
  DbPropertyCollection& children = ChildrenOf(property);
  AddProperty(children, attribute.c_str(), nullptr, nullptr, DbValueType_String, 0, nullptr);
  SetPropertyString(*children.items[children.count - 1], text);
}

void AppendBooleanAttribute(DbProperty& property, std::u16string_view name, bool value) {
  const std::u16string attribute(name);
  DbPropertyCollection& children = ChildrenOf(property);
  AddProperty(children, attribute.c_str(), nullptr, nullptr, DbValueType_Boolean, 0, nullptr);
  SetPropertyBoolean(*children.items[children.count - 1], value);
}

template <typename Handler>
void AppendRequestHandler(DbProperty& property, const LogonUIHandler& dialog) {
  if (const std::optional<uint32_t> number =
          RegisterRequestHandler<Handler>(dialog.registry(), dialog.locale()))
    AppendNumberAttribute(property, PropInfo_RequestHandler, *number);
}

// A tab node: its caption and hint, and the marker that makes it a tab.
DbProperty& AppendTab(DbPropertyCollection& dialog, std::u16string_view name, Text label, Text hint,
                      std::u16string_view locale) {
  const std::u16string text(name);
  const std::u16string caption = LoadResourceString(label, locale);
  const std::u16string description = LoadResourceString(hint, locale);
  AddProperty(dialog, text.c_str(), caption.c_str(), description.c_str(), DbValueType_Unset, 0, nullptr);
  DbProperty& tab = *dialog.items[dialog.count - 1];
  AppendBooleanAttribute(tab, PropInfo_Tab, true);
  return tab;
}

DbProperty& AppendOption(DbPropertyCollection& fields, std::u16string_view name, Text label, bool chosen,
                         std::u16string_view locale) {
  DbProperty& option =
      AppendDialogField(fields, {name, label, DbValueType_Boolean, 0, UiControlType_Option}, locale);
  SetPropertyBoolean(option, chosen);
  return option;
}

void BuildDataSourceTab(const LogonUIHandler& dialog, DbProperty& node) {
  const std::u16string_view locale = dialog.locale();
  DbPropertyCollection& fields = ChildrenOf(AppendNode(ChildrenOf(node), PropInfo_TabProperties));

  AppendRequestHandler<UseDSNRequestHandler>(
      AppendOption(fields, logon_property::UseDsn, Text::SelectDataSourceTitle, true, locale), dialog);
  DbProperty& dsn = AppendDialogField(
      fields, {logon_property::Dsn, Text::DataSourceNameLabel, DbValueType_String, 0, UiControlType_List},
      locale);
  const TypedValuePtr sources = NewTextListValue();
  FetchDataSourceList(ListOf(*sources));
  AddProperty(ChildrenOf(dsn), PropInfo_ListValues, nullptr, nullptr, DbValueType_String, 0, sources.get());
  AppendRequestHandler<DataSourceRequestHandler>(dsn, dialog);

  AppendRequestHandler<UseFileDSNRequestHandler>(
      AppendOption(fields, logon_property::UseFileDsn, Text::FindFileDsnLabel, false, locale), dialog);
  DbProperty& fileDsn = AppendDialogField(
      fields, {logon_property::FileDsn, Text::FileDsnLabel, DbValueType_String, 0, UiControlType_FileBrowse},
      locale);
  AppendTextAttribute(fileDsn, PropInfo_FileBrowseFilter, LoadResourceString(Text::FileDsnFilter, locale));
  AppendTextAttribute(fileDsn, PropInfo_FileBrowseInitDir, GetDefaultFileDsnDirectory().value_or(u""));

  AppendRequestHandler<UseConnectionStringRequestHandler>(
      AppendOption(fields, logon_property::UseConnectionString, Text::EnterConnectionStringTitle, false,
                   locale),
      dialog);
  AppendDialogField(fields,
                    {logon_property::ConnectionString, Text::ConnectionStringLabel, DbValueType_String, 0,
                     UiControlType_Edit},
                    locale);
}

void BuildConnectionTab(const LogonUIHandler& dialog, DbProperty& node) {
  AppendRequestHandler<ConnectionTabActiveRequestHandler>(node, dialog);
}

std::optional<bool> SavedBoolean(const DbPropertyCollection& saved, std::u16string_view name) {
  const DbProperty* property = FindProperty(saved, name, false);
  if (!property) return std::nullopt;
  return ReadSwitchValue(property->value).value_or(false);
}

// The way the saved logon named its data source: the option it had set, else the first way that
// holds text. A saved dialog holds all three fields, so their mere presence says nothing.
std::optional<SourceWay> ChooseSourceWay(const DbPropertyCollection& saved) {
  for (const SourceWay& way : SourceWays) {
    if (SavedBoolean(saved, way.option).value_or(false)) return way;
  }
  for (const SourceWay& way : SourceWays) {
    const DbProperty* field = FindProperty(saved, way.field, false);
    if (field && !GetPropertyText(*field).empty()) return way;
  }
  return std::nullopt;
}

void ApplySourceWay(DbPropertyCollection& tree, const DbPropertyCollection& saved,
                    const std::optional<SourceWay>& chosen) {
  if (chosen) {
    const DbProperty* from = FindProperty(saved, chosen->field, false);
    DbProperty* to = FindProperty(tree, chosen->field, false);
    if (from && to) SetPropertyString(*to, GetPropertyText(*from));
  }
  for (const SourceWay& way : SourceWays) {
    if (DbProperty* option = FindProperty(tree, way.option, false))
      SetPropertyBoolean(*option, chosen && chosen->option == way.option);
  }
}

std::optional<uint32_t> ScalarNumber(const DbProperty* property) {
  if (!property || !property->value || property->value->kind != TypedValueKind_Scalar ||
      !property->value->data)
    return std::nullopt;
  uint32_t number = 0;
  if (ConvertValue(property->value->data, property->value->valueType, &number, DbValueType_UInt32,
                   sizeof number) != DbErr_NoError)
    return std::nullopt;
  return number;
}

bool HasDescendant(const DbProperty& property, std::u16string_view name) {
  return property.children && FindPropertyByNameDeep(*property.children, name);
}

// Lets the connection tab's handler answer the fields of the chosen database, as the host would on
// opening the tab. False when the tab names no registered handler.
bool FillConnectionTab(const LogonUIHandler& dialog, DbPropertyCollection& tree) {
  DbProperty* tab = FindPropertyByName(tree, ConnectionTabName);
  if (!tab || !tab->children || tab->children->count == 0) return true;
  const std::optional<uint32_t> number =
      ScalarNumber(FindPropertyByName(*tab->children, PropInfo_RequestHandler));
  DbUIRequestHandler* handler =
      number && dialog.registry() ? dialog.registry()->FindHandler(*number) : nullptr;
  if (!handler) return false;
  DbPropertyCollectionPtr answer;
  handler->HandleRequest(std::nullopt, &tree, answer);
  const DbProperty* fields = answer ? FindPropertyByNameDeep(*answer, PropInfo_UpdateToValue) : nullptr;
  if (!fields || !fields->children) return true;
  for (const DbProperty* item : PropertyItems(*fields->children)) {
    if (!item || !HasDescendant(*item, PropInfo_Tab)) continue;
    if (const DbProperty* tabFields = FindPropertyByNameDeep(*item->children, PropInfo_TabProperties))
      AppendPropertyCopy(ChildrenOf(*tab), tabFields);
  }
  return true;
}

// The saved value, converted to the type of the dialog's property of that name. A field that the
// data source decides keeps the data source's value.
void CopySavedPropertyValue(const DbProperty& saved, DbPropertyCollection& tree) {
  DbProperty* target = saved.name ? FindProperty(tree, saved.name, false) : nullptr;
  if (!target || (target->flags & PropFlag_ReadOnly) != 0) return;
  const TypedValue* value = saved.value;
  if (!value || value->kind != TypedValueKind_Scalar || !value->data) return;
  const ConvertedValue converted = ConvertValueAlloc(value->data, value->valueType, target->valueType);
  if (converted.result != DbErr_NoError || !converted.value) return;
  SetPropertyValue(*target, converted.value, false);
}

bool IsSourceOption(const DbChar* name) {
  for (const SourceWay& way : SourceWays) {
    if (TQLib201::EqualsNoCase(TQLib201::View(name), way.option)) return true;
  }
  return false;
}

// 1 opens the dialog on the connection tab: a file DSN or a connection string can always be tried,
// a DSN only while it is still registered.
uint32_t ChooseActivePage(const DbPropertyCollection& tree) {
  if (tree.count == 0) return 0;
  const auto chosen = [&](std::u16string_view option) {
    const DbProperty* property = FindProperty(tree, option, false);
    return property && ReadSwitchValue(property->value).value_or(false);
  };
  if (chosen(logon_property::UseFileDsn) || chosen(logon_property::UseConnectionString)) return 1;
  const DbProperty* dsn = FindProperty(tree, logon_property::Dsn, false);
  if (!dsn || !dsn->children) return 0;
  const std::u16string name = GetPropertyText(*dsn);
  if (name.empty()) return 0;
  const DbProperty* listed = FindPropertyByName(*dsn->children, PropInfo_ListValues);
  if (!listed || !listed->value || listed->value->kind != TypedValueKind_List || !listed->value->data)
    return 0;
  const ValueList& sources = ListOf(*listed->value);
  for (uint32_t i = 0; i < sources.count; ++i) {
    const TypedValue* item = sources.items[i];
    if (item && item->kind == TypedValueKind_Scalar && TQLib201::EqualsNoCase(TypedValueAsText(item), name))
      return 1;
  }
  return 0;
}

void AppendActivePage(DbPropertyCollection& tree) {
  uint32_t page = ChooseActivePage(tree);
  const TypedValuePtr value = NewTypedValue(DbValueType_UInt32);
  SetTypedValue(*value, DbValueType_UInt32, &page, true);
  AddProperty(tree, PropInfo_ActivePage, nullptr, nullptr, DbValueType_UInt32, 0, value.get());
}

}  // namespace

DbResult ODBCLogonUIHandler::BuildLogonProperties(DbPropertyCollection& out) const {
  DbPropertyCollectionPtr built = NewHostRecord<DbPropertyCollection>();
  AddProperty(*built, PropInfo_DialogCaption, nullptr, nullptr, DbValueType_String, 0, nullptr);
  SetPropertyString(*built->items[0], LoadResourceString(Text::DatabaseTypeName, locale()));
  const std::u16string useDsnProperties(logon_property::UseDsnProperties);
  AddProperty(*built, useDsnProperties.c_str(), nullptr, nullptr, DbValueType_Boolean, 0, nullptr);
  SetPropertyBoolean(*built->items[1], false);
  BuildDataSourceTab(*this, AppendTab(*built, DataSourceTabName, Text::DataSourceSelectionTitle,
                                      Text::DataSourceSelectionHint, locale()));
  BuildConnectionTab(*this, AppendTab(*built, ConnectionTabName, Text::ConnectionInformationTitle,
                                      Text::ConnectionInformationHint, locale()));
  HandOverTree(std::move(built), out);
  return DbErr_NoError;
}

DbResult ODBCLogonUIHandler::CarryOverLogonValues(const DbPropertyCollection* saved,
                                                  DbPropertyCollection& out) const {
  if (!saved) return DbErr_InvalidArgument;
  const DbPropertyCollectionPtr flat = FlattenTabProperties(*saved);
  DbPropertyCollectionPtr tree = NewHostRecord<DbPropertyCollection>();
  BuildLogonProperties(*tree);
  ApplySourceWay(*tree, *flat, ChooseSourceWay(*flat));
  if (!FillConnectionTab(*this, *tree)) {
    HandOverTree(std::move(tree), out);
    return DbErr_Unexpected;
  }
  for (const DbProperty* entry : PropertyItems(*flat)) {
    if (entry && !IsSourceOption(entry->name)) CopySavedPropertyValue(*entry, *tree);
  }
  DbProperty* keptSetting = FindPropertyByName(*tree, logon_property::UseDsnProperties);
  const DbProperty* savedSetting = FindPropertyByName(*saved, logon_property::UseDsnProperties);
  if (keptSetting && savedSetting) {
    SetPropertyBoolean(*keptSetting, ReadSwitchValue(savedSetting->value).value_or(false));
  }
  AppendActivePage(*tree);
  HandOverTree(std::move(tree), out);
  return DbErr_NoError;
}

}  // namespace ovdb
