#include "dbdll/odbc/exports/logon_server.h"

#include <cstdint>
#include <new>
#include <optional>
#include <utility>

#include "dbdll/odbc/connection/connection_string_parser.h"
#include "dbdll/odbc/exports/process_state.h"
#include "dbdll/odbc/logon/handler_registry.h"
#include "dbdll/odbc/logon/legacy_properties.h"
#include "dbdll/odbc/logon/logon_connection_string.h"
#include "dbdll/odbc/logon/logon_info.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/odbc/logon/logon_ui_handler.h"
#include "dbdll/odbc/logon/property_aliases.h"
#include "dbdll/src/credential_manager.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "dbdll/src/value_access.h"
#include "src/connection_string_values.h"
#include "src/string_table.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

// Ends the logon with this result and chain.
struct LogonFailure {
  DbResult result = DbErr_LogonFailed;
  ErrorChain errors;
};

[[noreturn]] void FailWithInternalError(Text text, std::u16string_view locale) {
  LogonFailure failure;
  DbErrorInfo* head = nullptr;
  failure.result = ErrorsToHostErrorChain(&head, DbErr_LogonFailed, MakeInternalError(text), locale);
  failure.errors.reset(head);
  throw failure;
}

// The lowest address at which anything is allocated: the systems the driver runs on keep the first
// 64 KiB of the address space unmapped, so that a small number used as a pointer faults.
constexpr uintptr_t kLowestObjectAddress = 0x10000;
// The upper half of a 64-bit address space belongs to the system, never to a process's heap.
constexpr uintptr_t kHighestProcessAddress = UINTPTR_MAX >> 1;

// Whether the number can be the address of a connection handle at all. A driver manager allocates
// its handles as whole objects of its heap, so they lie in the process's half of the address space
// and are aligned as pointers are. The driver manager on Linux reads through a handle before it
// checks it, so what fails here must never reach it; a value that passes may still be no live
// handle, which the host must not hand in.
bool CouldBeHandle(uintptr_t bits) {
  return bits >= kLowestObjectAddress && bits <= kHighestProcessAddress && bits % alignof(void*) == 0;
}

// The host's connection handle. Real handles are pointers, so a 64-bit integer is taken as well as
// the 32-bit one of older hosts, which is widened with its sign. Nothing for any other value, or
// for a number that cannot be the address of a handle.
std::optional<SQLHDBC> HandleOfValue(const TypedValue* value) {
  if (!value || value->kind != TypedValueKind_Scalar || !value->data) return std::nullopt;
  uintptr_t bits = 0;
  switch (value->valueType) {
    case DbValueType_Int32:
      bits = static_cast<uintptr_t>(static_cast<intptr_t>(ReadValue<int32_t>(value->data)));
      break;
    case DbValueType_Int64:
      bits = static_cast<uintptr_t>(ReadValue<int64_t>(value->data));
      break;
    case DbValueType_UInt64:
      bits = static_cast<uintptr_t>(ReadValue<uint64_t>(value->data));
      break;
    default:
      return std::nullopt;
  }
  if (!CouldBeHandle(bits)) return std::nullopt;
  // The host hands its ODBC handle over as a number.
  return reinterpret_cast<SQLHDBC>(bits);  // NOLINT(performance-no-int-to-ptr)
}

class LogonAttempt {
 public:
  LogonAttempt(const DbPropertyCollection& properties, std::u16string_view locale)
      : properties_(properties), locale_(locale) {}

  LogonOutcome Run() {
    LogonOutcome outcome;
    try {
      StartSingleSignOn();
      if (const DbProperty* handle = FindProperty(properties_, logon_property::ConnectionHandle, false)) {
        outcome.result = AdoptConnectionHandle(*handle, outcome);
        return outcome;
      }
      PrepareCompletedLogon(outcome);
      const std::u16string connectionString = BuildConnectionString();
      std::unique_ptr<CConnection> connection = OpenConnection(connectionString);
      outcome.server = HandOver(std::move(connection));
      outcome.result = DbErr_NoError;
      return outcome;
    } catch (LogonFailure& failure) {
      outcome.result = failure.result;
      outcome.errors = std::move(failure.errors);
    } catch (IdentityFailure& failure) {
      outcome.result = failure.result;
      outcome.errors = std::move(failure.errors);
    } catch (const CErrorList& errors) {
      DbErrorInfo* head = nullptr;
      outcome.result = ErrorsToHostErrorChain(&head, DbErr_LogonFailed, errors, locale_);
      outcome.errors.reset(head);
    } catch (const InvalidConnectionKeyword&) {
      DbErrorInfo* head = nullptr;
      outcome.result = ErrorsToHostErrorChain(&head, DbErr_LogonFailed,
                                              MakeInternalError(Text::InvalidConnectionString), locale_);
      outcome.errors.reset(head);
    } catch (const std::bad_alloc&) {
      outcome.result = DbErr_OutOfMemory;
    } catch (...) {
      outcome.result = DbErr_Unexpected;
      outcome.completed.reset();
    }
    outcome.server.reset();
    return outcome;
  }

