// What the host must receive for a value that the bare loop read, by the host's rules: texts in
// UTF-16 cut only where the host's buffer or the declared width demands, binary as hexadecimal
// text, exact numbers as DECIMAL, numbers in a buffer bound for conversion as doubles times 100,
// dates as Julian day numbers, and the null flag for what the host's types cannot hold.
#pragma once

#include <optional>
#include <string>

#include "tests/value_round_trip/generated_table.h"
#include "tests/value_round_trip/readings.h"

namespace ovdb::round_trip {

// A wrong value: the kind of fault, and what was expected and what arrived.
struct Finding {
  std::string fault;
  std::string detail;
};

// Nothing when the host's value is right.
std::optional<Finding> Mismatch(const ColumnKind& column, const Cell& bare, const HostValue& got);

// The day number of a calendar date as the host counts it (the Julian calendar before the reform
// of October 1582); -1 for the ten days that the reform skipped.
int32_t HostDay(int year, int month, int day);

}  // namespace ovdb::round_trip
