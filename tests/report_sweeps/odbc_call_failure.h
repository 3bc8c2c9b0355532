// Test support: this program defines the ODBC functions that the driver calls and hands each call
// on to the driver manager, so that one chosen call can be made to fail and the handles that the
// driver allocates and frees can be counted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovdb::report_testing {

// While it lives, the ODBC call that follows the first `allowed` ones answers SQL_ERROR without
// reaching the driver manager; those after it are handed on again.
class FailingOdbcCall {
 public:
  explicit FailingOdbcCall(std::size_t allowed);
  ~FailingOdbcCall();
  FailingOdbcCall(const FailingOdbcCall&) = delete;
  FailingOdbcCall& operator=(const FailingOdbcCall&) = delete;

  // Whether that call came, and which function it was.
  bool Hit() const;
  const char* FailedFunction() const;
};

// Environment, connection, statement and descriptor handles allocated and not yet freed.
int64_t OpenOdbcHandles();

}  // namespace ovdb::report_testing
