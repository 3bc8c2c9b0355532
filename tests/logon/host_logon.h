// The host's side of a logon, for tests that go through the driver's exports: logon records built
// the way a host builds them, the databases the test run started, and what a logon answered.
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ovdb/ovdb.h"
#include "platform/testing/registry_fixture.h"

namespace ovdb::logon_testing {

// A logon record and its properties, owned by the test as a host owns what it hands in.
class HostLogon {
 public:
  HostLogon();
  HostLogon(const HostLogon&) = delete;
  HostLogon& operator=(const HostLogon&) = delete;

  HostLogon& Text(std::u16string_view name, std::u16string_view value);
  HostLogon& Boolean(std::u16string_view name, bool value);
  HostLogon& Int32(std::u16string_view name, int32_t value);
  HostLogon& Int64(std::u16string_view name, int64_t value);

  const DbLogonInfo* get() const { return &logon_; }

 private:
  DbProperty& Add(std::u16string_view name, uint32_t type, void* data);

  DbLogonInfo logon_{};
  DbPropertyCollection collection_{};
  std::vector<DbProperty*> items_;
  std::deque<DbProperty> properties_;
  std::deque<TypedValue> values_;
  std::deque<std::u16string> texts_;
  std::deque<std::vector<unsigned char>> data_;
};

// "name=value" for each property of the collection, children indented below their parent.
std::vector<std::u16string> DescribeProperties(const DbPropertyCollection* collection);
// The text of one property found by name at any depth; nothing when absent.
std::optional<std::u16string> PropertyText(const DbPropertyCollection* collection, std::u16string_view name);

// What DbLogonServer answered; releases what it was handed.
struct LogonAnswer {
  LogonAnswer() = default;
  LogonAnswer(const LogonAnswer&) = delete;
  LogonAnswer& operator=(const LogonAnswer&) = delete;
  LogonAnswer(LogonAnswer&& other) noexcept;
  ~LogonAnswer();

  // The chain's texts, head first.
  std::vector<std::u16string> ErrorTexts() const;
  std::u16string AllErrorText() const;

  DbResult result = DbErr_Unexpected;
  DbServerHandle* server = nullptr;
  DbLogonInfo* completed = nullptr;
  DbErrorInfo* errors = nullptr;
};
LogonAnswer LogOn(const DbLogonInfo* logon);

// The texts of an error chain as UTF-8, head first, " / " between them: for a failure's message.
std::string ChainText(const DbErrorInfo* head);

// The display name that DbFetchServerName answers, or nothing when it fails.
std::optional<std::u16string> ServerName(DbServerHandle* server);

// A setting that the databases' env file exported; the test fails without it.
std::string Setting(const char* name);
std::u16string Setting16(const char* name);
// A port on the loopback address where no server listens.
std::u16string ClosedPort();
// A file path in the form the driver is given it on this system.
std::u16string HostPath(const std::string& path);

// A file's bytes; empty when it cannot be read.
std::string ReadFileText(const std::string& path);

std::u16string ToUtf16(std::string_view text);
std::string ToUtf8(std::u16string_view text);

// What the scripted driver was sent, written down in its folder under the name; the file is gone
// before and after.
class CallLog {
 public:
  explicit CallLog(const char* name);
  ~CallLog();
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // For the scripted driver's "Log" pair.
  std::u16string Path() const { return ToUtf16(path_); }
  std::string Text() const { return ReadFileText(path_); }

 private:
  std::string path_;
};

// Under Wine the driver reads the data sources of the run from Wine's registry, which knows nothing
// of unixODBC's files; this writes them there, each with the file name of its driver. On Linux the
// driver reads unixODBC's files, which servers.sh wrote, and nothing is done.
void RegisterTestDataSources(platform::testing::ScopedRegistry& registry);

// Starts the driver for one test and stops it after.
class StartedDriver {
 public:
  // A null search path leaves the query builder to be found beside the driver.
  explicit StartedDriver(uint32_t hostMode = 0, const char16_t* queryBuilderSearchPath = nullptr);
  StartedDriver(const StartedDriver&) = delete;
  StartedDriver& operator=(const StartedDriver&) = delete;
  ~StartedDriver();
};

}  // namespace ovdb::logon_testing
