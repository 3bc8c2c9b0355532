// Reading the benchmark's statements through the driver's exports, the way a host reads a report's
// rows: execute, describe, bind, read record after record, close.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "bench/bench_databases.h"
#include "ovdb/ovdb.h"

namespace ovdb::bench {

class DriverFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws a DriverFailure with the export's answer and its chain unless it answered success; the
// chain is released either way.
void Expect(std::string_view what, DbResult result, DbErrorInfo* errors);

// DbInitialize for the life of the object.
class StartedDriver {
 public:
  StartedDriver();
  ~StartedDriver();
  StartedDriver(const StartedDriver&) = delete;
  StartedDriver& operator=(const StartedDriver&) = delete;
};

// One logon through DbLogonServer, logged off at the end.
class DriverLogon {
 public:
  explicit DriverLogon(const BenchDatabase& database);
  ~DriverLogon();
  DriverLogon(const DriverLogon&) = delete;
  DriverLogon& operator=(const DriverLogon&) = delete;

  DbServerHandle* get() const { return server_; }

 private:
  DbServerHandle* server_ = nullptr;
};

// What reading cost in memory once the first rows were read, when buffers have settled.
struct ReadMemory {
  uint64_t rows = 0;
  // Rows read after the first ones, and what they allocated.
  uint64_t settledRows = 0;
  uint64_t settledAllocations = 0;
  // Growth of the bytes in use from the first rows to the last.
  int64_t liveByteGrowth = 0;
  // Values the driver handed over in memory of its own because the host's buffer would not do.
  uint64_t driverBuffers = 0;
};

// DbBindToFieldEx of every column into a host buffer of the type that the field's description asks
// for (integers and texts as they are, other numbers as doubles, dates as date-times), then
// DbReadRecordEx to the end; a column whose buffer does not receive its value at the fetch is read
// with DbReadFieldValue into the same buffer.
ReadMemory ReadBoundRecords(DbServerHandle* server, std::u16string_view query);

// DbBindToField of every column, then for each record DbReadRecord and DbReadFieldValue of every
// field into a buffer of the host that is large enough for it.
ReadMemory ReadEveryField(DbServerHandle* server, std::u16string_view query);

// DbReadFieldValue of the first column of every record, a long text or a long binary value, which
// the driver hands over and the host releases. Answers the values read.
uint64_t ReadLongValues(DbServerHandle* server, std::u16string_view query);

}  // namespace ovdb::bench
