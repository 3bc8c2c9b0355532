/*
 * Counts heap traffic by replacing the global operator new and delete for the whole process. The
 * throwing and nothrow forms of new end in Allocate or AllocateAligned, which pass the block
 * through Counted, and the forms of delete end in Release. Two atomics carry the totals between
 * threads, and CurrentAllocations reads them. Memory taken by calling malloc directly is not seen.
 */
#include "bench/allocation_count.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace ovdb::bench {
namespace {

std::atomic<uint64_t> allocations{0};
// Falls again as blocks are released, unlike the count of allocations, which only grows.
std::atomic<int64_t> liveBytes{0};

// The usable size may exceed the size asked for. Counted and Release both ask for it here, so what
// a block adds on allocation is what it takes off on release, and no header with the size is
// needed.
int64_t UsableBytes(void* block) {
  return static_cast<int64_t>(malloc_usable_size(block));
}

// A failed allocation arrives as null and passes through uncounted, leaving both totals as they
// were.
void* Counted(void* block) {
  if (block) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    liveBytes.fetch_add(UsableBytes(block), std::memory_order_relaxed);
  }
  return block;
}

void* Allocate(std::size_t size) noexcept {
  // operator new must answer a distinct non-null pointer even for 0 bytes, while malloc(0) may
  // answer null, which OrThrow would take for exhausted memory.
  return Counted(std::malloc(size ? size : 1));
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
  void* block = nullptr;
  // Memory from posix_memalign is given back with free, so the aligned forms of delete can share
  // Release with the plain ones.
  if (posix_memalign(&block, static_cast<std::size_t>(alignment), size ? size : 1) != 0) return nullptr;
  return Counted(block);
}

void Release(void* block) noexcept {
  if (!block) return;
  // The size has to be read before free, since the block may not be touched afterwards.
  liveBytes.fetch_sub(UsableBytes(block), std::memory_order_relaxed);
  std::free(block);
}

void* OrThrow(void* block) {
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace

AllocationTally CurrentAllocations() {
  // Two separate loads: where other threads allocate meanwhile, the count and the bytes may belong
  // to slightly different moments.
  return {allocations.load(std::memory_order_relaxed), liveBytes.load(std::memory_order_relaxed)};
}

}  // namespace ovdb::bench

// The replaceable allocation functions, every form of them, so that the driver's allocations pass
// through the counter whichever form it uses.
void* operator new(std::size_t size) {
  return ovdb::bench::OrThrow(ovdb::bench::Allocate(size));
}
void* operator new[](std::size_t size) {
  return ovdb::bench::OrThrow(ovdb::bench::Allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return ovdb::bench::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ovdb::bench::Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return ovdb::bench::OrThrow(ovdb::bench::AllocateAligned(size, alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return ovdb::bench::OrThrow(ovdb::bench::AllocateAligned(size, alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return ovdb::bench::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return ovdb::bench::AllocateAligned(size, alignment);
}

void operator delete(void* block) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block) noexcept {
  ovdb::bench::Release(block);
}
void operator delete(void* block, std::size_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  ovdb::bench::Release(block);
}
void operator delete(void* block, std::align_val_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  ovdb::bench::Release(block);
}
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ovdb::bench::Release(block);
}
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept {
  ovdb::bench::Release(block);
}
