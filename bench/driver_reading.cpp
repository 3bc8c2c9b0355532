/*
 * Runs statements through the driver's exports and reads their rows in three ways: whole records
 * into bound buffers, field by field, or the first column as memory the driver hands over. The
 * first two share a path: open a Rowset, describe its fields, give each a HostField with a
 * binding, then loop in ReadUntilEnd while SettledMemory watches the allocations. A failed
 * execute, bind or read ends in Fail, which turns the error chain into a DriverFailure. The
 * readers work on a server handle such as the one a DriverLogon holds.
 */
#include "bench/driver_reading.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "dbdll/odbc/api/odbc_headers.h"
#include "platform/utf.h"

namespace ovdb::bench {
namespace {

// Buffers settle, and the driver's first-row work is done, within the first rows.
constexpr uint64_t kFirstRows = 100;

// The message is finished before the chain is released, because codes and texts are read from its
// nodes. A node without text adds only its code.
[[noreturn]] void Fail(std::string_view what, DbResult result, DbErrorInfo* errors) {
  std::string text = std::string(what) + " answered " + std::to_string(result);
  for (const DbErrorInfo* node = errors; node; node = node->next) {
    text += " [" + std::to_string(node->code) + "] ";
    if (node->text) text += platform::Utf16ToUtf8(node->text);
  }
  DbFreeErrorInfo(errors);
  throw DriverFailure(text);
}

// A logon record as a host builds it: text properties that the record borrows.
class LogonRecord {
 public:
  // The record points at its own collection_ member, so it has to be used where it was built; a
  // copy would still refer to the first object's properties.
  LogonRecord() {
    collection_.size = sizeof(DbPropertyCollection);
    logon_.size = sizeof(DbLogonInfo);
    logon_.properties = &collection_;
  }

  // Copies both strings, then links text, value and property by pointer. After a DSN and a user
  // ID, count is 2 and items leads to two properties, all owned by this object.
  void Add(std::u16string_view name, std::u16string_view text) {
    TypedValue& value = values_.emplace_back();
    value.size = sizeof(TypedValue);
    value.kind = TypedValueKind_Scalar;
    value.valueType = DbValueType_String;
    value.data = texts_.emplace_back(text).data();
    DbProperty& property = properties_.emplace_back();
    property.size = sizeof(DbProperty);
    property.name = texts_.emplace_back(name).data();
    property.valueType = DbValueType_String;
    property.value = &value;
    items_.push_back(&property);
    collection_.count = static_cast<uint32_t>(items_.size());
    // Set again on each call, since push_back may have moved the vector's storage.
    collection_.items = items_.data();
  }

  const DbLogonInfo* get() const { return &logon_; }

 private:
  DbLogonInfo logon_{};
  DbPropertyCollection collection_{};
  std::vector<DbProperty*> items_;
  // Deques, because growing at the end leaves earlier elements where they are. Vectors would move
  // them and break the stored pointers, including those to short texts that are kept inside the
  // string object itself.
  std::deque<DbProperty> properties_;
  std::deque<TypedValue> values_;
  std::deque<std::u16string> texts_;
};

class Rowset {
 public:
  Rowset(DbServerHandle* server, std::u16string_view query) {
    const std::u16string text(query);
    DbErrorInfo* errors = nullptr;
    Expect("DbExecuteQuery",
           DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, text.c_str(), nullptr, &rowset_,
                          nullptr, &errors),
           errors);
  }
  // Errors from closing are released and dropped, since a destructor must not throw.
  ~Rowset() {
    DbErrorInfo* errors = nullptr;
    DbCloseRowset(rowset_, &errors);
    DbFreeErrorInfo(errors);
  }
  Rowset(const Rowset&) = delete;
  Rowset& operator=(const Rowset&) = delete;

  DbRowsetHandle* get() const { return rowset_; }

