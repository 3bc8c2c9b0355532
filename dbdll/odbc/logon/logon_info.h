// One fixed description of an ODBC logon between the host's free-form property collections and a
// connection: how the data source is named (a DSN, a file DSN or a connection string), the user,
// the password, the database and whatever else was given. The logon, the comparison of two logons
// and the ODBC dialog all read collections into it and write it back in the form the host stores.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ovdb/records.h"

namespace ovdb {

class ODBCLogonProp {
 public:
  ODBCLogonProp() = default;
  ODBCLogonProp(std::u16string propertyName, std::u16string propertyLabel, std::u16string propertyValue)
      : name(std::move(propertyName)), label(std::move(propertyLabel)), value(std::move(propertyValue)) {}
  ODBCLogonProp(const ODBCLogonProp&) = default;
  ODBCLogonProp& operator=(const ODBCLogonProp&) = default;
  ODBCLogonProp(ODBCLogonProp&&) = default;
  ODBCLogonProp& operator=(ODBCLogonProp&&) = default;
  virtual ~ODBCLogonProp() = default;

  void Set(std::u16string_view newName, std::u16string_view newLabel, std::u16string_view newValue);
  // The name, the label and the text of the property's value.
  void Set(const DbProperty& property);
  // A member whose value is empty counts as absent.
  bool empty() const { return value.empty(); }

  std::u16string name;
  std::u16string label;
  std::u16string value;
};

class ODBCLogonInfo {
 public:
  ODBCLogonInfo() = default;
  ODBCLogonInfo(const ODBCLogonInfo&) = default;
  ODBCLogonInfo& operator=(const ODBCLogonInfo&) = default;
  virtual ~ODBCLogonInfo() = default;

  // At most one of the three data-source members is expected to have a value; when several have,
  // the first decides.
  ODBCLogonProp dsn;
  ODBCLogonProp fileDsn;
  ODBCLogonProp connectionString;
  ODBCLogonProp userId;
  ODBCLogonProp password;
  ODBCLogonProp database;
  std::vector<ODBCLogonProp> extraProperties;
};

// Fills the description from the properties, which it changes: every property that one of the
// alias groups takes leaves the collection. Callers hand a copy.
void BuildLogonInfoFromProperties(DbPropertyCollection& properties, ODBCLogonInfo& info);

// From a plain collection, a saved or a host-supplied logon; the collection stays as it is. A null
// collection gives an empty description.
void LogonInfoFromPropertySet(const DbPropertyCollection* properties, ODBCLogonInfo& info);

// From the properties of the ODBC dialog, whose option buttons say which way of naming the data
// source counts; the others' properties are left out. Without all three option buttons the
// description stays as it was.
void LogonInfoFromDialogProperties(const DbPropertyCollection* properties, ODBCLogonInfo& info);

// Appends the description as the host's properties: the data source, the user and the password,
// the database when there is a data source, then the further properties. The captions of the
// database behind the data source label what has no label of its own.
void WriteLogonProperties(const ODBCLogonInfo& info, DbPropertyCollection* properties,
                          std::u16string_view locale);
// The same, with the user, the password and the database named by the keywords of the database
// behind the DSN or file DSN.
void WriteLogonPropertiesWithDbmsKeywords(const ODBCLogonInfo& info, DbPropertyCollection* properties,
                                          std::u16string_view locale);

// Whether both describe the same logon. Names are compared without regard to case, passwords
// exactly, also inside a connection string. A connection-string logon also compares its "Server".
// User and password count only with compareCredentials. With "useIntegratedSecurity" set, a
// trusted and an untrusted logon differ.
bool LogonInfoMatches(const ODBCLogonInfo& a, const ODBCLogonInfo& b, bool compareCredentials);

}  // namespace ovdb
