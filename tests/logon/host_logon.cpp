/*
 * Builds the logon records that tests hand to DbLogonServer and turns what comes back into owned
 * handles and comparable text. HostLogon keeps names, values and records in its own containers,
 * and LogOn passes the finished record on and returns a LogonAnswer that releases the results when
 * it ends. Property trees and error chains are flattened into strings for the checks. A
 * StartedDriver brackets all of this with DbInitialize and DbTerminate, so a test declares it
 * before its answers, which are then destroyed first.
 */
#include "tests/logon/host_logon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/utf.h"
#include "tests/support/test_databases.h"

namespace ovdb::logon_testing {

// The record points at collection_ inside this same object, so it is usable only while the
// HostLogon lives and stays in place. Add sets the count and the items.
HostLogon::HostLogon() {
  collection_.size = sizeof(DbPropertyCollection);
  logon_.size = sizeof(DbLogonInfo);
  logon_.properties = &collection_;
}

// The data pointer is stored and not copied, so the bytes must live as long as the record.
// Addresses of elements in values_, properties_ and texts_ go into the record too, so those
// containers must not move their elements as they grow.
DbProperty& HostLogon::Add(std::u16string_view name, uint32_t type, void* data) {
  TypedValue& value = values_.emplace_back();
  value.size = sizeof(TypedValue);
  value.kind = TypedValueKind_Scalar;
  value.valueType = type;
  value.data = data;
  DbProperty& property = properties_.emplace_back();
  property.size = sizeof(DbProperty);
  property.name = texts_.emplace_back(name).data();
  property.valueType = type;
  property.value = &value;
  items_.push_back(&property);
  collection_.count = static_cast<uint32_t>(items_.size());
  // Adding an item can move the pointer array, so its address is taken again after each one.
  collection_.items = items_.data();
  return property;
}

// The value is stored before Add stores the name in the same container. A short string keeps its
// characters inside the string object, so moving it would leave the data pointer dangling.
HostLogon& HostLogon::Text(std::u16string_view name, std::u16string_view value) {
  Add(name, DbValueType_String, texts_.emplace_back(value).data());
  return *this;
}

HostLogon& HostLogon::Boolean(std::u16string_view name, bool value) {
  std::vector<unsigned char>& bytes = data_.emplace_back(sizeof(DbBool));
  const DbBool flag = value ? 1 : 0;
  std::memcpy(bytes.data(), &flag, sizeof flag);
  Add(name, DbValueType_Boolean, bytes.data());
  return *this;
}

// Nothing in the record gives the length of the data, so the type has to match the bytes: four
// here, eight in Int64.
HostLogon& HostLogon::Int32(std::u16string_view name, int32_t value) {
  std::vector<unsigned char>& bytes = data_.emplace_back(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  Add(name, DbValueType_Int32, bytes.data());
  return *this;
}

HostLogon& HostLogon::Int64(std::u16string_view name, int64_t value) {
  std::vector<unsigned char>& bytes = data_.emplace_back(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  Add(name, DbValueType_Int64, bytes.data());
  return *this;
}

namespace {

// A value that is missing, not scalar or without data reads as "(none)". Types other than text and
// Boolean show only their type number.
std::u16string ValueText(const TypedValue* value) {
  if (!value || value->kind != TypedValueKind_Scalar || !value->data) return u"(none)";
  switch (value->valueType) {
    case DbValueType_String:
    case DbValueType_Memo:
      return static_cast<const DbChar*>(value->data);
    case DbValueType_Boolean: {
      DbBool flag = 0;
      std::memcpy(&flag, value->data, sizeof flag);
      return flag ? u"true" : u"false";
    }
    default:
      return u"(type " + ToUtf16(std::to_string(value->valueType)) + u")";
  }
}

// Walks the tree depth first, with children two spaces deeper than their parent. A property A
// without a value and its true Boolean child B give "A=(none)" and "  B=true". A null collection
// ends the recursion.
void Describe(const DbPropertyCollection* collection, const std::u16string& indent,
              std::vector<std::u16string>& lines) {
  if (!collection || !collection->items) return;
  for (uint32_t i = 0; i < collection->count; ++i) {
    const DbProperty* property = collection->items[i];
    if (!property) continue;
    lines.push_back(indent + (property->name ? property->name : u"") + u"=" + ValueText(property->value));
    Describe(property->children, indent + u"  ", lines);
  }
}

// Looks at a property, then its children, then its next sibling, and the first exact match wins. A
// nested name is therefore found before the same name later on the top level.
const DbProperty* Find(const DbPropertyCollection* collection, std::u16string_view name) {
  if (!collection || !collection->items) return nullptr;
  for (uint32_t i = 0; i < collection->count; ++i) {
    const DbProperty* property = collection->items[i];
    if (!property) continue;
    if (property->name && name == property->name) return property;
    if (const DbProperty* found = Find(property->children, name)) return found;
  }
  return nullptr;
}

}  // namespace

std::vector<std::u16string> DescribeProperties(const DbPropertyCollection* collection) {
  std::vector<std::u16string> lines;
  Describe(collection, u"", lines);
  return lines;
}

// No value means that no such property exists. One that exists without a readable value gives
// "(none)" instead.
std::optional<std::u16string> PropertyText(const DbPropertyCollection* collection, std::u16string_view name) {
  const DbProperty* property = Find(collection, name);
  if (!property) return std::nullopt;
  return ValueText(property->value);
}

// The source is left with null pointers, so its destructor does not release the same handle and
// records again.
LogonAnswer::LogonAnswer(LogonAnswer&& other) noexcept
    : result(other.result),
      server(std::exchange(other.server, nullptr)),
      completed(std::exchange(other.completed, nullptr)),
      errors(std::exchange(other.errors, nullptr)) {}

LogonAnswer::~LogonAnswer() {
  EXPECT_EQ(DbLogoffServer(server, nullptr), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(DbFreeLogonInfo(completed), static_cast<DbResult>(DbErr_NoError));
  EXPECT_EQ(DbFreeErrorInfo(errors), static_cast<DbResult>(DbErr_NoError));
}

std::vector<std::u16string> LogonAnswer::ErrorTexts() const {
  std::vector<std::u16string> texts;
  // A node without text still adds an empty entry, so there is one entry for each node.
  for (const DbErrorInfo* node = errors; node; node = node->next)
    texts.emplace_back(node->text ? node->text : u"");
  return texts;
}

std::u16string LogonAnswer::AllErrorText() const {
  std::u16string all;
  for (const std::u16string& text : ErrorTexts()) all += text + u"\n";
  return all;
}

std::string ChainText(const DbErrorInfo* head) {
  std::string text;
  for (const DbErrorInfo* node = head; node; node = node->next) {
    // Leading nodes without text bring no separator: "", "A", "B" gives "A / B".
    if (!text.empty()) text += " / ";
    text += ToUtf8(node->text ? node->text : u"");
  }
  return text;
}

// The call writes straight into the answer, so whatever it hands back is released even when the
// logon fails.
LogonAnswer LogOn(const DbLogonInfo* logon) {
  LogonAnswer answer;
  answer.result =
      DbLogonServer(logon, &answer.completed, nullptr, nullptr, u"en", &answer.server, &answer.errors);
  return answer;
}

std::optional<std::u16string> ServerName(DbServerHandle* server) {
  DbChar* name = nullptr;
  const DbResult result = DbFetchServerName(server, &name, nullptr);
  if (result != DbErr_NoError) return std::nullopt;
  // The name is copied before DbFreeString releases it, and a null name from a successful call
  // becomes empty text.
  std::u16string text = name ? name : u"";
  DbFreeString(name);
  return text;
}

std::string Setting(const char* name) {
  return testing::DatabaseSetting(name);
}

std::u16string Setting16(const char* name) {
  return ToUtf16(Setting(name));
}

// A setting of "5432" gives "5433". std::stoi throws if the setting does not start with a number.
std::u16string ClosedPort() {
  // The PostgreSQL port plus one: servers.sh draws ports at random far apart, and nothing of ours
  // listens beside them.
  return ToUtf16(std::to_string(std::stoi(Setting("OVDB_TEST_POSTGRES_PORT")) + 1));
}

std::u16string HostPath(const std::string& path) {
  return ToUtf16(testing::LocalPath(path));
}

std::string ReadFileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string text;
  // Each line gets its newline back, so a last line without one gains it. A file that cannot be
  // opened reads as empty text.
  for (std::string line; std::getline(file, line);) text += line + "\n";
  return text;
}

std::u16string ToUtf16(std::string_view text) {
  return platform::Utf8ToUtf16(text);
}

std::string ToUtf8(std::u16string_view text) {
  return platform::Utf16ToUtf8(text);
}

// The driver runs on this machine's own file system, also under Wine, so the path is written with
// "/".
CallLog::CallLog(const char* name) : path_(Setting("OVDB_TEST_SCRIPTED_FOLDER") + "/" + name) {
  // A log left by an earlier run would add its calls to those a test counts. Removing a file that
  // does not exist is no error.
  std::filesystem::remove(path_);
}

CallLog::~CallLog() {
  std::filesystem::remove(path_);
}

// Writes the driver of each data source into the registry on Windows builds; elsewhere it does
// nothing and leaves the parameter unused.
void RegisterTestDataSources([[maybe_unused]] platform::testing::ScopedRegistry& registry) {
#ifdef _WIN32
  const std::pair<const char*, const char16_t*> sources[] = {
      {"OVDB_TEST_SQLITE_DSN", u"libsqlite3odbc.so"},
      {"OVDB_TEST_POSTGRES_DSN", u"psqlodbcw.so"},
      {"OVDB_TEST_MARIADB_DSN", u"libmaodbc.so"},
  };
  for (const auto& [setting, driver] : sources) {
    registry.Set(platform::RegistryRoot::LocalMachine, u"Software\\ODBC\\ODBC.INI\\" + Setting16(setting),
                 u"Driver", std::u16string(driver));
  }
#endif
}

StartedDriver::StartedDriver(uint32_t hostMode, const char16_t* queryBuilderSearchPath) {
  std::u16string searchPath = queryBuilderSearchPath ? queryBuilderSearchPath : u"";
  DbInitInfo info{};
  info.size = sizeof(DbInitInfo);
  info.hostMode = hostMode;
  // A null path is passed on as null and not as empty text. The local copy has to live through the
  // DbInitialize call.
  info.queryBuilderSearchPath = queryBuilderSearchPath ? searchPath.data() : nullptr;
  EXPECT_EQ(DbInitialize(&info, u"en"), static_cast<DbResult>(DbErr_NoError));
}

StartedDriver::~StartedDriver() {
  EXPECT_EQ(DbTerminate(), static_cast<DbResult>(DbErr_NoError));
}

}  // namespace ovdb::logon_testing
