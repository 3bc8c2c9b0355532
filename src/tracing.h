// Trace lines, written through the logger companion when it is installed. Without it tracing is off
// and costs one atomic read per call.
#pragma once

#include <cstdint>
#include <string>

namespace ovdb {

// The levels in use; a line is written when its level is at most the logger's.
enum class TraceLevel : int32_t {
  Failure = 1,            // ODBC diagnostics, failed impersonation, failed statements
  Detail = 10,            // connects, impersonation, executed statements
  Progress = 20,          // entering the steps of a connect, reuse of the shared environment
  ConnectionString = 21,  // connection strings with their passwords hidden
  QueryDefinition = 22,   // the dump of a query definition
  FieldValue = 30,        // field values read
};

// The highest level the driver ever writes, whatever the logger asks for: connection strings, query
// dumps and field values stay out of the trace.
inline constexpr int32_t kMaxTraceLevel = 20;

// Binds the logger found through the product's common-files directory. With a negative level a
// bound logger, or one that failed to bind, is left as it is.
void LoadLogger(int32_t level, uint64_t value);
// Has the logger close its file, where it offers that, and releases it.
void UnloadLogger();

int32_t GetTraceLevel();
bool IsLoggerActive();
bool IsTraceLevelEnabled(int32_t level);
// A level above the driver's highest is never enabled, and costs nothing to ask about.
inline bool IsTraceLevelEnabled(TraceLevel level) {
  return static_cast<int32_t>(level) <= kMaxTraceLevel && IsTraceLevelEnabled(static_cast<int32_t>(level));
}

// Hands one line to the logger when its level is enabled. The unit is a source file as the build
// recorded it.
void TraceMessage(const char* unit, uint32_t line, const char16_t* text, uint32_t level);

// A line naming the statement that traces it. Build a costly text only after IsTraceLevelEnabled.
inline void Trace(TraceLevel level, const char16_t* text, const char* unit = __builtin_FILE(),
                  uint32_t line = __builtin_LINE()) {
  TraceMessage(unit, line, text, static_cast<uint32_t>(level));
}
inline void Trace(TraceLevel level, const std::u16string& text, const char* unit = __builtin_FILE(),
                  uint32_t line = __builtin_LINE()) {
  TraceMessage(unit, line, text.c_str(), static_cast<uint32_t>(level));
}

}  // namespace ovdb
