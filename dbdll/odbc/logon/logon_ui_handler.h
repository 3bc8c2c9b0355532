// Logon handlers: each knows the logon dialog of one kind of database and the conversions between
// that dialog and the logon properties. It builds the dialog's property tree, rebuilds it from the
// properties of an earlier logon, turns dialog properties into plain logon properties, writes the
// connection-string pairs of its database, removes the properties its database does not use, and
// gives the captions of the server, user, password and database properties.
//
// A handler keeps only what it was made with; every operation works on the collections passed to
// it, so one object serves any number of calls on one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dbdll/src/properties.h"
#include "ovdb/codes.h"
#include "ovdb/records.h"
#include "src/string_ids.h"

namespace ovdb {

class HandlerRegistry;

// The string ids of a dialog's four captions; an absent one is an empty caption.
struct LogonCaptionIds {
  std::optional<Text> server;
  std::optional<Text> user;
  std::optional<Text> password;
  std::optional<Text> database;
};

// Serves every database without a dialog of its own ("Default Logon").
class LogonUIHandler {
 public:
  // The registry, not owned, receives the request handlers of the trees built; a caller that builds
  // no tree may pass none. The locale is the host's user-interface locale, such as "en".
  LogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  virtual ~LogonUIHandler();
  LogonUIHandler(const LogonUIHandler&) = delete;
  LogonUIHandler& operator=(const LogonUIHandler&) = delete;

  // Fills the empty collection with the dialog's tree.
  virtual DbResult BuildLogonProperties(DbPropertyCollection& out) const;
  // Builds the dialog into the empty collection with the values of an earlier logon or of the
  // dialog shown so far. DbErr_InvalidArgument, out untouched, without saved properties.
  virtual DbResult CarryOverLogonValues(const DbPropertyCollection* saved, DbPropertyCollection& out) const;
  // The connection-string pairs of this database for the properties, joined by ";", each value
  // escaped so that it stays one value. Empty without properties.
  virtual std::u16string BuildConnectionFragment(const DbPropertyCollection* properties) const;
  // Adds to out the plain logon properties that the dialog's properties describe.
  virtual void ExtractLogonProperties(const DbPropertyCollection& dialog, DbPropertyCollection& out) const;
  // Removes, in place, the properties this database does not use.
  virtual void PruneLogonProperties(DbPropertyCollection* properties) const;
  // The captions in the locale given, whatever the handler's own.
  virtual std::u16string GetServerCaption(std::u16string_view locale) const;
  virtual std::u16string GetUserCaption(std::u16string_view locale) const;
  virtual std::u16string GetPasswordCaption(std::u16string_view locale) const;
  virtual std::u16string GetDatabaseCaption(std::u16string_view locale) const;

  HandlerRegistry* registry() const noexcept { return registry_; }
  const std::u16string& locale() const noexcept { return locale_; }

 protected:
  // The ids behind the four caption operations.
  virtual const LogonCaptionIds& CaptionIds() const;

 private:
  HandlerRegistry* registry_;
  std::u16string locale_;
};

// The generic two-tab dialog: a data source, a file DSN or a typed connection string, then the
// connection tab of the database behind it.
class ODBCLogonUIHandler : public LogonUIHandler {
 public:
  using LogonUIHandler::LogonUIHandler;

