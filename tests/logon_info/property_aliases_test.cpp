// Folding the several names of one logon fact into one value.
#include <gtest/gtest.h>

#include <algorithm>

#include "dbdll/odbc/connection/server_identifier.h"
#include "dbdll/odbc/logon/property_aliases.h"
#include "tests/logon_info/logon_fixture.h"
#include "tqlib/tqlib.h"

namespace logon_info_test {
namespace {

using namespace ovdb;

// Tests how properties with different names for one fact are reduced to a single value. A
// PolyNameProperty takes the properties bearing its names out of the top level of a collection and
// keeps the last acceptable one. A PolyNamePropertyList runs its groups in order over one shared
// collection, so what an earlier group takes is missing for a later one. The LogonAliases tests
// then check the logon's own groups against the keywords of the dialects, through the reading of a
// description, and in lookups and removals that descend into nested nodes.
struct ResolveCase {
  const char* what;
  // Whether an empty value may be chosen. A refused empty property is removed from the collection
  // all the same.
  bool acceptEmpty;
  std::initializer_list<Prop> properties;
  std::u16string chosen;  // "name=value", empty when none
  // Summary of what remains in the collection, with the contents of a node in braces.
  std::u16string left;
};

TEST(PolyNameProperty, TheLastQualifyingPropertyWinsAndTheWholeGroupLeaves) {
  // With UserId=a followed by an empty User ID, accepting empties chooses "User ID=" as the last
  // one, and refusing them falls back to UserId=a. In both cases the two properties leave the
  // collection.
  const ResolveCase cases[] = {
      {"later name wins",
       true,
       {Prop(u"UserId", u"a"), Prop(u"DSN", u"x"), Prop(u"User ID", u"b")},
       u"User ID=b",
       u"DSN=x"},
      {"names differing in case", true, {Prop(u"user id", u"a"), Prop(u"USERID", u"b")}, u"USERID=b", u""},
      {"empty accepted", true, {Prop(u"UserId", u"a"), Prop::Empty(u"User ID")}, u"User ID=", u""},
      {"empty refused", false, {Prop(u"UserId", u"a"), Prop::Empty(u"User ID")}, u"UserId=a", u""},
      {"nothing qualifies", false, {Prop::Empty(u"UserId"), Prop(u"DSN", u"x")}, u"", u"DSN=x"},
      {"group absent", true, {Prop(u"DSN", u"x")}, u"", u"DSN=x"},
      // A label is no name: the property stays, and so does the one that merely bears the label.
      {"labels do not count",
       true,
       {Prop(u"Login", u"a", u"User ID"), Prop(u"UserId", u"b")},
       u"UserId=b",
       u"Login=a"},
      {"only the top level", true, {Prop::Node(u"Tab", {Prop(u"UserId", u"a")})}, u"", u"Tab{UserId=a}"},
  };
  for (const ResolveCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A group keeps its choice once resolved, so each row starts with a new one.
    PolyNameProperty group;
    group.AddName(u"User ID");
    group.AddName(u"UserId");
    group.SetAcceptEmpty(c.acceptEmpty);
    const DbPropertyCollectionPtr list = ListOf(c.properties);
    // Works on a plain pointer, so the collection has to live until ResolveAll has run.
    PolyNamePropertyList groups(list.get());
    // The group is passed by address and its result is read from the group itself afterwards, so
    // it too must outlive ResolveAll.
    groups.Add(&group);
    // A null group is tolerated and does not disturb the one added before it.
    groups.Add(nullptr);
    groups.ResolveAll();

    const DbProperty* chosen = group.chosen();
    // chosen() is null when nothing qualified, which the table writes as an empty text.
    EXPECT_EQ(chosen ? std::u16string(chosen->name) + u"=" + GetPropertyText(*chosen) : u"", c.chosen);
    EXPECT_EQ(Summary(*list), c.left);
  }
}

TEST(PolyNameProperty, AResolvedGroupOwnsItsCopyAndANullCollectionChangesNothing) {
  PolyNameProperty group;
  group.AddName(u"Password");
  // Resolving against null leaves the group without a choice but still usable, as the second
  // Resolve shows.
  group.Resolve(nullptr);
  EXPECT_EQ(group.chosen(), nullptr);
  {
    // The collection ends with this block, before the value is read, so a group that merely
    // pointed into it would be reading released memory.
    const DbPropertyCollectionPtr list = ListOf({Prop(u"Password", u"s3cret")});
    group.Resolve(list.get());
  }
  ASSERT_NE(group.chosen(), nullptr);
  EXPECT_EQ(GetPropertyText(*group.chosen()), u"s3cret");
}

// A property taken by one group is gone for the groups after it.
TEST(PolyNamePropertyList, GroupsResolveInTheirOrder) {
  PolyNameProperty first;
  first.AddName(u"UID");
  PolyNameProperty second;
  // Also matches UID, since names ignore case, so both groups lay claim to the same property.
  second.AddName(u"uid");
  second.AddName(u"User ID");
  const DbPropertyCollectionPtr list = ListOf({Prop(u"UID", u"a"), Prop(u"User ID", u"b")});
  PolyNamePropertyList groups(list.get());
  // The order matters: the first group takes UID=a and leaves User ID=b to the second. Added the
  // other way round, the second group would take both and the first would end with no choice.
  groups.Add(&first);
  groups.Add(&second);
  groups.ResolveAll();
  EXPECT_EQ(GetPropertyText(*first.chosen()), u"a");
  EXPECT_EQ(GetPropertyText(*second.chosen()), u"b");
  EXPECT_EQ(list->count, 0u);
}

class LogonAliases : public LogonTest {};

// Lowers the letters A to Z and leaves other characters as they are, which is enough for the ASCII
// names used here.
std::u16string Lower(std::u16string_view text) {
  std::u16string lower(text);
  for (char16_t& c : lower) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return lower;
}

bool Holds(LogonAlias group, std::u16string_view name) {
  const std::span<const std::u16string> names = LogonAliasNames(group);
  return std::any_of(names.begin(), names.end(),
                     [&](const std::u16string& known) { return TQLib201::EqualsNoCase(known, name); });
}

// Whatever database a data source turns out to be, a property under its keyword is recognised.
TEST_F(LogonAliases, EveryDialectsKeywordsBelongToTheirGroups) {
  ServerIdentifier identifier;
  // Counts through the enumerators by number, up to and including ServerType_OtherDataDirect. A
  // type numbered above that one would not be covered.
  for (uint32_t type = 0; type <= ServerType_OtherDataDirect; ++type) {
    SCOPED_TRACE(type);
    CMagicWand* dialect = identifier.CreateMagicWand(static_cast<ServerType>(type));
    ASSERT_NE(dialect, nullptr);
    // Cuts a keyword at its last equals sign, so "UID=" becomes "UID". Without such a sign rfind
    // yields npos and substr returns the whole keyword.
    const auto name = [](const std::u16string& keyword) { return keyword.substr(0, keyword.rfind(u'=')); };
    EXPECT_TRUE(Holds(LogonAlias::User, name(dialect->GetUserIdKeyword())));
    EXPECT_TRUE(Holds(LogonAlias::Password, name(dialect->GetPasswordKeyword())));
    EXPECT_TRUE(Holds(LogonAlias::Database, name(dialect->GetDatabaseKeyword())));
  }
}

struct AliasCase {
  std::u16string_view name;
  std::u16string member;  // the summary's member name
};

// Under each of its names and in any case, a value reaches its member of the description.
TEST_F(LogonAliases, EachNameInAnyCaseFillsItsMember) {
  // PreQEServerName lands in dsn because there is no server type beside it and the value "v" does
  // not end in .dsn.
  const AliasCase cases[] = {
      {u"User ID", u"user"},
      {u"UserId", u"user"},
      {u"UID", u"user"},
      {u"Password", u"password"},
      {u"PWD", u"password"},
      {u"Database", u"database"},
      {u"PreQEDatabaseName", u"database"},
      {u"DATABASE", u"database"},
      {u"DSN", u"dsn"},
      {u"FILEDSN", u"fileDsn"},
      {u"PreQEServerName", u"dsn"},
  };
  for (const AliasCase& c : cases) {
    for (const std::u16string& spelling :
         {std::u16string(c.name), TQLib201::ToUpper(c.name), Lower(c.name)}) {
      SCOPED_TRACE(std::string(spelling.begin(), spelling.end()));
      ODBCLogonInfo info;
      LogonInfoFromPropertySet(ListOf({Prop(spelling, u"v")}).get(), info);
      // The description keeps the spelling that came in, so "uid" gives "user:uid=v" and not a
      // normalised name.
      EXPECT_EQ(Summary(info), c.member + u":" + spelling + u"=v");
    }
  }
}

// The logon finds the account of a trusted connection wherever the dialog tree holds it, under any
// of its names, and removes every one of them.
TEST_F(LogonAliases, DeepLookupAndRemovalReachEveryNameAtAnyDepth) {
  const DbPropertyCollectionPtr list =
      ListOf({Prop(u"uid", u"first"),
              Prop::Node(u"Connection", {Prop::Node(u"PropInfo_TabProperties",
                                                    {Prop(u"User ID", u"second"), Prop::Empty(u"UserId")})}),
              Prop(u"Login", u"x", u"User ID"), Prop(u"pwd", u"s3cret")});
  // "second" is found although uid=first stands earlier and higher in the tree, and the empty
  // UserId next to it is passed over.
  const DbPropertyPtr user = FindLogonAliasDeep(*list, LogonAlias::User);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(GetPropertyText(*user), u"second");
  const DbPropertyPtr password = FindLogonAliasDeep(*list, LogonAlias::Password);
  ASSERT_NE(password, nullptr);
  EXPECT_EQ(GetPropertyText(*password), u"s3cret");

  RemoveLogonAliasDeep(*list, LogonAlias::User);
  RemoveLogonAliasDeep(*list, LogonAlias::Password);
  // The nodes stay, now empty, and so does Login, which bears "User ID" merely as its label.
  EXPECT_EQ(Summary(*list), u"Connection{PropInfo_TabProperties{}}; Login=x");
  EXPECT_EQ(FindLogonAliasDeep(*list, LogonAlias::User), nullptr);
}

}  // namespace
}  // namespace logon_info_test
