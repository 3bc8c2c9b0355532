// The same logon fact reaches the driver under several names: the dialog's own ("User ID"), those
// of older releases ("UserId") and the connection-string keywords of the databases ("UID"). A
// PolyNameProperty folds one such group of names into one value, so that nothing of the group is
// passed on twice.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dbdll/src/properties.h"

namespace ovdb {

// One logical property and the names it is known by, compared without regard to case.
class PolyNameProperty {
 public:
  PolyNameProperty() = default;
  PolyNameProperty(const PolyNameProperty&) = delete;
  PolyNameProperty& operator=(const PolyNameProperty&) = delete;
  virtual ~PolyNameProperty() = default;

  void AddName(std::u16string_view name);
  // A name of older releases: a property under it is chosen only when no property under a current
  // name of the group has text.
  void AddLegacyName(std::u16string_view name);
  // When false, only a property whose value has a non-empty text can be chosen.
  void SetAcceptEmpty(bool acceptEmpty) { acceptEmpty_ = acceptEmpty; }
  bool acceptEmpty() const { return acceptEmpty_; }
  bool HasName(std::u16string_view name) const;

  // Chooses the last property of the collection's top level that belongs to the group (and, unless
  // empty values are accepted, has text), preferring current names to legacy ones as AddLegacyName
  // says, keeps a copy of it, and removes every property of the group from the collection. Nothing
  // happens without a collection.
  void Resolve(DbPropertyCollection* collection);
  // The copy chosen by Resolve; null when the group did not occur.
  const DbProperty* chosen() const { return chosen_.get(); }

 private:
  std::set<std::u16string> names_;
  std::set<std::u16string> legacyNames_;
  DbPropertyPtr chosen_;
  bool acceptEmpty_ = true;
};

// Groups resolved in turn against one collection, so that a property taken by one group cannot be
// chosen by a later one.
class PolyNamePropertyList {
 public:
  explicit PolyNamePropertyList(DbPropertyCollection* collection) : collection_(collection) {}

  // The groups stay the caller's; a null one is ignored.
  void Add(PolyNameProperty* property);
  void ResolveAll();

 private:
  DbPropertyCollection* collection_;
  std::vector<PolyNameProperty*> groups_;
};

// The groups of a logon description, in the order in which they are resolved.
enum class LogonAlias : uint32_t { ServerType, DataSource, User, Password, Database };
inline constexpr LogonAlias kLogonAliases[] = {LogonAlias::ServerType, LogonAlias::DataSource,
                                               LogonAlias::User, LogonAlias::Password, LogonAlias::Database};

// Every name of the group: its own, then the keywords that the dialects of all server types use for
// it, without their "=".
std::span<const std::u16string> LogonAliasNames(LogonAlias group);
// Whether the group takes a property whose value is empty; the data source does not.
bool LogonAliasAcceptsEmpty(LogonAlias group);
// A group filled with the names and the choice of empty values above.
void FillLogonAliasGroup(PolyNameProperty& property, LogonAlias group);

// For the logon's own look-ups of an account, wherever a dialog tree holds it: a copy of the last
// property, at any depth and in depth-first order, that has one of the group's names and a value with
// text, one under a current name before any under a legacy name. Null when there is none.
DbPropertyPtr FindLogonAliasDeep(const DbPropertyCollection& list, LogonAlias group);
// Removes every property, at any depth, that has one of the group's names.
void RemoveLogonAliasDeep(DbPropertyCollection& list, LogonAlias group);

}  // namespace ovdb