 private:
  DbRowsetHandle* rowset_ = nullptr;
};

struct FieldDescription {
  uint32_t type = DbValueType_Unset;
  uint32_t bytes = 0;
};

// Copies type and size out of the driver's list, so the list is released here and callers hold
// plain values.
std::vector<FieldDescription> DescribeFields(DbRowsetHandle* rowset) {
  uint32_t count = 0;
  DbFieldInfo** fields = nullptr;
  DbErrorInfo* errors = nullptr;
  Expect("DbFetchRowsetFields", DbFetchRowsetFields(rowset, &count, &fields, &errors), errors);
  std::vector<FieldDescription> descriptions;
  for (uint32_t index = 0; index < count; ++index) {
    descriptions.push_back({fields[index]->type, fields[index]->nBytesInField});
  }
  DbFreeFieldList(count, fields);
  return descriptions;
}

struct FreeBinding {
  void operator()(DbFieldBinding* binding) const noexcept { DbFreeFieldBinding(binding); }
};
using Binding = std::unique_ptr<DbFieldBinding, FreeBinding>;

// The driver's columns count from 1, so index 0 asks for column 1. The request names no buffer and
// no wanted type; ReadBoundRecords fills these in, while the other readers send it as it is.
DbFieldBindingRequest RequestByNumber(uint32_t index) {
  DbFieldBindingRequest request{};
  request.lookupKind = DbLookupKind_ByNumber;
  request.columnNumber = index + 1;
  request.hostValueType = DbValueType_Unset;
  return request;
}

// A column and the host's buffer for its values.
struct HostField {
  uint32_t type = DbValueType_Unset;
  uint32_t size = 0;
  std::unique_ptr<std::byte[]> buffer;
  Binding binding;
  // The value is in the buffer once the record is read; otherwise DbReadFieldValue fetches it.
  uint16_t deliveredByRecord = 0;
};

// The buffer a host gives a field of this description: integers and texts of their own type and
// size, other numbers as doubles, dates and times as date-times. A buffer never holds less than the
// field's bytes.
HostField HostFieldFor(const FieldDescription& field) {
  // A text described with 42 bytes gets 42, a decimal gets the size of a double, and a date of 4
  // bytes gets max(4, 16) = 16. Types not listed, blobs among them, keep the type Unset and the
  // described size.
  HostField host;
  switch (field.type) {
    case DbValueType_Int8:
    case DbValueType_UInt8:
    case DbValueType_Int16:
    case DbValueType_UInt16:
    case DbValueType_Int32:
    case DbValueType_UInt32:
    case DbValueType_String:
      host.type = field.type;
      host.size = field.bytes;
      break;
    case DbValueType_Double:
    case DbValueType_Currency:
    case DbValueType_Decimal:
    case DbValueType_Int64:
    case DbValueType_UInt64:
      host.type = DbValueType_Double;
      host.size = sizeof(double);
      break;
    case DbValueType_Date:
    case DbValueType_Time:
    case DbValueType_DateTime:
      // The driver reads date-times as the 16-byte timestamp structure and wants a buffer as large
      // as that, although it delivers 12 bytes.
      host.type = DbValueType_DateTime;
      host.size = std::max<uint32_t>(field.bytes, sizeof(SQL_TIMESTAMP_STRUCT));
      break;
    default:
      host.size = field.bytes;
      break;
  }
  host.buffer = std::make_unique<std::byte[]>(host.size);
  return host;
}

// Counts what reading allocates once the first rows are read.
class SettledMemory {
 public:
  void Row(ReadMemory& memory) {
    // The increment comes first, so the snapshot is taken once, after the hundredth row and its
    // values have been read.
    if (++memory.rows == kFirstRows) start_ = CurrentAllocations();
  }
  void Finish(ReadMemory& memory) const {
    // Up to 100 rows there is nothing to compare and the settled figures stay zero; 250 rows give
    // 150 settled ones.
    if (memory.rows <= kFirstRows) return;
    const AllocationTally end = CurrentAllocations();
    memory.settledRows = memory.rows - kFirstRows;
    memory.settledAllocations = end.allocations - start_.allocations;
    memory.liveByteGrowth = end.liveBytes - start_.liveBytes;
  }

