#include "tests/report_sweeps/report_play.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "dbdll/odbc/logon/dialog_tree.h"
#include "dbdll/odbc/logon/logon_property_names.h"
#include "dbdll/src/properties.h"
#include "dbdll/src/typed_value.h"
#include "platform/global_memory.h"
#include "tests/logon/host_logon.h"
#include "tests/support/allocation_failure.h"

namespace ovdb::report_testing {
namespace {

using logon_testing::ToUtf8;
using testing::UncountedAllocations;

constexpr DbChar kTable[] = u"items";
// A locale longer than a short text holds in place, so that copying it allocates, and may fail.
constexpr DbChar kLocale[] = u"zh-Hant-TW";
// SQLite's driver binds no column beside long ones, so the bound read asks for the short ones.
constexpr DbChar kShortQuery[] = u"SELECT id, name, amount FROM items ORDER BY id";
constexpr DbChar kQuery[] = u"SELECT id, name, amount, note, picture FROM items ORDER BY id";

// The reads that end at the last record answer 500 without stopping the report.
bool EndsTheRows(const Answer& answer) {
  return answer.result == DbErr_EndOfData && answer.call.starts_with("DbReadRecord");
}

bool Stops(const Answer& answer) {
  return answer.result != DbErr_NoError && answer.result != DbErr_StillExecuting && !EndsTheRows(answer);
}

// A short, stable digest of long values, so that a run's values stay small to compare.
uint32_t Digest(const unsigned char* bytes, std::size_t size) {
  uint32_t hash = 2166136261u;
  for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

std::string TextValue(const DbChar* text) {
  const std::u16string_view view(text);
  if (view.size() <= 40) return ToUtf8(view);
  return std::to_string(view.size()) + " units, " + BytesText(text, view.size() * sizeof(DbChar));
}

template <typename Number>
std::string NumberText(const void* data) {
  Number number;
  std::memcpy(&number, data, sizeof number);
  if constexpr (std::is_floating_point_v<Number>) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", number);
    return text;
  } else {
    return std::to_string(number);
  }
}

// The value as text, prefixed by its type code.
std::string ValueText(uint32_t type, const void* data) {
  std::string text = std::to_string(type) + ":";
  if (!data) return text + "no data";
  switch (type) {
    case DbValueType_Int16:
      return text + NumberText<int16_t>(data);
    case DbValueType_Int32:
      return text + NumberText<int32_t>(data);
    case DbValueType_UInt32:
      return text + NumberText<uint32_t>(data);
    case DbValueType_Int64:
      return text + NumberText<int64_t>(data);
    case DbValueType_Double:
      return text + NumberText<double>(data);
    case DbValueType_String:
    case DbValueType_Memo:
      return text + TextValue(static_cast<const DbChar*>(data));
    default:
      return text + "?";
  }
}

// The host: it calls each export, keeps what it is handed until it hands it back, and writes down
// what it saw. Its own bookkeeping does not count towards a failing allocation.
class Host {
 public:
  // Calls the export and writes its answer down; the chain, if any, is released. An export that
  // documents failures may also answer 10 when memory runs out, and one that hands out a chain 11
  // for a failure whose diagnostics could not be read; any other code it does not document is a
  // problem. One that documents none answers 0.
  template <typename Call>
  DbResult Ask(const char* call, std::initializer_list<uint32_t> failures, Call&& exportCall) {
    DbErrorInfo* errors = nullptr;
    const DbResult result = exportCall(&errors);
    const UncountedAllocations uncounted;
    outcome_.answers.push_back({call, result, errors != nullptr});
    DbFreeErrorInfo(errors);
    const bool documented =
        result == DbErr_NoError ||
        (failures.size() > 0 &&
         (result == DbErr_OutOfMemory || (result == DbErr_Unexpected && !HandsOutNoChain(call)) ||
          std::find(failures.begin(), failures.end(), result) != failures.end()));
    if (!documented)
      Problem(std::string(call) + " answered " + std::to_string(result) + ", which it does not document");
    return result;
  }

  // Both copy the text uncounted; a caller that composes one does so uncounted too.
  void Problem(std::string_view text) {
    const UncountedAllocations uncounted;
    outcome_.problems.emplace_back(text);
  }

  void Note(std::string_view text) {
    const UncountedAllocations uncounted;
    outcome_.values.emplace_back(text);
  }

  ReportOutcome Finish() { return std::move(outcome_); }

