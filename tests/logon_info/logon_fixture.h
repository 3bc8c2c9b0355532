// What the logon-description tests share: property collections written as lists, a summary of a
// description to compare whole, and a private registry with the English texts in place.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/src/host_records.h"
#include "dbdll/src/properties.h"
#include "platform/testing/registry_fixture.h"
#include "tests/support/english_texts.h"

namespace logon_info_test {

// One property of a list: a text, an empty text, a boolean, or a node with children.
struct Prop {
  enum class Kind { Text, EmptyText, Boolean, Node };
  Prop(std::u16string_view propertyName, std::u16string_view text, std::u16string_view propertyLabel = {})
      : kind(Kind::Text), name(propertyName), value(text), label(propertyLabel) {}
  static Prop Empty(std::u16string_view name, std::u16string_view label = {});
  static Prop Bool(std::u16string_view name, bool value);
  static Prop Node(std::u16string_view name, std::initializer_list<Prop> children);

  Kind kind;
  std::u16string name;
  std::u16string value;
  std::u16string label;
  bool flag = false;
  std::vector<Prop> children;
};

ovdb::DbPropertyCollectionPtr ListOf(std::initializer_list<Prop> properties);

// "name=value" of each top-level item in order, joined by "; "; a node shows its children in
// braces.
std::u16string Summary(const DbPropertyCollection& list);

// The members that have a name or a value, as "member:name=value", then the further properties, joined by
// "; ". Labels are left out.
std::u16string Summary(const ovdb::ODBCLogonInfo& info);

// The English texts and a registry of the test's own, with data sources and drivers as a test sets
// them.
class LogonTest : public ::testing::Test {
 protected:
  // A registered DSN whose driver is the file.
  void RegisterDsn(std::u16string_view name, std::u16string_view driverFile);
  // A driver registered under the name.
  void RegisterDriver(std::u16string_view name, std::u16string_view driverFile);
  void SetIntegratedSecurity(std::u16string_view value);

  const ovdb::testing::ScopedEnglishTexts texts_;
  ovdb::platform::testing::ScopedRegistry registry_;
};

}  // namespace logon_info_test
