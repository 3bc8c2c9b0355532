#include "platform/testing/process_usage.h"

// clang-format off
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>
// clang-format on

#include <vector>

namespace ovdb::platform::testing {

uint64_t ProcessMemoryBytes() {
  // The page-file usage is the process's committed private memory; Wine fills only the basic record.
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return counters.PagefileUsage;
}

uint32_t ProcessThreadCount() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  const DWORD process = GetCurrentProcessId();
  uint32_t count = 0;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

uint64_t ProcessHeapBytes() {
  const DWORD count = GetProcessHeaps(0, nullptr);
  std::vector<HANDLE> heaps(count);
  if (count == 0 || GetProcessHeaps(count, heaps.data()) != count) return 0;
  uint64_t busy = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return busy;
}

uint32_t ProcessHandleCount() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  // Wine answers 0, but tells a handle value that is open from one that is not. Handles are
  // multiples of four and reused lowest first, so the open ones lie below a bound that the
  // process's own handles stay far from.
  constexpr ULONG_PTR kHighestProbed = 0x8000;
  constexpr ULONG_PTR kHandleStep = 4;
  for (ULONG_PTR value = kHandleStep; value < kHighestProbed; value += kHandleStep) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

}  // namespace ovdb::platform::testing