 private:
  ReportOutcome outcome_;
};

// ---- The dialog ----------------------------------------------------------------------------------

struct DialogFreer {
  void operator()(DbLogonInfo* logon) const { DbFreeLogonInfo(logon); }
};
using Dialog = std::unique_ptr<DbLogonInfo, DialogFreer>;

DbProperty* Find(DbPropertyCollection& tree, std::u16string_view name) {
  const UncountedAllocations uncounted;
  return FindPropertyByNameDeep(tree, name);
}

// The property's handler number; nothing when it has none.
std::optional<uint32_t> HandlerOf(DbPropertyCollection& tree, std::u16string_view name) {
  const UncountedAllocations uncounted;
  DbProperty* property = Find(tree, name);
  DbProperty* handler = property ? Find(ChildrenOf(*property), PropInfo_RequestHandler) : nullptr;
  if (!handler || !handler->value || !handler->value->data) return std::nullopt;
  return *static_cast<const uint32_t*>(handler->value->data);
}

// Changes the dialog as the answer tells, as a host does.
void Apply(DbPropertyCollection& tree, const DbPropertyCollection& answer) {
  const UncountedAllocations uncounted;
  for (uint32_t i = 0; i < answer.count; ++i) {
    const DbProperty& entry = *answer.items[i];
    DbProperty* target = Find(tree, entry.name);
    if (!target || !entry.children || entry.children->count < 2) continue;
    const DbProperty& code = *entry.children->items[0];
    const DbProperty& value = *entry.children->items[1];
    const uint32_t update =
        code.value && code.value->data ? *static_cast<const uint32_t*>(code.value->data) : 0;
    if (update == UpdateMessage_SetValue) SetPropertyBoolean(*target, GetPropertyBoolean(value, true));
    if (update == UpdateMessage_ReplaceProperties && value.children) {
      RemoveProperty(ChildrenOf(*target), PropInfo_TabProperties, {});
      for (uint32_t t = 0; t < value.children->count; ++t) {
        DbProperty& tab = *value.children->items[t];
        DbProperty* fields = tab.children && FindPropertyByNameDeep(*tab.children, PropInfo_Tab)
                                 ? FindPropertyByNameDeep(*tab.children, PropInfo_TabProperties)
                                 : nullptr;
        if (fields) AppendPropertyCopy(ChildrenOf(*target), fields);
      }
    }
  }
}

// Sends the event to the property's handler and applies its answer; false when the report stops.
bool Send(Host& host, DbPropertyCollection& tree, std::u16string_view name, const DbChar* message) {
  const std::optional<uint32_t> handler = HandlerOf(tree, name);
  if (!handler) {
    const UncountedAllocations uncounted;
    host.Problem("the dialog gives " + ToUtf8(name) + " no handler");
    return false;
  }
  DbPropertyCollection* answer = nullptr;
  const DbResult result = host.Ask("DbHandleUIPropertyRequest", {DbErr_DatabaseFailure}, [&](DbErrorInfo**) {
    return DbHandleUIPropertyRequest(nullptr, *handler, message, nullptr, nullptr, &tree, &answer, nullptr);
  });
  if (result == DbErr_NoError && answer) Apply(tree, *answer);
  DbFreePropertyCollection(answer);
  return result == DbErr_NoError;
}

// Whether the dialog's list of data sources offers the one named.
bool Lists(DbProperty& dsn, std::u16string_view dataSource) {
  const UncountedAllocations uncounted;
  const DbProperty* list = Find(ChildrenOf(dsn), PropInfo_ListValues);
  if (!list || !list->value || !list->value->data) return false;
  const auto& values = *static_cast<const ValueList*>(list->value->data);
  for (uint32_t i = 0; i < values.count; ++i) {
    if (TypedValueAsText(values.items[i]) == dataSource) return true;
  }
  return false;
}

// Fills the fresh dialog as a user does who picks the data source from its list; nothing when the
// report stops.
Dialog FillDialog(Host& host, std::u16string_view dataSource) {
  const DbLogonInfo nothingSaved{sizeof(DbLogonInfo), nullptr, nullptr, 0, 0, nullptr};
  DbPropertyCollection emptyCollection{sizeof(DbPropertyCollection), 0, nullptr};
  DbLogonInfo saved = nothingSaved;
  saved.properties = &emptyCollection;
  DbLogonInfo* raw = nullptr;
  const DbResult result = host.Ask("DbFetchLogonUIInfo", {DbErr_DatabaseFailure}, [&](DbErrorInfo**) {
    return DbFetchLogonUIInfo(nullptr, &saved, nullptr, kLocale, &raw);
  });
  Dialog dialog(raw);
  // Only running out of memory may leave a dialog behind a failure; a host that frees it then alone
  // would leak any other.
  if (result != DbErr_NoError && result != DbErr_OutOfMemory && raw)
    host.Problem("DbFetchLogonUIInfo answered " + std::to_string(result) + " and left a dialog");
  if (result != DbErr_NoError) return nullptr;
  if (!dialog || !dialog->properties) {
    host.Problem("DbFetchLogonUIInfo answered 0 without a dialog");
    return nullptr;
  }
  DbPropertyCollection& tree = *dialog->properties;
  DbProperty* useDsn = Find(tree, logon_property::UseDsn);
  DbProperty* dsn = Find(tree, logon_property::Dsn);
  if (!useDsn || !dsn || !Lists(*dsn, dataSource)) {
    host.Problem("the dialog offers no choice of the data source");
    return nullptr;
  }
  {
    const UncountedAllocations uncounted;
    SetPropertyBoolean(*useDsn, true);
  }
  if (!Send(host, tree, logon_property::UseDsn, nullptr)) return nullptr;
  {
    const UncountedAllocations uncounted;
    SetPropertyString(*Find(tree, logon_property::Dsn), dataSource);
  }
  if (!Send(host, tree, logon_property::Dsn, u"UI_Message_SeletionChanged")) return nullptr;
  if (!Send(host, tree, u"Connection Tab", nullptr)) return nullptr;
  return dialog;
}

// ---- Logon and catalog ---------------------------------------------------------------------------

struct ServerCloser {
  void operator()(DbServerHandle* server) const { DbLogoffServer(server, nullptr); }
};
using Server = std::unique_ptr<DbServerHandle, ServerCloser>;

Server LogOn(Host& host, DbPropertyCollection& tree) {
  DbLogonInfo logon{};
  logon.size = sizeof(DbLogonInfo);
  logon.properties = &tree;
  DbLogonInfo* completed = nullptr;
  DbServerHandle* server = nullptr;
  const DbResult result =
      host.Ask("DbLogonServer", {DbErr_LogonFailed, DbErr_Unexpected}, [&](DbErrorInfo** errors) {
        return DbLogonServer(&logon, &completed, nullptr, nullptr, kLocale, &server, errors);
      });
  DbFreeLogonInfo(completed);
  if (result == DbErr_NoError && !server) host.Problem("DbLogonServer answered 0 without a handle");
  if (result != DbErr_NoError && server) host.Problem("a failed DbLogonServer left a handle");
  if (result != DbErr_NoError) {
    DbLogoffServer(server, nullptr);
    return nullptr;
  }
  return Server(server);
}

constexpr std::initializer_list<uint32_t> kCatalogCodes = {DbErr_DatabaseFailure, DbErr_Unexpected,
                                                           DbErr_LogonFailed};

bool ListTables(Host& host, DbServerHandle* server) {
  DbTableListOptions request{};
  request.size = sizeof request;
  request.includeTables = 1;
  request.includeViews = 1;
  DbTableInfo** tables = nullptr;
  uint32_t count = 0;
  const DbResult result = host.Ask("DbFetchTableList", kCatalogCodes, [&](DbErrorInfo** errors) {
    return DbFetchTableList(server, &request, nullptr, 0, &tables, &count, errors);
  });
  for (uint32_t i = 0; result == DbErr_NoError && i < count; ++i) {
    const UncountedAllocations uncounted;
    host.Note("table " + ToUtf8(tables[i]->name) + " type " + std::to_string(tables[i]->type));
  }
  DbFreeTableList(&count, tables);
  return result == DbErr_NoError;
}

struct TableFreer {
  void operator()(DbTableInfo* table) const { DbFreeTableInfo(table); }
};
using Table = std::unique_ptr<DbTableInfo, TableFreer>;

Table FetchTable(Host& host, DbServerHandle* server) {
  DbTableInfo* raw = nullptr;
  const DbResult result = host.Ask(
      "DbFetchTableInfoEx", {DbErr_TableInfoFailed, DbErr_Unexpected, DbErr_LogonFailed},
      [&](DbErrorInfo** errors) { return DbFetchTableInfoEx(server, kTable, nullptr, &raw, errors); });
  Table table(raw);
  if (result != DbErr_NoError && table) host.Problem("a failed DbFetchTableInfoEx handed out a table");
  if (result != DbErr_NoError) return nullptr;
  const UncountedAllocations uncounted;
  host.Note("info " + ToUtf8(table->name) + " " +
            ToUtf8(table->fullyQualifiedName ? table->fullyQualifiedName : u"") + " type " +
            std::to_string(table->type));
  return table;
}

bool DescribeTable(Host& host, DbServerHandle* server, const DbTableInfo* table) {
  DbFieldInfo** fields = nullptr;
  uint32_t nFields = 0;
  DbResult result = host.Ask("DbFetchTableFields", kCatalogCodes, [&](DbErrorInfo** errors) {
    return DbFetchTableFields(server, table, 0, nullptr, nullptr, &nFields, &fields, errors);
  });
  if (result != DbErr_NoError && fields) host.Problem("a failed DbFetchTableFields handed out fields");
  for (uint32_t i = 0; result == DbErr_NoError && i < nFields; ++i) {
    const UncountedAllocations uncounted;
    host.Note("field " + ToUtf8(fields[i]->name) + " type " + std::to_string(fields[i]->type) + " size " +
              std::to_string(fields[i]->nBytesInField));
  }
  DbFreeFieldList(nFields, fields);
  if (result != DbErr_NoError) return false;

  DbIndexInfo** indexes = nullptr;
  uint32_t nIndexes = 0;
  result = host.Ask("DbFetchTableIndexes", kCatalogCodes, [&](DbErrorInfo** errors) {
    return DbFetchTableIndexes(server, table, &nIndexes, &indexes, errors);
  });
  for (uint32_t i = 0; result == DbErr_NoError && i < nIndexes; ++i) {
    const UncountedAllocations uncounted;
    std::string text = "index " + ToUtf8(indexes[i]->name ? indexes[i]->name : u"") + " unique " +
                       std::to_string(indexes[i]->isUnique) + " on";
    for (uint32_t c = 0; c < indexes[i]->nColumns; ++c) text += " " + ToUtf8(indexes[i]->columns[c]);
    host.Note(text);
  }
  DbFreeIndexList(nIndexes, indexes);
  if (result != DbErr_NoError) return false;

  DbForeignKeyInfo** keys = nullptr;
  uint32_t nKeys = 0;
  result = host.Ask("DbGetForeignKeyInfo", kCatalogCodes, [&](DbErrorInfo** errors) {
    return DbGetForeignKeyInfo(server, nullptr, table, &nKeys, &keys, errors);
  });
  for (uint32_t i = 0; result == DbErr_NoError && i < nKeys; ++i) {
    const UncountedAllocations uncounted;
    const DbKeyColumns* columns = keys[i]->keyColumns;
    std::string text = "key";
    for (uint32_t c = 0; columns && c < columns->nColumns; ++c)
      text += " " + ToUtf8(columns->foreignColumns[c]) + "->" + ToUtf8(columns->primaryTable) + "." +
              ToUtf8(columns->primaryColumns[c]);
    host.Note(text);
  }
  DbFreeForeignKeyInfoList(nKeys, keys);
  return result == DbErr_NoError;
}

// ---- The query -----------------------------------------------------------------------------------

struct BindingFreer {
  void operator()(DbFieldBinding* binding) const { DbFreeFieldBinding(binding); }
};
using Binding = std::unique_ptr<DbFieldBinding, BindingFreer>;

// Runs the query; null when the report stops. The host closes what the driver hands out.
DbRowsetHandle* Execute(Host& host, DbServerHandle* server, const DbChar* sql) {
  DbRowsetHandle* rowset = nullptr;
  DbResult result = DbErr_StillExecuting;
  for (bool first = true; result == DbErr_StillExecuting; first = false) {
    result = host.Ask("DbExecuteQuery",
                      {DbErr_StillExecuting, DbErr_ExecuteFailed, DbErr_LogonFailed, DbErr_Unexpected},
                      [&](DbErrorInfo** errors) {
                        return DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, sql, nullptr,
                                              &rowset, nullptr, errors);
                      });
    if (result != DbErr_NoError && result != DbErr_StillExecuting && first && rowset)
      host.Problem("a failed DbExecuteQuery handed out a rowset");
  }
  if (result == DbErr_NoError && !rowset) host.Problem("DbExecuteQuery answered 0 without a rowset");
  if (result == DbErr_NoError) return rowset;
  DbCloseRowset(rowset, nullptr);
  return nullptr;
}

bool Close(Host& host, DbRowsetHandle* rowset) {
  return host.Ask("DbCloseRowset", {}, [&](DbErrorInfo** errors) { return DbCloseRowset(rowset, errors); }) ==
         DbErr_NoError;
}

// The columns of the result; false when the report stops.
bool FetchColumns(Host& host, DbRowsetHandle* rowset, uint32_t& count, DbFieldInfo**& columns) {
  const DbResult result = host.Ask("DbFetchRowsetFields", {DbErr_DatabaseFailure}, [&](DbErrorInfo** errors) {
    return DbFetchRowsetFields(rowset, &count, &columns, errors);
  });
  return result == DbErr_NoError;
}

// Reads the current record's value of the column field by field, and releases what the driver
// handed over as the host must: a long binary value as a global-memory block, anything else of the
// driver's memory with DbFreeFieldValue.
bool ReadField(Host& host, DbRowsetHandle* rowset, const DbFieldBinding* binding) {
  alignas(8) std::array<unsigned char, 256> buffer{};
  void* value = buffer.data();
  uint16_t isNull = 0;
  uint32_t type = DbValueType_Unset;
  uint32_t kind = DbValueKind_HostBuffer;
  const DbResult result =
      host.Ask("DbReadFieldValue", {DbErr_DatabaseFailure, DbErr_Unexpected}, [&](DbErrorInfo** errors) {
        return DbReadFieldValue(rowset, binding, 0, 0, &value, buffer.size(), &isNull, &type, &kind, errors);
      });
  if (result != DbErr_NoError) return false;
  const UncountedAllocations uncounted;
  // A long value's NULL shows only as a null pointer.
  if (isNull || (kind == DbValueKind_DriverMemory && !value)) {
    host.Note("NULL");
  } else if (kind == DbValueKind_HostBuffer) {
    host.Note(ValueText(type, value));
  } else if (type == DbValueType_Blob) {
    const std::size_t size = platform::GlobalMemorySize(value);
    host.Note(std::to_string(type) + ":" + BytesText(platform::LockGlobalMemory(value), size));
    platform::UnlockGlobalMemory(value);
    platform::FreeGlobalMemory(value);
  } else {
    host.Note(ValueText(type, value));
    DbFreeFieldValue(value);
  }
  return true;
}

// The rows read as a host that bound a buffer of each column's type and size: DbReadRecordEx fills
// them, and a column the driver would not bind is read field by field.
bool ReadBound(Host& host, DbRowsetHandle* rowset) {
  uint32_t count = 0;
  DbFieldInfo** columns = nullptr;
  bool going = FetchColumns(host, rowset, count, columns);
  std::vector<std::vector<unsigned char>> buffers;
  std::vector<Binding> bindings;
  std::vector<DbFieldBinding*> raw;
  std::vector<uint16_t> bound, nulls;
  std::vector<uint32_t> types, kinds;
  {
    const UncountedAllocations uncounted;
    buffers.resize(count);
    bindings.resize(count);
    raw.resize(count);
    bound.resize(count);
    nulls.resize(count);
    types.resize(count);
    kinds.resize(count);
  }
  for (uint32_t i = 0; going && i < count; ++i) {
    {
      const UncountedAllocations uncounted;
      buffers[i].resize(std::max<uint32_t>(columns[i]->nBytesInField, 1));
    }
    DbFieldBindingRequest request{};
    request.lookupKind = DbLookupKind_ByNumber;
    request.columnNumber = i + 1;
    request.hostBuffer = buffers[i].data();
    request.hostBufferSize = static_cast<uint32_t>(buffers[i].size());
    request.hostValueType = columns[i]->type;
    going = host.Ask("DbBindToFieldEx", {DbErr_DatabaseFailure}, [&](DbErrorInfo** errors) {
      return DbBindToFieldEx(rowset, &request, &bound[i], &raw[i], errors);
    }) == DbErr_NoError;
    bindings[i].reset(raw[i]);
  }
  const DbReadOptions options{0, 1, 0};
  for (int32_t direction = DbReadDirection_First; going; direction = DbReadDirection_Next) {
    const DbResult result =
        host.Ask("DbReadRecordEx", {DbErr_EndOfData, DbErr_DatabaseFailure, DbErr_Unexpected},
                 [&](DbErrorInfo** errors) {
                   return DbReadRecordEx(rowset, direction, nullptr, &options, raw.data(), nullptr, nullptr,
                                         count, nulls.data(), types.data(), kinds.data(), errors);
                 });
    if (result == DbErr_EndOfData) break;
    going = result == DbErr_NoError;
    for (uint32_t i = 0; going && i < count; ++i) {
      if (!bound[i]) {
        going = ReadField(host, rowset, raw[i]);
      } else {
        const UncountedAllocations uncounted;
        // A number in a buffer the host bound arrives times 100.
        double number = 0;
        if (types[i] == DbValueType_Double) {
          std::memcpy(&number, buffers[i].data(), sizeof number);
          number /= 100;
        }
        const void* value =
            types[i] == DbValueType_Double ? static_cast<const void*>(&number) : buffers[i].data();
        host.Note(nulls[i] ? "NULL" : ValueText(types[i], value));
      }
    }
  }
  DbFreeFieldList(count, columns);
  return going;
}

// The rows read field by field, with DbReadRecord moving from record to record.
bool ReadFieldByField(Host& host, DbRowsetHandle* rowset) {
  uint32_t count = 0;
  DbFieldInfo** columns = nullptr;
  bool going = FetchColumns(host, rowset, count, columns);
  std::vector<Binding> bindings;
  {
    const UncountedAllocations uncounted;
    bindings.resize(count);
  }
  for (uint32_t i = 0; going && i < count; ++i) {
    DbFieldBindingRequest request{};
    request.columnName = columns[i]->name;
    request.hostValueType = DbValueType_Unset;
    DbFieldBinding* binding = nullptr;
    going = host.Ask("DbBindToField", {DbErr_DatabaseFailure}, [&](DbErrorInfo** errors) {
      return DbBindToField(rowset, &request, &binding, errors);
    }) == DbErr_NoError;
    bindings[i].reset(binding);
  }
  const DbReadOptions options{0, 1, 0};
  for (int32_t direction = DbReadDirection_First; going; direction = DbReadDirection_Next) {
    const DbResult result = host.Ask(
        "DbReadRecord", {DbErr_EndOfData, DbErr_DatabaseFailure},
        [&](DbErrorInfo** errors) { return DbReadRecord(rowset, direction, nullptr, &options, errors); });
    if (result == DbErr_EndOfData) break;
    going = result == DbErr_NoError;
    for (uint32_t i = 0; going && i < count; ++i) going = ReadField(host, rowset, bindings[i].get());
  }
  DbFreeFieldList(count, columns);
  return going;
}

// One query run and read in the way given; the rowset is closed whatever happened.
bool Query(Host& host, DbServerHandle* server, const DbChar* sql, bool (*read)(Host&, DbRowsetHandle*)) {
  DbRowsetHandle* rowset = Execute(host, server, sql);
  if (!rowset) return false;
  const bool readAll = read(host, rowset);
  return Close(host, rowset) && readAll;
}

}  // namespace

