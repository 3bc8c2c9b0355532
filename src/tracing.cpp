#include "src/tracing.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string_view>

#include "platform/library.h"
#include "src/search_path.h"
#include "tqlib/tqlib.h"

namespace ovdb {
namespace {

using InitializeLoggerFunction = void(uint8_t* ready, int32_t level, uint64_t value);
using WriteWideFunction = void(const char* unit, uint32_t line, const char16_t* text, uint32_t level);
using WriteNarrowFunction = void(const char* unit, uint32_t line, const char* text, uint32_t level);
using WriteBinaryFunction = void(const char* unit, uint32_t line, const void* data, uint32_t size,
                                 uint32_t level);
using GetLevelFunction = int32_t();
using SetLevelFunction = void(int32_t level);
using TerminateLoggerFunction = void();

constexpr std::u16string_view kLoggerKey = u"Software\\Quillmont\\10.0\\Oravex Reports\\";
constexpr std::u16string_view kCommonFilesValue = u"CommonFiles";
// The value is the directory with its closing separator; nothing is put between the two.
constexpr std::u16string_view kLoggerFileName = u"ovlogger.dll";
// The longest path the logger may have, as the system's classic path buffers allow.
constexpr size_t kMaxPathLength = 259;

// Binding and unbinding happen under the lock, while the first initialisation or the last
// termination holds the driver's init lock. Any thread traces at any time without a lock, so all
// that tracing reads is atomic.
struct LoggerState {
  std::mutex lock;
  platform::LoadedLibrary module;
  std::atomic<bool> loaded{false};
  std::atomic<bool> failed{false};
  std::atomic<InitializeLoggerFunction*> initialize{nullptr};
  std::atomic<WriteWideFunction*> writeWide{nullptr};
  std::atomic<WriteNarrowFunction*> writeNarrow{nullptr};
  std::atomic<WriteBinaryFunction*> writeBinary{nullptr};
  std::atomic<GetLevelFunction*> getLevel{nullptr};
  std::atomic<SetLevelFunction*> setLevel{nullptr};
  // Null for a logger that closes its file only when it is unloaded.
  std::atomic<TerminateLoggerFunction*> terminate{nullptr};

  void Bind(platform::LoadedLibrary library) {
    initialize = library.Symbol<InitializeLoggerFunction>("InitializeLogger");
    writeWide = library.Symbol<WriteWideFunction>("RuntimeInfoToLogfile");
    writeNarrow = library.Symbol<WriteNarrowFunction>("RuntimeInfoToLogfileA");
    writeBinary = library.Symbol<WriteBinaryFunction>("RuntimeInfoToLogfileBinary");
    getLevel = library.Symbol<GetLevelFunction>("GetLoggingLevel");
    setLevel = library.Symbol<SetLevelFunction>("SetLoggingLevel");
    terminate = library.Symbol<TerminateLoggerFunction>("TerminateLogger");
    module = std::move(library);
    // Our logger carries its C++ runtime inside on Windows, which cannot be unloaded cleanly, so it
    // is kept loaded like the driver. That is only safe for a logger that can be told to close its
    // file at the last termination; any other closes it when it is unloaded, and is let go.
    if (terminate) platform::KeepModuleLoaded(module.Get());
  }

  void Unbind() {
    loaded = false;
    if (TerminateLoggerFunction* const close = terminate.exchange(nullptr)) close();
    initialize = nullptr;
    writeWide = nullptr;
    writeNarrow = nullptr;
    writeBinary = nullptr;
    getLevel = nullptr;
    setLevel = nullptr;
    module.Reset();
  }
};

LoggerState& Logger() {
  static LoggerState state;
  return state;
}

// Nothing when the product's common files are not registered or the path would be too long.
std::optional<std::u16string> LoggerPath() {
  const TQLib201::Registry key(platform::RegistryRoot::LocalMachine, kLoggerKey);
  const std::u16string directory = key.ReadValue(kCommonFilesValue);
  if (directory.empty()) return std::nullopt;
  std::u16string path = directory + std::u16string(kLoggerFileName);
  if (path.size() > kMaxPathLength) return std::nullopt;
  return path;
}

void Initialize(LoggerState& state, int32_t level, uint64_t value) {
  uint8_t ready = 0;
  state.initialize.load()(&ready, level, value);
}

}  // namespace

void LoadLogger(int32_t level, uint64_t value) {
  LoggerState& state = Logger();
  if (level < 0 && (state.loaded || state.failed)) return;
  const std::lock_guard guard(state.lock);
  // A bound logger is only given the new level: binding it again would take the library twice.
  if (state.loaded) {
    if (level >= 0) Initialize(state, level, value);
    return;
  }
  if (state.failed) return;

  const auto path = LoggerPath();
  platform::LoadedLibrary library = path ? LoadLibraryFromDirectory(*path) : platform::LoadedLibrary();
  if (!library || !library.Symbol<InitializeLoggerFunction>("InitializeLogger")) {
    state.failed = true;
    return;
  }
  state.Bind(std::move(library));
  Initialize(state, level, value);
  state.loaded = true;
}

void UnloadLogger() {
  LoggerState& state = Logger();
  if (!IsLoggerActive()) return;
  const std::lock_guard guard(state.lock);
  if (state.loaded) state.Unbind();
}

int32_t GetTraceLevel() {
  GetLevelFunction* const getLevel = Logger().getLevel;
  return std::min(getLevel ? getLevel() : 0, kMaxTraceLevel);
}

bool IsLoggerActive() {
  const LoggerState& state = Logger();
  return state.loaded && !state.failed;
}

bool IsTraceLevelEnabled(int32_t level) {
  return IsLoggerActive() && level <= GetTraceLevel();
}

void TraceMessage(const char* unit, uint32_t line, const char16_t* text, uint32_t level) {
  if (!IsTraceLevelEnabled(static_cast<int32_t>(level))) return;
  if (WriteWideFunction* const write = Logger().writeWide) write(unit, line, text, level);
}

}  // namespace ovdb
