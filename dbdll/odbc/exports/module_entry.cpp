// What the system calls when it loads the driver. Linux needs no such hook: the platform layer
// finds the driver's module by an address inside it.
#if defined(_WIN32)

#include "dbdll/odbc/exports/process_state.h"
#include "platform/library.h"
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
    // A host that loads the driver for each report and frees it after would otherwise lose the
    // C++ runtime's remains with every unload, and its thread-local slots after about a thousand.
    ovdb::platform::KeepModuleLoaded(module);
  }
  return 1;
}

#endif