bool HandsOutNoChain(std::string_view call) {
  return call == "DbFetchLogonUIInfo" || call == "DbHandleUIPropertyRequest";
}

std::string BytesText(const void* data, std::size_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "%zu bytes %08x", size,
                Digest(static_cast<const unsigned char*>(data), size));
  return text;
}

bool ReportOutcome::Completed() const {
  return Stopper() == nullptr;
}

const Answer* ReportOutcome::Stopper() const {
  const auto stopper = std::find_if(answers.begin(), answers.end(), Stops);
  return stopper == answers.end() ? nullptr : &*stopper;
}

ReportOutcome PlayReport(std::u16string_view dataSource) {
  Host host;
  const Dialog dialog = FillDialog(host, dataSource);
  if (dialog) {
    Server server = LogOn(host, *dialog->properties);
    if (server && ListTables(host, server.get())) {
      const Table table = FetchTable(host, server.get());
      if (table && DescribeTable(host, server.get(), table.get()) &&
          Query(host, server.get(), kShortQuery, ReadBound))
        Query(host, server.get(), kQuery, ReadFieldByField);
    }
    if (server)
      host.Ask("DbLogoffServer", {},
               [&](DbErrorInfo**) { return DbLogoffServer(server.release(), nullptr); });
  }
  return host.Finish();
}

}  // namespace ovdb::report_testing
