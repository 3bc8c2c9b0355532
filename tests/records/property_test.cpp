/*
 * Tests property lists and trees: lookup by name, label and alias, typed values, deep copies,
 * changes to a list and the flattening of dialog tabs. ListOf, Node and Tab build the input from
 * raw pointers given up with release(); ListOf and Node copy each property and free the one they
 * were given, so a test sees the copies only. Expected positions are read with NameAt, which does
 * not depend on the lookup under test.
 */
#include <gtest/gtest.h>

#include <array>

#include "tests/records/record_builders.h"
#include "tests/support/allocation_failure.h"

namespace records_test {
namespace {

using ovdb::DbPropertyCollectionPtr;
using ovdb::DbPropertyPtr;
using ovdb::NewHostRecord;

// Takes ownership of the pointers. They are raw because the elements of an initializer_list are
// const, and a unique pointer could not be moved out of it.
DbPropertyCollectionPtr ListOf(std::initializer_list<DbProperty*> properties) {
  DbPropertyCollectionPtr list = NewHostRecord<DbPropertyCollection>();
  for (DbProperty* property : properties) {
    ovdb::AppendPropertyCopy(*list, property);
    ovdb::HostRecordDeleter<DbProperty>()(property);
  }
  return list;
}

// A node whose children are the properties.
DbPropertyPtr Node(std::u16string_view name, std::initializer_list<DbProperty*> children) {
  DbPropertyPtr node = EmptyTextProperty(name);
  for (DbProperty* child : children) {
    // The child is added as a copy, so the one passed in has to be freed here.
    ovdb::AddChildProperty(*node, *child);
    ovdb::HostRecordDeleter<DbProperty>()(child);
  }
  return node;
}

std::u16string NameAt(const DbPropertyCollection& list, uint32_t index) {
  return std::u16string(View(list.items[index]->name));
}

TEST(PropertyLookup, NamesComeBeforeLabelsWithoutRegardToCase) {
  // The label of item 0 equals the name of item 1, which makes the order of the two searches
  // visible.
  const auto list = ListOf(
      {TextProperty(u"Server", u"s", u"Data Source").release(), TextProperty(u"Data Source", u"d").release(),
       TextProperty(u"User ID", u"u", u"Login").release(), EmptyTextProperty(u"").release()});
  struct Case {
    std::u16string_view name;
    std::optional<uint32_t> index;
  };
  // "Data Source" finds item 1 by name although item 0 carries it as a label. An empty name finds
  // nothing, even with a nameless property at index 3.
  const Case cases[] = {
      {u"Data Source", 1},         {u"user id", 2},     {u"LOGIN", 2}, {u"Server", 0},
      {u"Password", std::nullopt}, {u"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ovdb::FindPropertyIndex(*list, c.name), c.index) << TQLib201::ToUtf8(c.name);
  }
  // The alias is tried once the first name has failed, and an empty alias matches nothing.
  EXPECT_EQ(ovdb::FindPropertyIndexWithAlias(*list, u"Host", u"user id"), 2u);
  EXPECT_EQ(ovdb::FindPropertyIndexWithAlias(*list, u"Host", u""), std::nullopt);
  EXPECT_EQ(ovdb::FindPropertyWithAlias(*list, u"Host", u"HOST"), nullptr);
}

TEST(PropertyLookup, DeepSearchPrefersTheTopLevelThenTheFirstSubtree) {
  // One Port lies two levels down in the first tab and another one level down in the second. A
  // search by depth would find "shallow" first; this one finishes the first subtree and finds
  // "deep".
  const auto list =
      ListOf({Node(u"Tab1", {Node(u"Group", {TextProperty(u"Port", u"deep").release()}).release()}).release(),
              Node(u"Tab2", {TextProperty(u"Port", u"shallow").release()}).release(),
              TextProperty(u"Host", u"top", u"Port label").release()});
  const auto textOf = [](const DbProperty* property) {
    return property ? ovdb::GetPropertyText(*property) : u"<none>";
  };
  EXPECT_EQ(textOf(ovdb::FindProperty(*list, u"port label", false)), u"top");
  EXPECT_EQ(textOf(ovdb::FindProperty(*list, u"port", false)), u"deep");
  // The last argument limits the search to the top level, where no property is named or labelled
  // Port.
  EXPECT_EQ(textOf(ovdb::FindProperty(*list, u"port", true)), u"<none>");
  EXPECT_EQ(ovdb::FindPropertyValue(*list, u"Missing", false), nullptr);

  // Removes one property per call, the same one that a deep search finds, so the next search
  // reaches the other Port.
  EXPECT_TRUE(ovdb::RemovePropertyDeep(*list, u"PORT"));
  EXPECT_EQ(textOf(ovdb::FindProperty(*list, u"port", false)), u"shallow");
  EXPECT_TRUE(ovdb::RemovePropertyDeep(*list, u"Port label"));
  // "Port label" matched Host at the top level, which leaves the two tabs.
  EXPECT_EQ(list->count, 2u);
  EXPECT_FALSE(ovdb::RemovePropertyDeep(*list, u"Missing"));
}

TEST(PropertyLookup, ValueAsAnotherTypeNeedsAScalarThatConverts) {
  const auto list = ListOf({TextProperty(u"Port", u"5432").release(), TextProperty(u"Host", u"db1").release(),
                            EmptyTextProperty(u"Timeout").release()});
  int32_t number = 0;
  // PortNumber is absent, so the alias finds Port and its text "5432" is converted. The calls
  // below fail on text that is no number, on a missing value and on a missing property.
  EXPECT_TRUE(
      ovdb::GetPropertyValueAs(*list, u"PortNumber", u"port", DbValueType_Int32, &number, sizeof(number)));
  EXPECT_EQ(number, 5432);
  EXPECT_FALSE(ovdb::GetPropertyValueAs(*list, u"Host", u"", DbValueType_Int32, &number, sizeof(number)));
  EXPECT_FALSE(ovdb::GetPropertyValueAs(*list, u"Timeout", u"", DbValueType_Int32, &number, sizeof(number)));
  EXPECT_FALSE(ovdb::GetPropertyValueAs(*list, u"Missing", u"", DbValueType_Int32, &number, sizeof(number)));
}

TEST(PropertyValues, SettersKeepToThePropertyType) {
  DbPropertyPtr text = EmptyTextProperty(u"Database");
  EXPECT_TRUE(ovdb::IsPropertyValueEmpty(*text));
  EXPECT_EQ(ovdb::SetPropertyString(*text, u"sales"), DbErr_NoError);
  EXPECT_EQ(ovdb::GetPropertyText(*text), u"sales");
  EXPECT_EQ(ovdb::SetPropertyBoolean(*text, true), DbErr_Unexpected);
  EXPECT_EQ(ovdb::GetPropertyText(*text), u"sales") << "a refused value leaves the old one";

  DbPropertyPtr flag = MakeProperty(u"Trusted_Connection", DbValueType_Boolean, nullptr);
  EXPECT_EQ(ovdb::SetPropertyString(*flag, u"yes"), DbErr_Unexpected);
  EXPECT_TRUE(ovdb::GetPropertyBoolean(*flag, true)) << "no value gives the default";
  // A stored false must win over the default true, which separates it from having no value.
  EXPECT_EQ(ovdb::SetPropertyBoolean(*flag, false), DbErr_NoError);
  EXPECT_FALSE(ovdb::GetPropertyBoolean(*flag, true));

  // A property of the host's may come without a value record at all.
  ovdb::TypedValueDeleter()(std::exchange(flag->value, nullptr));
  // Without a value record the getters act as they do for an empty value: the default for a
  // boolean, an empty text otherwise.
  EXPECT_TRUE(ovdb::IsPropertyValueEmpty(*flag));
  EXPECT_TRUE(ovdb::GetPropertyBoolean(*flag, true));
  EXPECT_EQ(ovdb::GetPropertyText(*flag), u"");
  // No record is left to write into, so the setter has to create one.
  EXPECT_EQ(ovdb::SetPropertyBoolean(*flag, true), DbErr_NoError);
  EXPECT_TRUE(ovdb::GetPropertyBoolean(*flag, false));
}

TEST(PropertyCopy, DeepCopyIsIndependentOfItsSource) {
  DbPropertyPtr source = Node(u"Tab", {Node(u"Group", {TextProperty(u"Port", u"5432").release()}).release()});
  source->flags = PropFlag_ReadOnly;
  ovdb::SetPropertyString(*source, u"tab text");
  {
    // The copy is destroyed at the end of this block. The source is read again afterwards, which
    // would fail if the two shared any part of the tree.
    DbPropertyPtr copy = ovdb::NewPropertyCopy(*source);
    EXPECT_EQ(copy->flags, static_cast<uint32_t>(PropFlag_ReadOnly));
    EXPECT_EQ(ovdb::GetPropertyText(*copy), u"tab text");
    const DbProperty* port = ovdb::FindProperty(*copy->children, u"Port", false);
    ASSERT_NE(port, nullptr);
    // The addresses must differ at the deepest level too, not only at the root.
    EXPECT_NE(port, ovdb::FindProperty(*source->children, u"Port", false));
    EXPECT_EQ(ovdb::GetPropertyText(*port), u"5432");
  }
  const DbProperty* port = ovdb::FindProperty(*source->children, u"Port", false);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(ovdb::GetPropertyText(*port), u"5432");
}

TEST(PropertyList, AppendDetachAndRemove) {
  auto list = NewHostRecord<DbPropertyCollection>();
  EXPECT_FALSE(ovdb::AppendPropertyCopy(*list, nullptr));
  for (const char16_t* name : {u"DSN", u"UID", u"PWD"}) Append(*list, TextProperty(name, u"x"));
  ASSERT_EQ(list->count, 3u);

  // Detaching hands the property to the caller and closes the gap: DSN, UID, PWD becomes UID, PWD.
  DbPropertyPtr detached = ovdb::DetachProperty(*list, u"dsn", u"");
  ASSERT_NE(detached, nullptr);
  EXPECT_EQ(View(detached->name), u"DSN");
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(NameAt(*list, 0), u"UID");
  EXPECT_EQ(NameAt(*list, 1), u"PWD");
  // Reads one place past the count, which relies on the array keeping its size when an item is
  // detached.
  EXPECT_EQ(list->items[2], nullptr) << "the freed slot holds nothing";

  Append(*list, detached);
  EXPECT_EQ(NameAt(*list, 2), u"DSN");
  // No property is named Password, so the alias removes PWD. The next call has no alias to fall
  // back on and removes nothing.
  EXPECT_TRUE(ovdb::RemoveProperty(*list, u"Password", u"pwd"));
  EXPECT_FALSE(ovdb::RemoveProperty(*list, u"Password", u""));
  ovdb::AddProperty(*list, u"Database", u"Database name", nullptr, DbValueType_String, PropFlag_Password,
                    nullptr);
  ASSERT_EQ(list->count, 3u);
  EXPECT_EQ(list->items[2]->flags, static_cast<uint32_t>(PropFlag_Password));
  EXPECT_TRUE(ovdb::IsPropertyValueEmpty(*list->items[2]));

  const std::array<std::u16string_view, 2> names = {u"uid", u"Missing"};
  // A name that the list does not hold is passed over; UID goes, and DSN and Database stay.
  ovdb::RemoveNamedProperties(*list, names);
  ASSERT_EQ(list->count, 2u);
  EXPECT_EQ(NameAt(*list, 0), u"DSN");

  // The list is source and target at once. Only the two items present at the start are copied,
  // giving DSN, Database, DSN, Database.
  ovdb::AppendPropertyCopies(*list, *list);
  ASSERT_EQ(list->count, 4u);
  EXPECT_EQ(NameAt(*list, 3), u"Database");
  EXPECT_NE(list->items[3], list->items[1]);

  DbPropertyCollection copy;
  ovdb::CopyPropertyList(copy, list.get());
  ASSERT_EQ(copy.count, 4u);
  EXPECT_EQ(TextOf(copy, u"DSN"), u"x");
  // A record on the stack has no deleter, so its list is cleared by hand, which also resets the
  // count and the array pointer.
  ovdb::ClearPropertyList(copy);
  EXPECT_EQ(copy.count, 0u);
  EXPECT_EQ(copy.items, nullptr);
}

// A dialog tree as the logon dialog describes it: tabs whose PropInfo_TabProperties hold the
// properties shown on them.
DbPropertyPtr Tab(std::u16string_view name, std::initializer_list<DbProperty*> shown) {
  // Two children make a node a tab here: a boolean marker set to true, and a node that holds the
  // properties shown.
  DbPropertyPtr marker = MakeProperty(ovdb::PropInfo_Tab, DbValueType_Boolean, nullptr);
  ovdb::SetPropertyBoolean(*marker, true);
  return Node(name, {marker.release(), Node(ovdb::PropInfo_TabProperties, shown).release()});
}

TEST(TabProperties, FlattenedWithTheLastAppearanceWinning) {
  const auto dialog = ListOf(
      {Tab(u"Data Source", {TextProperty(u"DSN", u"first").release(), TextProperty(u"UID", u"ann").release()})
           .release(),
       TextProperty(u"Loose", u"not on a tab").release(),
       Tab(u"Connection", {TextProperty(u"dsn", u"second").release(), TextProperty(u"PWD", u"pw").release()})
           .release()});
  auto flat = NewHostRecord<DbPropertyCollection>();
  ovdb::CollectTabProperties(*dialog, *flat, ovdb::PropInfo_TabProperties);
  // The tabs show four properties, but DSN and dsn count as one, and Loose is on no tab.
  ASSERT_EQ(flat->count, 3u);
  // The merged entry keeps the place and spelling of its first appearance and takes the value of
  // its last.
  EXPECT_EQ(NameAt(*flat, 0), u"DSN");
  EXPECT_EQ(TextOf(*flat, u"DSN"), u"second");
  EXPECT_EQ(TextOf(*flat, u"UID"), u"ann");
  EXPECT_EQ(TextOf(*flat, u"PWD"), u"pw");
}

TEST(TabProperties, AliasesAreTriedFromTheLastPropertyWithExactNames) {
  const std::array<std::u16string_view, 3> account = {u"User ID", u"UserId", u"UID"};
  // Going back from the end of the tab, "user id" fails on its case and UserId is the first exact
  // match. The top-level User ID is not considered, since the list has a tab.
  const auto tabbed = ListOf({Tab(u"Connection", {TextProperty(u"UID", u"first").release(),
                                                  TextProperty(u"UserId", u"second").release(),
                                                  TextProperty(u"user id", u"wrong case").release()})
                                  .release(),
                              TextProperty(u"User ID", u"top level").release()});
  DbPropertyPtr found = ovdb::FindPropertyByAliases(*tabbed, account);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ovdb::GetPropertyText(*found), u"second");

  // Without tabs the list itself is searched. User ID comes last and matches exactly, but it has
  // no value, so the search goes on to UID.
  const auto flat =
      ListOf({TextProperty(u"UID", u"only").release(), EmptyTextProperty(u"User ID").release()});
  found = ovdb::FindPropertyByAliases(*flat, account);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(ovdb::GetPropertyText(*found), u"only");
  EXPECT_EQ(ovdb::FindPropertyByAliases(*flat, {}), nullptr);
}

}  // namespace
}  // namespace records_test
