#include "platform/physics/bullet_memory.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

namespace tv {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif

constexpr int kClasses = 12;            // 32 B .. 64 KiB
constexpr size_t kSmallest = 32;
constexpr size_t kHeader = 16;          // keeps the block 16-aligned; holds its class
constexpr int kLarge = kClasses;        // class tag of a block that bypassed the pool
constexpr size_t kMaxAlignment = 16;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
  size_t freeCount[kClasses] = {};
  size_t inUse[kClasses] = {};
  BulletMemoryStats stats;
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // outlives every static that may still free physics memory
  return *pool;
}

int ClassOf(size_t size) {
  size_t s = kSmallest;
  for (int c = 0; c < kClasses; ++c, s <<= 1)
    if (size <= s) return c;
  return kLarge;
}

struct Tag {
  int32_t cls;
  int32_t offset;  // bytes from the raw allocation to the header (large, over-aligned blocks)
};

// A new block of class `cls` from the system (pool lock held).
void* NewBlock(Pool& pool, int cls) {
  auto* raw = static_cast<char*>(std::malloc(kHeader + (kSmallest << cls)));
  if (!raw) return nullptr;
  ++pool.stats.pooledBlocks;
  *reinterpret_cast<Tag*>(raw) = {cls, 0};
  return raw + kHeader;
}

void PushFree(Pool& pool, int cls, void* p) {
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[cls];
  pool.free[cls] = b;
  ++pool.freeCount[cls];
}

void* Alloc(size_t size, int alignment) {
  Pool& pool = ThePool();
  const int cls = static_cast<size_t>(alignment) <= kMaxAlignment ? ClassOf(size) : kLarge;
  if (cls != kLarge) {
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* b = pool.free[cls]) {
      pool.free[cls] = b->next;
      --pool.freeCount[cls];
      ++pool.inUse[cls];
      return b;
    }
    void* b = NewBlock(pool, cls);
    if (b) ++pool.inUse[cls];
    return b;
  }
  const size_t align = std::max<size_t>(kHeader, static_cast<size_t>(alignment));
  auto* raw = static_cast<char*>(std::malloc(size + kHeader + align));
  if (!raw) return nullptr;
  {
    std::lock_guard<std::mutex> hold(pool.lock);
    ++pool.stats.largeBlocks;
  }
  auto start = reinterpret_cast<uintptr_t>(raw) + kHeader;
  start = (start + align - 1) & ~(uintptr_t(align) - 1);
  auto* block = reinterpret_cast<char*>(start);
  *reinterpret_cast<Tag*>(block - kHeader) = {kLarge, static_cast<int32_t>(block - kHeader - raw)};
  return block;
}

void Free(void* p) {
  if (!p) return;
  auto* block = static_cast<char*>(p);
  const Tag tag = *reinterpret_cast<Tag*>(block - kHeader);
  if (tag.cls == kLarge) {
    std::free(block - kHeader - tag.offset);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  --pool.inUse[tag.cls];
  PushFree(pool, tag.cls, p);
}

// A few more spare blocks of every small size than are in use: a kind of object the level has none of yet.
constexpr size_t kSpareFloor = 16;
// A run's track holds about twice the physics in its busiest stretch (faster, more chunks shown,
// obstacles armed) of what it holds at its start.
constexpr size_t kGrowth = 2;

}  // namespace

void UseBulletMemoryPool() {
  if (!kPool) return;
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&Alloc, &Free);
    return true;
  }();
  (void)installed;
}

// Before main: no physics object can exist yet whose memory came from elsewhere.
const bool g_installedEarly = (UseBulletMemoryPool(), true);

size_t ReserveBulletMemory(size_t budgetBytes) {
  if (!kPool) return 0;
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  size_t made = 0;
  // Smallest first: the many small pieces (tree nodes, proxies, shapes) matter most.
  for (int cls = 0; cls < kClasses; ++cls) {
    const size_t bytes = kHeader + (kSmallest << cls);
    const size_t want = kGrowth * pool.inUse[cls] + ((kSmallest << cls) <= 4096 ? kSpareFloor : size_t{0});
    while (pool.freeCount[cls] < want && made + bytes <= budgetBytes) {
      void* b = NewBlock(pool, cls);
      if (!b) return made;
      PushFree(pool, cls, b);
      made += bytes;
    }
  }
  return made;
}

BulletMemoryStats BulletMemory() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  BulletMemoryStats stats = pool.stats;
  for (int cls = 0; cls < kClasses; ++cls) {
    stats.inUseBlocks += pool.inUse[cls];
    stats.freeBlocks += pool.freeCount[cls];
  }
  return stats;
}

}  // namespace tv
