/*
 * Builds property lists as a host would hand them in and checks which LogonKind DetermineLogonKind
 * chooses from them. Properties makes an owned list and AddTo appends one named text or switch at
 * a time. The chosen kind is returned and also stored in the identifier, so each table row takes a
 * new one, while the last test relies on the stored kind surviving a second call.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"

namespace ovdb {
namespace {

// The alternative held by the variant decides the type of the property that AddTo makes: text
// gives a string property, bool a boolean one.
struct Property {
  std::u16string_view name;
  std::variant<std::u16string_view, bool> value;
};

void AddTo(DbPropertyCollection& list, const Property& property) {
  const bool isText = std::holds_alternative<std::u16string_view>(property.value);
  // AddProperty is given a bare pointer, and a string_view does not promise a terminating zero, so
  // the name is copied first.
  const std::u16string name(property.name);
  AddProperty(list, name.c_str(), nullptr, nullptr, isText ? DbValueType_String : DbValueType_Boolean, 0,
              nullptr);
  // The property just added is the last in the list; it was added without a value, which is set
  // here.
  DbProperty& added = *list.items[list.count - 1];
  if (isText) {
    // ASSERT_EQ needs a function that returns void, and it leaves only AddTo: after a failure
    // Properties goes on with the next entry.
    ASSERT_EQ(SetPropertyString(added, std::get<std::u16string_view>(property.value)), DbErr_NoError);
  } else {
    ASSERT_EQ(SetPropertyBoolean(added, std::get<bool>(property.value)), DbErr_NoError);
  }
}

HostRecordPtr<DbPropertyCollection> Properties(std::initializer_list<Property> properties) {
  auto list = NewHostRecord<DbPropertyCollection>();
  for (const Property& property : properties) AddTo(*list, property);
  return list;
}

// An initializer_list does not own its elements. They live as long as the array of cases that is
// initialised in place; a case copied to somewhere that lives longer would refer to elements that
// are gone.
struct LogonKindCase {
  const char* what;
  std::initializer_list<Property> properties;
  LogonKind expected;
};

TEST(LogonKind, ChosenFromTheLogonProperties) {
  // Without a connection string the saved server type decides, compared with its case. A
  // connection string outweighs it unless it is switched off or names neither driver nor data
  // source. Switched on but absent, it gives None even though DB2 is saved beside it.
  const LogonKindCase cases[] = {
      {"nothing known", {}, LogonKind_Odbc},
      {"saved SQL Server", {{u"PreQEServerType", u"Microsoft SQL Server"}}, LogonKind_SqlServer},
      {"saved server types compare case", {{u"PreQEServerType", u"microsoft sql server"}}, LogonKind_Odbc},
      {"saved jt4sql", {{u"PreQEServerType", u"jt4sql.dll"}}, LogonKind_SqlServer},
      {"saved Sybase", {{u"PreQEServerType", u"Sybase Server"}}, LogonKind_Sybase},
      {"saved DB2", {{u"PreQEServerType", u"DB2 Server"}}, LogonKind_DB2},
      {"saved Informix", {{u"PreQEServerType", u"Informix Online Server"}}, LogonKind_Informix},
      {"saved other", {{u"PreQEServerType", u"Oracle Server"}}, LogonKind_Odbc},
      {"driver in braces is another driver",
       {{u"Connection String", u"DRIVER={SQL Server};SERVER=x"}},
       LogonKind_NativeDriver},
      {"driver name", {{u"Connection String", u"SERVER=x;driver=sql server"}}, LogonKind_SqlServer},
      {"OV DB2", {{u"Connection String", u"DRIVER=OV DB2;DATABASE=d"}}, LogonKind_DB2},
      {"no driver", {{u"Connection String", u"DSN=x"}}, LogonKind_NativeDriver},
      {"empty string", {{u"Connection String", u""}}, LogonKind_None},
      // A typed string that names nothing to connect to gets the legacy server type's driver.
      {"a string without a driver beside a legacy server type",
       {{u"Connection String", u"PORT=1;Encrypt=yes"}, {u"PreQEServerType", u"Microsoft SQL Server"}},
       LogonKind_SqlServer},
      {"a string naming its data source beside a legacy server type",
       {{u"Connection String", u"DSN=x;Encrypt=yes"}, {u"PreQEServerType", u"Microsoft SQL Server"}},
       LogonKind_NativeDriver},
      {"string switched off",
       {{u"Use Connection String", false},
        {u"Connection String", u"DRIVER=SQL Server"},
        {u"PreQEServerType", u"DB2 Server"}},
       LogonKind_DB2},
      {"string switched on without one",
       {{u"Use Connection String", true}, {u"PreQEServerType", u"DB2 Server"}},
       LogonKind_None},
      {"names without regard to case",
       {{u"use connection string", true}, {u"CONNECTION STRING", u"DRIVER=OV Informix9"}},
       LogonKind_Informix},
  };
  for (const LogonKindCase& c : cases) {
    const auto properties = Properties(c.properties);
    // A kind left by the row before could show through where a row leaves the stored kind alone,
    // as an empty connection string does.
    ServerIdentifier identifier;
    EXPECT_EQ(identifier.DetermineLogonKind(*properties), c.expected) << c.what;
    EXPECT_EQ(identifier.GetLogonKind(), c.expected) << c.what;
  }
}

TEST(LogonKind, PropertiesAreFoundAtAnyDepth) {
  auto tab = NewHostRecord<DbProperty>();
  // The connection string is put one level down, as a child of tab, and the list handed to the
  // identifier holds only tab's copy at its top level.
  const auto inner = Properties({{u"Connection String", u"DRIVER=OV Sybase System 10"}});
  AddChildProperty(*tab, *inner->items[0]);
  auto list = NewHostRecord<DbPropertyCollection>();
  ASSERT_TRUE(AppendPropertyCopy(*list, tab.get()));

  ServerIdentifier identifier;
  EXPECT_EQ(identifier.DetermineLogonKind(*list), LogonKind_Sybase);
}

TEST(LogonKind, AnEmptyConnectionStringKeepsTheEarlierKind) {
  ServerIdentifier identifier;
  // The list is gone at the end of this statement, so only the kind stored in the identifier can
  // supply Sybase to the next call.
  identifier.DetermineLogonKind(*Properties({{u"PreQEServerType", u"Sybase Server"}}));
  EXPECT_EQ(identifier.DetermineLogonKind(*Properties({{u"Connection String", u""}})), LogonKind_Sybase);
}

}  // namespace
}  // namespace ovdb
