// Test support: what the tests learn about the test databases from their environment, and the
// paths that the databases' script writes, as a test program opens them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace ovdb::testing {

// A setting that tests/databases/servers.sh wrote to DIR/env. A missing or empty one is an empty
// text and a test failure: the databases are part of the suite, and a run without them must not
// pass.
inline std::string DatabaseSetting(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) {
    ADD_FAILURE() << name << " is not set: start the test databases with tests/databases/servers.sh and read "
                  << "its DIR/env before running the tests";
    return {};
  }
  return value;
}

// A Linux path as this program opens it: under Wine the Linux root is drive Z:.
inline std::string LocalPath(const std::string& path) {
#ifdef _WIN32
  if (!path.empty() && path.front() == '/') return "Z:" + path;
#endif
  return path;
}

// Sets a variable of this process's environment, for the logger or the driver manager to read.
inline void SetVariable(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

}  // namespace ovdb::testing
