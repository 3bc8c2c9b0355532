#include "tests/logon_info/logon_fixture.h"

#include <memory>

#include "dbdll/odbc/resources/string_table.h"
#include "dbdll/src/typed_value.h"
#include "platform/library.h"
#include "src/host_memory.h"
#include "src/settings.h"
#include "src/string_table.h"

namespace logon_info_test {
namespace {

using namespace ovdb;

DbPropertyPtr Build(const Prop& prop) {
  DbPropertyPtr property = NewHostRecord<DbProperty>();
  property->name = DuplicateString(prop.name);
  if (!prop.label.empty()) property->label = DuplicateString(prop.label);
  switch (prop.kind) {
    case Prop::Kind::Text: {
      property->valueType = DbValueType_String;
      std::u16string text = prop.value;
      SetPropertyValue(*property, text.data(), true);
      break;
    }
    case Prop::Kind::EmptyText:
      property->valueType = DbValueType_String;
      break;
    case Prop::Kind::Boolean: {
      property->valueType = DbValueType_Boolean;
      DbBool flag = prop.flag ? 1 : 0;
      SetPropertyValue(*property, &flag, true);
      break;
    }
    case Prop::Kind::Node:
      for (const Prop& child : prop.children) AddChildProperty(*property, *Build(child));
      break;
  }
  return property;
}

std::u16string MemberSummary(std::u16string_view member, const ODBCLogonProp& prop) {
  return std::u16string(member) + u":" + prop.name + u"=" + prop.value;
}

}  // namespace

Prop Prop::Empty(std::u16string_view name, std::u16string_view label) {
  Prop prop(name, {}, label);
  prop.kind = Kind::EmptyText;
  return prop;
}

Prop Prop::Bool(std::u16string_view name, bool value) {
  Prop prop(name, {});
  prop.kind = Kind::Boolean;
  prop.flag = value;
  return prop;
}

Prop Prop::Node(std::u16string_view name, std::initializer_list<Prop> children) {
  Prop prop(name, {});
  prop.kind = Kind::Node;
  prop.children = children;
  return prop;
}

DbPropertyCollectionPtr ListOf(std::initializer_list<Prop> properties) {
  DbPropertyCollectionPtr list = NewHostRecord<DbPropertyCollection>();
  for (const Prop& prop : properties) AppendPropertyCopy(*list, Build(prop).get());
  return list;
}

std::u16string Summary(const DbPropertyCollection& list) {
  std::u16string summary;
  for (uint32_t i = 0; i < list.count; ++i) {
    const DbProperty* item = list.items[i];
    if (!summary.empty()) summary += u"; ";
    summary += item->name ? item->name : u"";
    if (item->children) {
      summary += u"{" + Summary(*item->children) + u"}";
    } else {
      summary += u"=" + GetPropertyText(*item);
    }
  }
  return summary;
}

std::u16string Summary(const ODBCLogonInfo& info) {
  std::u16string summary;
  const auto add = [&](const std::u16string& part) {
    if (!summary.empty()) summary += u"; ";
    summary += part;
  };
  const std::pair<std::u16string_view, const ODBCLogonProp&> members[] = {
      {u"dsn", info.dsn},     {u"fileDsn", info.fileDsn},   {u"connectionString", info.connectionString},
      {u"user", info.userId}, {u"password", info.password}, {u"database", info.database}};
  for (const auto& [member, prop] : members) {
    if (!prop.name.empty() || !prop.empty()) add(MemberSummary(member, prop));
  }
  for (const ODBCLogonProp& extra : info.extraProperties) add(MemberSummary(u"extra", extra));
  return summary;
}

void LogonTest::RegisterDsn(std::u16string_view name, std::u16string_view driverFile) {
  registry_.Set(platform::RegistryRoot::CurrentUser, u"Software\\ODBC\\ODBC.INI\\" + std::u16string(name),
                u"Driver", std::u16string(driverFile));
}

void LogonTest::RegisterDriver(std::u16string_view name, std::u16string_view driverFile) {
  registry_.Set(platform::RegistryRoot::LocalMachine,
                u"Software\\ODBC\\ODBCINST.INI\\" + std::u16string(name), u"Driver",
                std::u16string(driverFile));
}

void LogonTest::SetIntegratedSecurity(std::u16string_view value) {
  registry_.Set(platform::RegistryRoot::CurrentUser, kDatabaseSettingsKey, setting::UseIntegratedSecurity,
                std::u16string(value));
}

}  // namespace logon_info_test
