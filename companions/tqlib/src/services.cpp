#include <chrono>
#include <thread>

#include "platform/process.h"
#include "tqlib/tqlib.h"

namespace TQLib201 {

SWCharString SEnv::GetEnv(SWCharView name) {
  return ovdb::platform::GetEnvironmentText(name);
}

void CSIProcess::MilliWait(unsigned milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

SWCharString GetWin32Error(uint32_t code) {
  return ovdb::platform::SystemErrorText(code);
}

SWCharString FileNameOfPath(SWCharView path, char16_t separator) {
  const size_t last = path.rfind(separator);
  return SWCharString(last == SWCharView::npos ? path : path.substr(last + 1));
}

}  // namespace TQLib201