 private:
  // The companion is loaded as soon as a key is given, before anything else is done.
  void StartSingleSignOn() {
    const DbProperty* key = FindProperty(properties_, logon_property::SsoKey, false);
    if (!key) return;
    const std::u16string text = GetPropertyText(*key);
    if (!text.empty()) sessionIdentity_ = MakeSessionIdentity(text, locale_);
  }

  DbResult AdoptConnectionHandle(const DbProperty& property, LogonOutcome& outcome) {
    const std::optional<SQLHDBC> handle = HandleOfValue(property.value);
    if (!handle) return RefuseConnectionHandle(outcome);
    auto connection = std::make_unique<CConnection>();
    if (!connection->AttachConnectionHandle(*handle)) return RefuseConnectionHandle(outcome);
    auto server = std::make_unique<DbServerHandle>();
    server->SetPrimaryConnection(std::move(connection), nullptr);
    server->SetLocale(locale_);
    outcome.server = std::move(server);
    return DbErr_NoError;
  }

  DbResult RefuseConnectionHandle(LogonOutcome& outcome) const {
    DbErrorInfo* head = nullptr;
    const DbResult result =
        SetErrorInfo(DbErr_InvalidArgument, Text::ConnectionHandleUnusable, locale_, nullptr, &head);
    outcome.errors.reset(head);
    return result;
  }

  void PrepareCompletedLogon(LogonOutcome& outcome) {
    const DbProperty* useDsnProperties = FindProperty(properties_, logon_property::UseDsnProperties, false);
    useDsnProperties_ = useDsnProperties && GetPropertyBoolean(*useDsnProperties, false);
    working_ = NewHostRecord<DbPropertyCollection>();
    CopyPropertyList(*working_, &properties_);
    outcome.completed = NewHostRecord<DbLogonInfo>();
    completed_ = outcome.completed->properties;
    identifier_.DetermineLogonKind(*working_);
    handler_ = identifier_.CreateLogonUIHandler(&ProcessHandlerRegistry(), locale_);
    if (!handler_) throw std::bad_alloc();
    if (useDsnProperties) RemovePropertyDeep(*working_, logon_property::UseDsnProperties);
  }

  std::u16string BuildConnectionString() {
    return identifier_.GetLogonKind() == LogonKind_Odbc ? OdbcConnectionString() : NativeConnectionString();
  }

  // ---- A logon through the ODBC dialog ----

  std::u16string OdbcConnectionString() {
    TakeOperatingSystemAccount();
    std::u16string connectionString;
    try {
      connectionString =
          OdbcLogonConnectionString(*handler_, *working_, *completed_, sessionIdentity_ || trusted_);
    } catch (const InvalidConnectionKeyword&) {
      // The host shows the dialog again with what it gets back, so a logon refused before its
      // connect comes back under the same names as one that the server refused.
      WriteCompletedLogon();
      AddUseDsnPropertiesSwitch();
      throw;
    }
    WriteCompletedLogon();
    return connectionString;
  }

  // The completed logon written through the logon's description, under the names it gives.
  void WriteCompletedLogon() {
    ODBCLogonInfo info;
    LogonInfoFromPropertySet(completed_, info);
    ClearPropertyList(*completed_);
    WriteLogonProperties(info, completed_, locale_);
    // The host shows the account again when it opens the dialog for this logon.
    if (!sessionIdentity_) {
      if (keptAccount_) AppendPropertyCopy(*completed_, keptAccount_.get());
      if (keptPassword_) AppendPropertyCopy(*completed_, keptPassword_.get());
    }
  }