  // The data-source tab, with the registered data sources and file DSNs to choose from, and the
  // connection tab that its handler fills once a source is chosen. Throws the CErrorList of a
  // driver manager that cannot list its data sources.
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
  // The dialog with the saved source, the chosen database's tab and the saved values, opening on
  // the connection tab when the source is still known. DbErr_Unexpected, the tab left without its
  // fields and without the page to open, when its handler is not registered.
  DbResult CarryOverLogonValues(const DbPropertyCollection* saved, DbPropertyCollection& out) const override;
  void ExtractLogonProperties(const DbPropertyCollection& dialog, DbPropertyCollection& out) const override;
};

// Oracle's connection tab: a service, a user, a password and operating-system authentication.
class OracleLogonUIHandler : public LogonUIHandler {
 public:
  using LogonUIHandler::LogonUIHandler;

  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
  DbResult CarryOverLogonValues(const DbPropertyCollection* saved, DbPropertyCollection& out) const override;
  // Keeps of the server, user and password properties the last of each group and removes every
  // other property; with dropCredentials, a trusted logon loses its user and password too.
  virtual void NormalizeLogonProperties(DbPropertyCollection* properties, bool dropCredentials) const;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

// The values an Oracle dialog takes over from earlier properties, under their current or their
// older names; the later of two names wins.
struct OracleLogonValues {
  std::u16string server;
  std::u16string user;
  std::u16string password;
  bool trusted = false;
};
OracleLogonValues ReadOracleLogonValues(const DbPropertyCollection* saved);

// The connection tabs of databases reached through their own drivers. The class itself serves a
// connection string whose DRIVER= names a driver the logon does not know.
class NativeLogonUIHandler : public virtual LogonUIHandler {
 public:
  NativeLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);

  DbResult CarryOverLogonValues(const DbPropertyCollection* saved, DbPropertyCollection& out) const override;
  std::u16string BuildConnectionFragment(const DbPropertyCollection* properties) const override;

  const std::u16string& displayName() const noexcept { return displayName_; }
  const std::u16string& driverName() const noexcept { return driverName_; }
  // Connection-string keywords with their "=".
  const std::u16string& serverKeyword() const noexcept { return serverKeyword_; }
  const std::u16string& databaseKeyword() const noexcept { return databaseKeyword_; }

 protected:
  // The most derived class constructs the virtual base itself, then names its database here.
  struct Identity {
    std::u16string_view displayName;
    std::u16string_view driverName;
    std::u16string_view serverKeyword = u"SRVR=";
    std::u16string_view databaseKeyword = u"DB=";
  };
  explicit NativeLogonUIHandler(const Identity& identity);

 private:
  std::u16string displayName_;
  std::u16string driverName_;
  std::u16string serverKeyword_;
  std::u16string databaseKeyword_;
};

class MSSQLLogonUIHandler : public NativeLogonUIHandler {
 public:
  MSSQLLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
  // A trusted connection needs no user and password; an untrusted one drops the switch.
  void PruneLogonProperties(DbPropertyCollection* properties) const override;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

class DB2LogonUIHandler : public NativeLogonUIHandler {
 public:
  DB2LogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
  // DB2 reaches its server through the database alias alone.
  void PruneLogonProperties(DbPropertyCollection* properties) const override;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

class InformixLogonUIHandler : public NativeLogonUIHandler {
 public:
  InformixLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

class SybaseLogonUIHandler : public NativeLogonUIHandler {
 public:
  SybaseLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

class AccessLogonUIHandler : public NativeLogonUIHandler {
 public:
  AccessLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
  // An Access database is a file; there is no server to name.
  void PruneLogonProperties(DbPropertyCollection* properties) const override;

 protected:
  const LogonCaptionIds& CaptionIds() const override;
};

class PeopleSoftLogonUIHandler : public NativeLogonUIHandler {
 public:
  PeopleSoftLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
};

class JDEdwardsLogonUIHandler : public NativeLogonUIHandler {
 public:
  JDEdwardsLogonUIHandler(HandlerRegistry* registry, std::u16string_view locale);
  DbResult BuildLogonProperties(DbPropertyCollection& out) const override;
};

// The handler of a server type's connection tab; LogonUIHandler itself for a type without a dialog
// of its own. Throws std::bad_alloc rather than answer nothing.
std::unique_ptr<LogonUIHandler> CreateLogonUIHandlerForServerType(uint32_t serverType,
                                                                  HandlerRegistry* registry,
                                                                  std::u16string_view locale);

}  // namespace ovdb