 private:
  AllocationTally start_;
};

// Offers the host's buffer through value, which the driver may redirect to memory of its own. A
// null value takes the same path, as isNull is not looked at.
void ReadValue(DbRowsetHandle* rowset, const DbFieldBinding* binding, std::byte* buffer, uint32_t size,
               ReadMemory& memory) {
  void* value = buffer;
  uint16_t isNull = 0;
  uint32_t type = DbValueType_Unset;
  uint32_t kind = DbValueKind_HostBuffer;
  DbErrorInfo* errors = nullptr;
  const DbResult result =
      DbReadFieldValue(rowset, binding, 0, 0, &value, size, &isNull, &type, &kind, &errors);
  if (result != DbErr_NoError) Fail("DbReadFieldValue", result, errors);
  // Only a pointer that has left the host's buffer and is marked as driver memory goes back to the
  // driver. Releasing the buffer itself would free memory that the HostField owns.
  if (value && value != buffer && kind == DbValueKind_DriverMemory) {
    DbFreeFieldValue(value);
    ++memory.driverBuffers;
  }
}

// True for a record read, false at the end of the data; any other answer fails the run.
bool RecordRead(std::string_view what, DbResult result, DbErrorInfo* errors) {
  if (result == DbErr_EndOfData) {
    DbFreeErrorInfo(errors);
    return false;
  }
  if (result != DbErr_NoError) Fail(what, result, errors);
  return true;
}

// Reads record after record with its values until the end, counting what the rows after the first
// ones allocate.
template <typename ReadRecordAndValues>
ReadMemory ReadUntilEnd(ReadRecordAndValues readRecordAndValues) {
  // A row is counted after the callback has read its record and values, so the call that meets the
  // end of the data adds none. A DriverFailure from the callback passes through and no figures are
  // returned.
  ReadMemory memory;
  SettledMemory settled;
  while (readRecordAndValues(memory)) settled.Row(memory);
  settled.Finish(memory);
  return memory;
}

// Releases a value that the driver handed over, as its host would once done with it; the host knows
// no length of a text without reading it through, which is no part of reading it.
bool ReleaseHandedOver(void* value, uint32_t type) {
  // A null pointer means there is nothing to release, and the false answer keeps it out of the
  // count in ReadLongValues.
  if (!value) return false;
  if (type == DbValueType_Blob)
    std::free(value);  // NOLINT(cppcoreguidelines-no-malloc): a global-memory block is the host's to free
  else
    DbFreeFieldValue(value);
  return true;
}

}  // namespace

// On a bad answer Fail releases the chain before it throws; a chain that accompanies a success is
// released here.
void Expect(std::string_view what, DbResult result, DbErrorInfo* errors) {
  if (result != DbErr_NoError) Fail(what, result, errors);
  if (errors) DbFreeErrorInfo(errors);
}

StartedDriver::StartedDriver() {
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  // The destructor does not run for an object whose constructor throws, so DbTerminate is called
  // here before the throw.
  if (const DbResult result = DbInitialize(&info, u"en"); result != DbErr_NoError) {
    DbTerminate();
    throw DriverFailure("DbInitialize answered " + std::to_string(result));
  }
}

StartedDriver::~StartedDriver() {
  DbTerminate();
}

DriverLogon::DriverLogon(const BenchDatabase& database) {
  LogonRecord logon;
  logon.Add(u"DSN", database.dsn);
  // An empty user or password is left out of the record instead of being passed as an empty text.
  if (!database.user.empty()) logon.Add(u"User ID", database.user);
  if (!database.password.empty()) logon.Add(u"Password", database.password);
  DbLogonInfo* completed = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult result = DbLogonServer(logon.get(), &completed, nullptr, nullptr, u"en", &server_, &errors);
  // Comes before Expect, whose throw would skip the release.
  DbFreeLogonInfo(completed);
  Expect("DbLogonServer", result, errors);
}

DriverLogon::~DriverLogon() {
  DbLogoffServer(server_, nullptr);
}

ReadMemory ReadBoundRecords(DbServerHandle* server, std::u16string_view query) {
  // Declared first and so destroyed last: the bindings held in fields are freed before the rowset
  // closes, also when a call below throws.
  const Rowset rowset(server, query);
  std::vector<HostField> fields;
  for (const FieldDescription& description : DescribeFields(rowset.get())) {
    // This reference is good for one pass only, since the next emplace_back may move the
    // HostField. The byte array does not move with it, so the buffer address given to the driver
    // stays right.
    HostField& field = fields.emplace_back(HostFieldFor(description));
    DbFieldBindingRequest request = RequestByNumber(static_cast<uint32_t>(fields.size() - 1));
    request.hostBuffer = field.buffer.get();
    request.hostBufferSize = field.size;
    request.hostValueType = field.type;
    DbFieldBinding* binding = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult result =
        DbBindToFieldEx(rowset.get(), &request, &field.deliveredByRecord, &binding, &errors);
    // Takes ownership before Expect can throw, so a binding that came with a failed answer is
    // freed too.
    field.binding.reset(binding);
    Expect("DbBindToFieldEx", result, errors);
  }
  const auto count = static_cast<uint32_t>(fields.size());
  std::vector<DbFieldBinding*> bindings;
  bindings.reserve(fields.size());
  // The values that the record does not deliver are read one by one after it.
  std::vector<const HostField*> readByValue;
  // Runs once fields has stopped growing, which keeps the pointers into it valid. With three
  // columns of which one is not delivered, bindings gets three entries and readByValue one.
  for (const HostField& field : fields) {
    bindings.push_back(field.binding.get());
    if (!field.deliveredByRecord) readByValue.push_back(&field);
  }
  // Sized before the loop, so that these arrays add nothing to the allocations counted for the
  // settled rows.
  std::vector<uint16_t> nullFlags(count);
  std::vector<uint32_t> types(count);
  std::vector<uint32_t> kinds(count);
  DbReadOptions options{};
  options.fetchOption = 1;

  return ReadUntilEnd([&](ReadMemory& memory) {
    DbErrorInfo* errors = nullptr;
    const DbResult result =
        DbReadRecordEx(rowset.get(), DbReadDirection_Next, nullptr, &options, bindings.data(), nullptr,
                       nullptr, count, nullFlags.data(), types.data(), kinds.data(), &errors);
    if (!RecordRead("DbReadRecordEx", result, errors)) return false;
    for (const HostField* field : readByValue)
      ReadValue(rowset.get(), field->binding.get(), field->buffer.get(), field->size, memory);
    return true;
  });
}