  // A trusted connection authenticates with the system's account, so the account and its password
  // never reach the database, under whichever of their names they were given.
  void TakeOperatingSystemAccount() {
    trusted_ = TakeTrustedConnectionSwitch(*working_);
    if (!trusted_) return;
    TakeAccountToEnter();
    RemoveLogonAccount(*working_);
  }

  // A host that runs its users' logons as their own accounts names another account to be entered
  // for the connect, on every road of a trusted logon. One that cannot be entered fails the logon,
  // since running it as the process's account would open the connection as someone else.
  void TakeAccountToEnter() {
    if (sessionIdentity_ || GetInitMode() != HostKind_ImpersonatesUser) return;
    DbPropertyPtr account = FindLogonAliasDeep(*working_, LogonAlias::User);
    DbPropertyPtr password = FindLogonAliasDeep(*working_, LogonAlias::Password);
    const std::u16string accountText = account ? GetPropertyText(*account) : std::u16string();
    const std::u16string passwordText = password ? GetPropertyText(*password) : std::u16string();
    if (accountText.empty() || IsCurrentWindowsUser(accountText)) return;
    // A password under a name that no password goes by cannot be told from any other setting, so
    // the account counts as given without one.
    accountIdentity_ =
        passwordText.empty()
            ? MakeUnenterableAccountIdentity(accountText, locale_)
            : MakeAccountIdentity(std::make_unique<CCredentialManager>(accountText, passwordText, locale_),
                                  locale_);
    keptAccount_ = std::move(account);
    keptPassword_ = std::move(password);
  }

  // ---- A logon through a database's own dialog or a typed connection string ----

  std::u16string NativeConnectionString() {
    // The switch stays in the logon: this road's dialogs read it themselves to leave the account
    // out of the string.
    const DbProperty* trusted = FindProperty(*working_, logon_property::TrustedConnection, false);
    if (trusted && GetPropertyBoolean(*trusted, false)) TakeAccountToEnter();
    std::optional<std::u16string> connectionString =
        NativeLogonConnectionString(*handler_, *working_, *completed_, locale_);
    if (connectionString) {
      TakeDatabaseToCheck();
      return std::move(*connectionString);
    }
    // Both are the user's to mend, so the chain says which: a logon left with no connection string
    // names nothing to connect to, and one whose string does not parse is refused whole.
    const DbProperty* given = FindProperty(*completed_, logon_property::ConnectionString, false);
    if (!given || GetPropertyText(*given).empty())
      FailWithInternalError(Text::NoDsnInConnectionString, locale_);
    FailWithInternalError(Text::InvalidConnectionString, locale_);
  }

  // The dialog of a driver that no identification knows writes the database under a keyword of its
  // own, which that driver may not read; it then connects without complaint to the data source's
  // default database. The database the logon names is kept, to be held against the one opened.
  void TakeDatabaseToCheck() {
    if (identifier_.GetLogonKind() != LogonKind_NativeDriver) return;
    if (const DbProperty* database = FindProperty(*completed_, logon_property::Database, false))
      requestedDatabase_ = GetPropertyText(*database);
  }

  // A logon never answers as done in another database than the one it names. Names are compared
  // without regard to case, as drivers of servers that ignore it may answer in another.
  void CheckDatabaseOpened(CConnection& connection) {
    if (requestedDatabase_.empty()) return;
    const std::u16string catalog = connection.GetCurrentCatalog();
    if (catalog.empty() || TQLib201::EqualsNoCase(catalog, requestedDatabase_)) return;
    LogonFailure failure;
    failure.errors = CreateErrorInfo(
        DbErr_LogonFailed, TQLib201::FillPlaceholders(LoadResourceString(Text::OtherDatabaseOpened, locale_),
                                                      {requestedDatabase_, catalog}));
    throw failure;
  }

  // ---- Connecting ----

