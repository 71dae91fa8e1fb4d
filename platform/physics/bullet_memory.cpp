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

void* Alloc(size_t size, int alignment) {
  Pool& pool = ThePool();
  const int cls = static_cast<size_t>(alignment) <= kMaxAlignment ? ClassOf(size) : kLarge;
  if (cls != kLarge) {
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* b = pool.free[cls]) {
      pool.free[cls] = b->next;
      return b;
    }
    ++pool.stats.pooledBlocks;
    auto* raw = static_cast<char*>(std::malloc(kHeader + (kSmallest << cls)));
    if (!raw) return nullptr;
    *reinterpret_cast<Tag*>(raw) = {cls, 0};
    return raw + kHeader;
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
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[tag.cls];
  pool.free[tag.cls] = b;
}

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

BulletMemoryStats BulletMemory() {
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  return pool.stats;
}

}  // namespace tv
