#include "tests/query/query_session.h"

#include <cstring>

#include "platform/global_memory.h"

namespace ovdb::query_testing {

using logon_testing::HostLogon;
using logon_testing::Setting16;
using logon_testing::ToUtf8;

QuerySession::QuerySession(const DatabaseProfile& profile, const char16_t* queryBuilderSearchPath)
    : driver_(1, queryBuilderSearchPath) {
  const std::string prefix = profile.prefix;
  HostLogon logon;
  logon.Text(u"DSN", Setting16((prefix + "_DSN").c_str()));
  if (profile.needsCredentials) {
    logon.Text(u"User ID", Setting16((prefix + "_USER").c_str()))
        .Text(u"Password", Setting16((prefix + "_PASSWORD").c_str()));
  }
  logon_.emplace(logon_testing::LogOn(logon.get()));
}

QuerySession::~QuerySession() {
  logon_.reset();
}

void QuerySession::Run(const std::u16string& sql) {
  Rowset rowset = Open(sql);
}

Rowset QuerySession::Open(const std::u16string& sql) {
  DbRowsetHandle* rowset = nullptr;
  Errors errors;
  const DbResult result = DbExecuteQuery(server(), DbExecuteMode_Direct, nullptr, nullptr, sql.c_str(),
                                         nullptr, &rowset, nullptr, &errors.head);
  EXPECT_EQ(result, 0u) << ToUtf8(errors.Text()) << "\n" << ToUtf8(sql.substr(0, 200));
  return Rowset(rowset);
}

DbFieldBindingRequest ByNumber(uint32_t number, void* buffer, uint32_t size, uint32_t type) {
  DbFieldBindingRequest request{};
  request.lookupKind = DbLookupKind_ByNumber;
  request.columnNumber = number;
  request.hostBuffer = buffer;
  request.hostBufferSize = size;
  request.hostValueType = type;
  return request;
}

DbFieldBindingRequest ByName(const DbChar* name, uint32_t occurrence) {
  DbFieldBindingRequest request{};
  request.lookupKind = 0;
  request.columnName = name;
  request.occurrence = occurrence;
  request.hostValueType = DbValueType_Unset;
  return request;
}

Binding Bind(DbRowsetHandle* rowset, uint32_t number) {
  const DbFieldBindingRequest request = ByNumber(number);
  DbFieldBinding* binding = nullptr;
  EXPECT_EQ(DbBindToField(rowset, &request, &binding, nullptr), 0u);
  return Binding(binding);
}

DbResult Fetch(DbRowsetHandle* rowset) {
  const DbReadOptions options{0, 1, 0};
  return DbReadRecord(rowset, DbReadDirection_Next, nullptr, &options, nullptr);
}

std::vector<std::byte> BytesOf(const void* data, std::size_t size) {
  std::vector<std::byte> bytes(size);
  if (size) std::memcpy(bytes.data(), data, size);
  return bytes;
}

std::vector<std::byte> TextBytes(const std::u16string& text) {
  return BytesOf(text.data(), text.size() * sizeof(char16_t));
}

std::string SqliteTextOfHex(const std::string& hex) {
  return "CAST(X'" + hex + "' AS TEXT)";
}
std::string PostgresTextOfHex(const std::string& hex) {
  return "convert_from(decode('" + hex + "', 'hex'), 'UTF8')";
}
std::string MariadbTextOfHex(const std::string& hex) {
  return "CONVERT(X'" + hex + "' USING utf8mb4)";
}

std::size_t SizeOfType(uint32_t type) {
  switch (type) {
    case DbValueType_Boolean:
      return 2;
    case DbValueType_Int32:
    case DbValueType_UInt32:
      return 4;
    case DbValueType_Date:
    case DbValueType_Time:
    case DbValueType_DateTime:
      return 12;
    case DbValueType_Decimal:
      return 16;
    default:
      return 8;
  }
}

namespace {
std::size_t TextLength(const void* text) {
  const auto* units = static_cast<const char16_t*>(text);
  std::size_t length = 0;
  while (units[length]) ++length;
  return length;
}
}  // namespace

ReadValue Read(DbRowsetHandle* rowset, const DbFieldBinding* binding, uint32_t hostSize) {
  std::vector<std::byte> host(hostSize, std::byte{0x5A});
  void* value = hostSize ? host.data() : nullptr;
  ReadValue read;
  Errors errors;
  read.result = DbReadFieldValue(rowset, binding, 0, 0, &value, hostSize, &read.isNull, &read.type,
                                 &read.kind, &errors.head);
  EXPECT_TRUE(read.result == 0 || errors.head == nullptr || !errors.Text().empty());
  read.pointerNull = value == nullptr;
  if (read.result != 0 || !value || read.isNull == 1) return read;
  if (read.kind == DbValueKind_HostBuffer) {
    EXPECT_EQ(value, host.data());
    const bool text = read.type == DbValueType_String || read.type == DbValueType_Memo;
    read.bytes = BytesOf(value, text ? TextLength(value) * sizeof(char16_t) : SizeOfType(read.type));
  } else if (read.type == DbValueType_Blob) {
    void* block = value;
    read.bytes = BytesOf(platform::LockGlobalMemory(block), platform::GlobalMemorySize(block));
    platform::UnlockGlobalMemory(block);
    platform::FreeGlobalMemory(block);
  } else if (read.type == DbValueType_Memo || read.type == DbValueType_String) {
    read.bytes = BytesOf(value, TextLength(value) * sizeof(char16_t));
    DbFreeFieldValue(value);
  } else {
    read.bytes = BytesOf(value, SizeOfType(read.type));
    DbFreeFieldValue(value);
  }
  return read;
}

std::u16string FirstValue(DbServerHandle* server, std::u16string_view sql, Rowset* kept) {
  DbRowsetHandle* raw = nullptr;
  DbErrorInfo* errors = nullptr;
  const std::u16string query(sql);
  const DbResult opened = DbExecuteQuery(server, DbExecuteMode_Direct, nullptr, nullptr, query.c_str(),
                                         nullptr, &raw, nullptr, &errors);
  const std::string why = logon_testing::ChainText(errors);
  DbFreeErrorInfo(errors);
  Rowset rowset(raw);
  if (opened != DbErr_NoError)
    return logon_testing::ToUtf16("(the query answered " + std::to_string(opened) + ": " + why + ")");
  std::u16string value = u"(no row)";
  const DbFieldBindingRequest request = ByNumber(1);
  const DbReadOptions options{0, 1, 0};
  DbFieldBinding* binding = nullptr;
  if (DbBindToField(rowset.get(), &request, &binding, nullptr) != DbErr_NoError) {
    value = u"(the binding failed)";
  } else if (DbReadRecord(rowset.get(), DbReadDirection_Next, nullptr, &options, nullptr) == DbErr_NoError) {
    void* data = nullptr;
    uint16_t isNull = 0;
    uint32_t type = 0;
    uint32_t kind = 0;
    const DbResult read =
        DbReadFieldValue(rowset.get(), binding, 0, 0, &data, 0, &isNull, &type, &kind, nullptr);
    value = read == DbErr_NoError && data && !isNull ? std::u16string(static_cast<const char16_t*>(data))
                                                     : u"(no value)";
    DbFreeFieldValue(data);
  }
  DbFreeFieldBinding(binding);
  if (kept) *kept = std::move(rowset);
  return value;
}

}  // namespace ovdb::query_testing