  std::unique_ptr<CConnection> OpenConnection(std::u16string_view connectionString) {
    auto connection = std::make_unique<CConnection>();
    connection->useDsnProperties = useDsnProperties_ ? 1 : 0;
    connection->locale = locale_;
    connection->Initialize(connectionString);
    if (trusted_) connection->SetImpersonated(true);
    ConnectionIdentity* identity = Identity();
    SQLRETURN result = identity ? identity->Connect(*connection) : connection->Connect();
    // A driver that no identification claims may know how to ask the user for what is missing.
    if (!SQL_SUCCEEDED(result) && GetInitMode() == HostKind_MayShowDialogs &&
        connection->serverType == ServerType_Unknown) {
      result = connection->DriverConnect(SQL_DRIVER_COMPLETE_REQUIRED);
    }
    CompleteLogon(*connection);
    if (!SQL_SUCCEEDED(result)) {
      CErrorList errors = connection->GetLastErrors();
      if (errors.errors.empty()) errors = MakeInternalError(Text::NoMessageFromServer);
      throw errors;
    }
    CheckDatabaseOpened(*connection);
    FillCurrentDatabase(*connection);
    return connection;
  }

  ConnectionIdentity* Identity() const {
    return sessionIdentity_ ? sessionIdentity_.get() : accountIdentity_.get();
  }

  void CompleteLogon(CConnection& connection) {
    if (connection.magicWand)
      connection.magicWand->CompleteLogonProperties(connection.dataSource, *completed_);
    AddUseDsnPropertiesSwitch();
  }

  // The completed logon says once whether it connected with the data source's own settings.
  void AddUseDsnPropertiesSwitch() {
    while (RemovePropertyDeep(*completed_, logon_property::UseDsnProperties)) {
    }
    const std::u16string label = LoadResourceString(Text::UseDsnDefaultProperties, locale_);
    AddProperty(*completed_, logon_property::UseDsnProperties.data(), label.c_str(), nullptr,
                DbValueType_Boolean, 0, nullptr);
    SetPropertyBoolean(*completed_->items[completed_->count - 1], useDsnProperties_);
  }

  void FillCurrentDatabase(CConnection& connection) {
    const std::u16string catalog = connection.GetCurrentCatalog();
    if (catalog.empty()) return;
    if (DbProperty* database = FindProperty(*completed_, logon_property::Database, false))
      SetPropertyString(*database, catalog);
  }

  std::unique_ptr<DbServerHandle> HandOver(std::unique_ptr<CConnection> connection) {
    auto server = std::make_unique<DbServerHandle>();
    // A connection string may hold a password, so the name shown for it never does.
    if (connection->GetServerName().empty()) {
      if (const DbProperty* shown = FindProperty(*completed_, logon_property::ConnectionString, false)) {
        connection->SetDataSourceName(MaskConnectionPasswords(GetPropertyText(*shown)));
      }
    }
    std::unique_ptr<ConnectionIdentity> identity =
        sessionIdentity_ ? std::move(sessionIdentity_) : std::move(accountIdentity_);
    server->SetPrimaryConnection(std::move(connection), std::move(identity));
    server->SetLocale(locale_);
    return server;
  }

  const DbPropertyCollection& properties_;
  std::u16string locale_;
  std::unique_ptr<ConnectionIdentity> sessionIdentity_;
  std::unique_ptr<ConnectionIdentity> accountIdentity_;
  DbPropertyPtr keptAccount_;
  DbPropertyPtr keptPassword_;
  DbPropertyCollectionPtr working_;
  // The completed logon's collection, owned by the outcome.
  DbPropertyCollection* completed_ = nullptr;
  ServerIdentifier identifier_;
  LogonUIHandler* handler_ = nullptr;
  // The database that a logon through a driver's own dialog names, empty when none is checked.
  std::u16string requestedDatabase_;
  bool useDsnProperties_ = false;
  bool trusted_ = false;
};

}  // namespace

namespace {

// A logon without properties names nothing to connect to.
LogonOutcome EmptyLogon(std::u16string_view locale) {
  LogonOutcome outcome;
  DbErrorInfo* head = nullptr;
  outcome.result = ErrorsToHostErrorChain(&head, DbErr_LogonFailed,
                                          MakeInternalError(Text::NoDsnInConnectionString), locale);
  outcome.errors.reset(head);
  return outcome;
}

}  // namespace

LogonOutcome LogonServer(const DbLogonInfo& logon, std::u16string_view locale) {
  const DbPropertyCollection* given = LogonProperties(logon);
  if (!given) return EmptyLogon(locale);
  const DbPropertyCollectionPtr properties = CopyHostProperties(*given);
  if (properties->count == 0) return EmptyLogon(locale);
  LogonAttempt attempt(*properties, locale);
  return attempt.Run();
}

}  // namespace ovdb
