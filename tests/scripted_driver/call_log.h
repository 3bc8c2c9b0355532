// The record of the calls a connection received, for tests to read.
//
// One line per call: the function's name without its "W", then tab-separated fields NAME=VALUE,
// the last one Return=... with the result's name, e.g.
//   SQLSetConnectAttr	SQL_ATTR_ACCESS_MODE=1	Return=SQL_SUCCESS
//   SQLConnect	DSN=scripted	UID=sa	PWD=secret	Return=SQL_SUCCESS
//   SQLDriverConnect	Completion=SQL_DRIVER_NOPROMPT	In=DSN=scripted;UID=sa	Return=SQL_ERROR
// A tab, a line feed or a backslash inside a value is written as \t, \n or \\. Texts are UTF-8.
// Passwords are written as received: showing what was sent is the log's purpose.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/scripted_driver/driver_headers.h"

namespace ovdb::scripted {

using LogFields = std::vector<std::pair<std::string, std::string>>;

class CallLog {
 public:
  // Lines written before a file is named wait in memory, so that what the driver manager sends
  // ahead of the connect is not lost.
  void SetFile(std::string path);
  void Write(std::string_view call, const LogFields& fields, SQLRETURN result);

 private:
  void Flush();

  std::string path_;
  std::vector<std::string> pending_;
};

std::string ReturnName(SQLRETURN result);

}  // namespace ovdb::scripted
