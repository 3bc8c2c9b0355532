// The logger companion. The driver loads it at run time and hands it trace lines; it appends them to
// the file named by OVLOGGER_FILE, up to the level in OVLOGGER_LEVEL, and writes nothing without
// both. Any thread of the host may write at any time. The file stays open from InitializeLogger to
// TerminateLogger, or to the unload when the driver does not call TerminateLogger.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/utf.h"

namespace {

constexpr int32_t kOff = std::numeric_limits<int32_t>::min();

std::optional<int32_t> ParseLevel(const char* text) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < std::numeric_limits<int32_t>::min() ||
      value > std::numeric_limits<int32_t>::max()) {
    return std::nullopt;
  }
  return static_cast<int32_t>(value);
}

// "2026-12-31T13:02:05.123Z": UTC, so that lines of hosts in different zones sort together.
std::string TimeStamp() {
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

class Logger {
 public:
  Logger(const Logger&) = delete;
  Logger& operator=(const Logger&) = delete;
  ~Logger() { Close(); }

  static Logger& Instance() {
    static Logger logger;
    return logger;
  }

  // Reads the destination and the level from the environment, again on every initialisation.
  bool Configure() {
    const std::lock_guard lock(mutex_);
    Close();
    const char* path = std::getenv("OVLOGGER_FILE");
    const auto level = ParseLevel(std::getenv("OVLOGGER_LEVEL"));
    if (!path || !*path || !level) return false;
    file_ = std::fopen(path, "ab");
    if (file_) level_ = *level;
    return file_ != nullptr;
  }

  void Stop() {
    const std::lock_guard lock(mutex_);
    Close();
  }

  int32_t Level() const { return level_; }

  void SetLevel(int32_t level) {
    const std::lock_guard lock(mutex_);
    if (file_) level_ = level;
  }

  bool Wants(uint32_t level) const {
    const int32_t wanted = level_;
    return wanted != kOff && static_cast<int64_t>(static_cast<int32_t>(level)) <= wanted;
  }

  void Write(const char* unit, uint32_t line, uint32_t level, std::string_view text) {
    std::string entry = TimeStamp();
    entry += ' ';
    entry += std::to_string(static_cast<int32_t>(level));
    entry += ' ';
    entry += unit ? unit : "?";
    entry += ':';
    entry += std::to_string(line);
    entry += ' ';
    entry += text;
    entry += '\n';
    const std::lock_guard lock(mutex_);
    if (!file_) return;
    std::fwrite(entry.data(), 1, entry.size(), file_);
    std::fflush(file_);
  }

 private:
  Logger() = default;

  void Close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    level_ = kOff;
  }

  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  std::atomic<int32_t> level_{kOff};
};

std::string HexDump(const void* data, uint32_t size) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::string text = std::to_string(size) + " bytes:";
  for (uint32_t i = 0; bytes && i < size; ++i) {
    text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace

// No exception may cross into the driver: a line that cannot be built is dropped.
extern "C" {

void InitializeLogger(uint8_t* ready, int32_t level, uint64_t /*value*/) {
  try {
    const bool open = Logger::Instance().Configure();
    if (open && level >= 0) Logger::Instance().SetLevel(level);
    if (ready) *ready = open ? 1 : 0;
  } catch (...) {
    if (ready) *ready = 0;
  }
}

// The driver keeps this library loaded once loaded, so the file is closed here at its last
// termination rather than at the unload: the host may move or remove the file between two starts.
void TerminateLogger() {
  try {
    Logger::Instance().Stop();
  } catch (...) {
  }
}

int32_t GetLoggingLevel() {
  return Logger::Instance().Level();
}

void SetLoggingLevel(int32_t level) {
  try {
    Logger::Instance().SetLevel(level);
  } catch (...) {
  }
}

void RuntimeInfoToLogfile(const char* unit, uint32_t line, const char16_t* text, uint32_t level) {
  try {
    Logger& logger = Logger::Instance();
    if (!logger.Wants(level)) return;
    logger.Write(unit, line, level, text ? ovdb::platform::Utf16ToUtf8(text) : std::string());
  } catch (...) {
  }
}

void RuntimeInfoToLogfileA(const char* unit, uint32_t line, const char* text, uint32_t level) {
  try {
    Logger& logger = Logger::Instance();
    if (!logger.Wants(level)) return;
    logger.Write(unit, line, level, text ? text : "");
  } catch (...) {
  }
}

void RuntimeInfoToLogfileBinary(const char* unit, uint32_t line, const void* data, uint32_t size,
                                uint32_t level) {
  try {
    Logger& logger = Logger::Instance();
    if (!logger.Wants(level)) return;
    logger.Write(unit, line, level, HexDump(data, size));
  } catch (...) {
  }
}

}  // extern "C"
