#include "ovdb/exports.h"

// The driver keeps no state per thread; process-wide state is locked where it is shared.
uint32_t IsThreadSafe() {
  return 1;
}