// Binds without a host buffer, so the record call only moves to the next row and each value costs
// a DbReadFieldValue call of its own.
ReadMemory ReadEveryField(DbServerHandle* server, std::u16string_view query) {
  const Rowset rowset(server, query);
  std::vector<HostField> fields;
  for (const FieldDescription& description : DescribeFields(rowset.get())) {
    HostField& field = fields.emplace_back(HostFieldFor(description));
    // Large enough for any short value the driver delivers without a buffer bound to the column.
    field.size = std::max<uint32_t>(description.bytes, sizeof(DbDecimal) + sizeof(DbDateTime));
    // Replaces the array from HostFieldFor, which may be smaller. Size and array have to change
    // together, because ReadValue passes both to the driver.
    field.buffer = std::make_unique<std::byte[]>(field.size);
    const DbFieldBindingRequest request = RequestByNumber(static_cast<uint32_t>(fields.size() - 1));
    DbFieldBinding* binding = nullptr;
    DbErrorInfo* errors = nullptr;
    const DbResult result = DbBindToField(rowset.get(), &request, &binding, &errors);
    field.binding.reset(binding);
    Expect("DbBindToField", result, errors);
  }
  DbReadOptions options{};
  options.fetchOption = 1;

  return ReadUntilEnd([&](ReadMemory& memory) {
    DbErrorInfo* errors = nullptr;
    const DbResult result = DbReadRecord(rowset.get(), DbReadDirection_Next, nullptr, &options, &errors);
    if (!RecordRead("DbReadRecord", result, errors)) return false;
    for (const HostField& field : fields)
      ReadValue(rowset.get(), field.binding.get(), field.buffer.get(), field.size, memory);
    return true;
  });
}

uint64_t ReadLongValues(DbServerHandle* server, std::u16string_view query) {
  const Rowset rowset(server, query);
  const std::vector<FieldDescription> fields = DescribeFields(rowset.get());
  // Guards the request for the first column and the fields.front() in the loop, which is undefined
  // on an empty vector.
  if (fields.empty()) throw DriverFailure("the long values' statement has no columns");
  const DbFieldBindingRequest request = RequestByNumber(0);
  DbFieldBinding* bound = nullptr;
  DbErrorInfo* errors = nullptr;
  const DbResult bindResult = DbBindToField(rowset.get(), &request, &bound, &errors);
  const Binding binding(bound);
  Expect("DbBindToField", bindResult, errors);
  DbReadOptions options{};
  options.fetchOption = 1;

  uint64_t total = 0;
  for (;;) {
    DbErrorInfo* readErrors = nullptr;
    const DbResult result = DbReadRecord(rowset.get(), DbReadDirection_Next, nullptr, &options, &readErrors);
    if (!RecordRead("DbReadRecord", result, readErrors)) break;
    void* value = nullptr;
    uint16_t isNull = 0;
    // Starts as the described type, because ReleaseHandedOver chooses by it how the value is
    // freed.
    uint32_t type = fields.front().type;
    uint32_t kind = DbValueKind_HostBuffer;
    DbErrorInfo* valueErrors = nullptr;
    // A null pointer with size 0 offers no host buffer, so a pointer that comes back is the
    // driver's and has to be released once.
    Expect(
        "DbReadFieldValue",
        DbReadFieldValue(rowset.get(), binding.get(), 0, 0, &value, 0, &isNull, &type, &kind, &valueErrors),
        valueErrors);
    // A record whose pointer stays null is read but not counted: three records with one such value
    // give 2.
    if (ReleaseHandedOver(value, type)) ++total;
  }
  return total;
}

}  // namespace ovdb::bench
