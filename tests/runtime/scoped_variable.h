// Test support: sets an environment variable for one test and removes it after.
#pragma once

#include <cstdlib>

class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) { Set(value); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;
  ~ScopedVariable() { Set(nullptr); }

 private:
  void Set(const char* value) {
#ifdef _WIN32
    _putenv_s(name_, value ? value : "");
#else
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
#endif
  }
  const char* name_;
};
