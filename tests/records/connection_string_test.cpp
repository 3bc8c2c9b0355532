/*
 * Checks the text that BuildConnectionString makes of a property list: name=value pairs in list
 * order, joined by semicolons, without the names in an exclusion list. The tests cover which pairs
 * are written, how values other than text appear, when a value is put in braces and which names
 * raise an exception.
 */
#include <gtest/gtest.h>

#include "tests/records/record_builders.h"

namespace records_test {
namespace {

using ovdb::BuildConnectionString;
using ovdb::DbPropertyCollectionPtr;
using ovdb::NewHostRecord;

// A null value makes a property that has a name but no text; it is still written, as "PWD=".
DbPropertyCollectionPtr Logon(std::initializer_list<std::pair<std::u16string_view, const char16_t*>> pairs) {
  DbPropertyCollectionPtr list = NewHostRecord<DbPropertyCollection>();
  for (const auto& [name, value] : pairs)
    Append(*list, value ? TextProperty(name, value) : EmptyTextProperty(name));
  return list;
}

TEST(ConnectionString, JoinsThePairsLeavingOutExcludedNames) {
  const auto logon = Logon({{u"DSN", u"Sales"}, {u"UID", u"x"}, {u"PWD", nullptr}});
  // Excluded names match without regard to case, and one that the list does not hold has no
  // effect.
  EXPECT_EQ(BuildConnectionString(*logon, u"pwd;trusted_connection"), u"DSN=Sales;UID=x");
  EXPECT_EQ(BuildConnectionString(*logon, u""), u"DSN=Sales;UID=x;PWD=");
  EXPECT_EQ(BuildConnectionString(*logon, u"PW;UI"), u"DSN=Sales;UID=x;PWD=") << "whole names only";
  EXPECT_EQ(BuildConnectionString(*logon, u"dsn;uid;pwd"), u"");
}

TEST(ConnectionString, WritesOtherTypesAsTextAndSkipsWhatHasNone) {
  auto logon = NewHostRecord<DbPropertyCollection>();
  const DbBool yes = 1;
  const int32_t port = 5432;
  Append(*logon, MakeProperty(u"Trusted_Connection", DbValueType_Boolean, &yes));
  Append(*logon, MakeProperty(u"Port", DbValueType_Int32, &port));
  Append(*logon, TextProperty(u"", u"nameless"));
  // A property without a value keeps its name and gives "Unset=", while the opaque handle and the
  // list below vanish together with their names.
  Append(*logon, MakeProperty(u"Unset", DbValueType_Unset, nullptr));
  const uint64_t handle = 0x1234;
  Append(*logon, MakeProperty(u"Handle", DbValueType_Opaque, &handle));

  auto list = EmptyTextProperty(u"Servers");
  auto* servers = new ValueList{};
  ovdb::InitValueList(*servers);
  // The value record is turned from an empty text into a list, which then belongs to the property
  // and is freed with it.
  list->value->kind = TypedValueKind_List;
  list->value->data = servers;
  Append(*logon, list);

  EXPECT_EQ(BuildConnectionString(*logon, u""), u"Trusted_Connection=1;Port=5432;Unset=");
}

TEST(ConnectionString, EnclosesValuesThatWouldEndTheirPair) {
  struct Case {
    const char16_t* value;
    const char16_t* written;
  };
  // Braces are added when the value contains a semicolon or starts with an opening brace, and each
  // closing brace inside is then doubled: "a;b}c" becomes "{a;b}}c}". "a}b" meets neither
  // condition and stays bare.
  const Case cases[] = {
      {u"x;Database=template1", u"{x;Database=template1}"},
      {u"a;b}c", u"{a;b}}c}"},
      {u"{secret", u"{{secret}"},
      {u"{a}b", u"{{a}}b}"},
      // A value that looks braced already is a value of its own: it arrives with its braces.
      {u"{a;b}}c}", u"{{a;b}}}}c}}}"},
      {u"{}", u"{{}}}"},
      {u"a}b", u"a}b"},
      {u"p@ss w=rd", u"p@ss w=rd"},
  };
  for (const Case& c : cases) {
    const auto logon = Logon({{u"UID", u"ann"}, {u"PWD", c.value}});
    EXPECT_EQ(BuildConnectionString(*logon, u""), std::u16string(u"UID=ann;PWD=") + c.written)
        << TQLib201::ToUtf8(c.value);
  }
}

TEST(ConnectionString, RefusesNamesThatCannotBeKeywords) {
  // A semicolon or an equals sign in a name would split it into further keywords. Unlike a value,
  // a name is refused and not enclosed.
  for (const char16_t* name : {u"PWD;DATABASE", u"Database=template1"}) {
    const auto logon = Logon({{u"DSN", u"Sales"}, {name, u"x"}});
    try {
      BuildConnectionString(*logon, u"");
      ADD_FAILURE() << TQLib201::ToUtf8(name) << " was accepted";
    } catch (const ovdb::InvalidConnectionKeyword& error) {
      EXPECT_EQ(error.keyword(), name);
    }
  }
  const auto excluded = Logon({{u"DSN", u"Sales"}, {u"A;B", u"x"}});
  // Exclusion is decided before the name is checked, so this one raises nothing.
  EXPECT_EQ(BuildConnectionString(*excluded, u"a;b"), u"DSN=Sales") << "an excluded name is never written";
}

}  // namespace
}  // namespace records_test
