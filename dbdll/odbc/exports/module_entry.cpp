// What the system calls when it loads the driver. Linux needs no such hook: the platform layer
// finds the driver's module by an address inside it.
#if defined(_WIN32)

#include "dbdll/odbc/exports/process_state.h"
#include "platform/process.h"

namespace {

constexpr unsigned long kProcessAttach = 1;
// The system fixes misaligned accesses up instead of reporting them.
constexpr unsigned kNoAlignmentFaultExcept = 4;

}  // namespace

extern "C" int DllMain(void* module, unsigned long reason, void* /*reserved*/) {
  if (reason == kProcessAttach) {
    ovdb::platform::SetProcessErrorMode(kNoAlignmentFaultExcept);
    ovdb::KeepDriverModule(module);
  }
  return 1;
}

#endif
