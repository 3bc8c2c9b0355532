// Test support: the exports a host calls, found in the driver it loaded at run time, and the logon
// record it hands in.
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/library.h"
#include "platform/utf.h"

namespace ovdb::library_testing {

// The exports a report uses, found in the loaded library.
struct Driver {
  explicit Driver(const platform::LoadedLibrary& library)
      : initialize(library.Symbol<decltype(DbInitialize)>("DbInitialize")),
        terminate(library.Symbol<decltype(DbTerminate)>("DbTerminate")),
        logon(library.Symbol<decltype(DbLogonServer)>("DbLogonServer")),
        logoff(library.Symbol<decltype(DbLogoffServer)>("DbLogoffServer")),
        freeLogon(library.Symbol<decltype(DbFreeLogonInfo)>("DbFreeLogonInfo")),
        freeErrors(library.Symbol<decltype(DbFreeErrorInfo)>("DbFreeErrorInfo")),
        execute(library.Symbol<decltype(DbExecuteQuery)>("DbExecuteQuery")),
        bind(library.Symbol<decltype(DbBindToField)>("DbBindToField")),
        freeBinding(library.Symbol<decltype(DbFreeFieldBinding)>("DbFreeFieldBinding")),
        readRecord(library.Symbol<decltype(DbReadRecord)>("DbReadRecord")),
        readValue(library.Symbol<decltype(DbReadFieldValue)>("DbReadFieldValue")),
        freeValue(library.Symbol<decltype(DbFreeFieldValue)>("DbFreeFieldValue")),
        close(library.Symbol<decltype(DbCloseRowset)>("DbCloseRowset")),
        fetchTable(library.Symbol<decltype(DbFetchTableInfo)>("DbFetchTableInfo")),
        freeTable(library.Symbol<decltype(DbFreeTableInfo)>("DbFreeTableInfo")),
        buildCommand(library.Symbol<decltype(DbBuildCommand)>("DbBuildCommand")),
        convertValue(library.Symbol<decltype(DbConvertValueToString)>("DbConvertValueToString")),
        freeString(library.Symbol<decltype(DbFreeString)>("DbFreeString")) {}

  // Runs a statement and reads the first column of its first record as text; empty for none.
  std::u16string FirstText(DbServerHandle* server, const std::u16string& sql) const {
    DbRowsetHandle* rowset = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult executed = execute(server, DbExecuteMode_Direct, nullptr, nullptr, sql.c_str(), nullptr,
                                      &rowset, nullptr, &errors);
    EXPECT_EQ(executed, static_cast<DbResult>(DbErr_NoError))
        << platform::Utf16ToUtf8(sql) << ": "
        << platform::Utf16ToUtf8(errors && errors->text ? std::u16string(errors->text) : std::u16string());
    freeErrors(errors);
    std::u16string text;
    DbFieldBindingRequest request{};
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = 1;
    request.hostValueType = DbValueType_Unset;
    DbFieldBinding* binding = nullptr;
    const DbReadOptions options{0, 1, 0};
    if (rowset && bind(rowset, &request, &binding, nullptr) == DbErr_NoError &&
        readRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr) == DbErr_NoError) {
      void* value = nullptr;
      uint16_t isNull = 0;
      uint32_t type = 0;
      uint32_t kind = 0;
      if (readValue(rowset, binding, 0, 0, &value, 0, &isNull, &type, &kind, nullptr) == DbErr_NoError &&
          value && type == DbValueType_String)
        text = static_cast<const char16_t*>(value);
      freeValue(value);
    }
    freeBinding(binding);
    if (rowset) {
      EXPECT_EQ(close(rowset, nullptr), static_cast<DbResult>(DbErr_NoError));
    }
    return text;
  }

  bool Complete() const {
    return initialize && terminate && logon && logoff && freeLogon && freeErrors && execute && bind &&
           freeBinding && readRecord && readValue && freeValue && close && fetchTable && freeTable &&
           buildCommand && convertValue && freeString;
  }

  decltype(DbInitialize)* initialize;
  decltype(DbTerminate)* terminate;
  decltype(DbLogonServer)* logon;
  decltype(DbLogoffServer)* logoff;
  decltype(DbFreeLogonInfo)* freeLogon;
  decltype(DbFreeErrorInfo)* freeErrors;
  decltype(DbExecuteQuery)* execute;
  decltype(DbBindToField)* bind;
  decltype(DbFreeFieldBinding)* freeBinding;
  decltype(DbReadRecord)* readRecord;
  decltype(DbReadFieldValue)* readValue;
  decltype(DbFreeFieldValue)* freeValue;
  decltype(DbCloseRowset)* close;
  decltype(DbFetchTableInfo)* fetchTable;
  decltype(DbFreeTableInfo)* freeTable;
  decltype(DbBuildCommand)* buildCommand;
  decltype(DbConvertValueToString)* convertValue;
  decltype(DbFreeString)* freeString;
};

// A logon record of text properties ("DSN", then "User ID" and "Password" where given), as the host
// hands it in.
class DsnLogon {
 public:
  explicit DsnLogon(std::u16string dsn, std::u16string user = {}, std::u16string password = {}) {
    Add(u"DSN", std::move(dsn));
    if (!user.empty()) Add(u"User ID", std::move(user)).Add(u"Password", std::move(password));
    for (Property& property : properties_) items_.push_back(&property.property);
    collection_.size = sizeof(DbPropertyCollection);
    collection_.count = static_cast<uint32_t>(items_.size());
    collection_.items = items_.data();
    logon_.size = sizeof(DbLogonInfo);
    logon_.properties = &collection_;
  }
  DsnLogon(const DsnLogon&) = delete;
  DsnLogon& operator=(const DsnLogon&) = delete;

  const DbLogonInfo* get() const { return &logon_; }

 private:
  struct Property {
    std::u16string name;
    std::u16string text;
    TypedValue value{};
    DbProperty property{};
  };
  DsnLogon& Add(std::u16string name, std::u16string text) {
    Property& added = properties_.emplace_back();
    added.name = std::move(name);
    added.text = std::move(text);
    added.value.size = sizeof(TypedValue);
    added.value.kind = TypedValueKind_Scalar;
    added.value.valueType = DbValueType_String;
    added.value.data = added.text.data();
    added.property.size = sizeof(DbProperty);
    added.property.name = added.name.data();
    added.property.valueType = DbValueType_String;
    added.property.value = &added.value;
    return *this;
  }

  // A list, so that the records keep their places while more are added.
  std::list<Property> properties_;
  std::vector<DbProperty*> items_;
  DbPropertyCollection collection_{};
  DbLogonInfo logon_{};
};

// unixODBC keeps a cache of its configuration for the whole process. Loaded with the driver, it
// would go with the driver's first unload and take the cache's roots with it, so the leak checker
// would count the cache. The host holds the driver manager to the end of the process instead, as a
// host that uses ODBC itself does, and what the leak checker finds is the driver's.
inline bool DriverManagerHeld() {
#ifdef _WIN32
  static const platform::ModuleHandle driverManager = platform::LoadLibraryFile(u"odbc32.dll");
#else
  static const platform::ModuleHandle driverManager = platform::LoadLibraryFile(u"libodbc.so.2");
#endif
  return driverManager != nullptr;
}

}  // namespace ovdb::library_testing
