// A logger that offers no level: the driver must then hand it only lines of level 0 and below.
// The test reads back the levels it was given.
#include <cstdint>
#include <mutex>
#include <vector>

namespace {

std::mutex lock;
std::vector<uint32_t> levels;

}  // namespace

extern "C" {

void InitializeLogger(uint8_t* ready, int32_t, uint64_t) {
  const std::lock_guard guard(lock);
  levels.clear();
  if (ready) *ready = 1;
}

void RuntimeInfoToLogfile(const char*, uint32_t, const char16_t*, uint32_t level) {
  const std::lock_guard guard(lock);
  levels.push_back(level);
}

// The levels received since the logger was initialised, as many as fit; answers their number.
uint32_t ReceivedLevels(uint32_t* out, uint32_t capacity) {
  const std::lock_guard guard(lock);
  for (uint32_t i = 0; i < capacity && i < levels.size(); ++i) out[i] = levels[i];
  return static_cast<uint32_t>(levels.size());
}

}  // extern "C"
