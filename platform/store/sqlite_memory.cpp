/*
 * Serves SQLite's allocation calls from free lists, one per power-of-two block size, shared by all
 * threads under one mutex. A request is rounded up to its class and takes a freed block if one is
 * waiting, otherwise a new one from malloc. A header in front of each block records its class and
 * size, which is how freeing and resizing know what they were given. The table of functions has to
 * be registered before SQLite initialises, because sqlite3_config refuses it afterwards.
 */
#include "platform/store/sqlite_memory.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tv {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPool = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPool = false;
#else
constexpr bool kPool = true;
#endif
#else
constexpr bool kPool = true;
#endif

constexpr int kClasses = 12;  // 32 B .. 64 KiB
constexpr std::size_t kSmallest = 32;
constexpr std::uint32_t kLarge = kClasses;  // class tag of a block that bypassed the pool

// Keeps the block 16-aligned (SQLite asks for 8) and tells its class and size.
struct alignas(16) Header {
  std::uint32_t cls;
  std::uint64_t size;  // usable bytes
};
static_assert(sizeof(Header) == 16);

// The link is stored in the freed block's own payload, so the header before it stays intact for
// the next use.
struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::mutex lock;
  FreeBlock* free[kClasses] = {};
};

Pool& ThePool() {
  static Pool* pool = new Pool;  // outlives every static that may still free SQLite memory
  return *pool;
}

// 100 bytes passes 32 and 64 and stops at 128, class 2; 65537 exceeds the last class and gives
// kLarge.
std::uint32_t ClassOf(std::size_t size) {
  std::size_t s = kSmallest;
  for (std::uint32_t c = 0; c < kClasses; ++c, s <<= 1)
    if (size <= s) return c;
  return kLarge;
}

Header* HeaderOf(void* p) { return static_cast<Header*>(p) - 1; }

void* Malloc(int n) {
  if (n <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(n);
  const std::uint32_t cls = ClassOf(size);
  if (cls != kLarge) {
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> hold(pool.lock);
    if (FreeBlock* b = pool.free[cls]) {
      pool.free[cls] = b->next;
      // Class and size are still in the header from the first allocation; the contents are not
      // cleared.
      return b;
    }
  }
  const std::size_t usable = cls == kLarge ? size : kSmallest << cls;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + usable));
  if (!h) return nullptr;
  h->cls = cls;
  h->size = usable;
  return h + 1;
}

void Free(void* p) {
  if (!p) return;
  Header* h = HeaderOf(p);
  if (h->cls == kLarge) {
    std::free(h);
    return;
  }
  Pool& pool = ThePool();
  std::lock_guard<std::mutex> hold(pool.lock);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[h->cls];
  pool.free[h->cls] = b;
}

int Size(void* p) { return p ? static_cast<int>(HeaderOf(p)->size) : 0; }

void* Realloc(void* p, int n) {
  if (!p) return Malloc(n);
  if (n <= 0) {
    Free(p);
    return nullptr;
  }
  const std::size_t had = HeaderOf(p)->size;
  if (static_cast<std::size_t>(n) <= had) return p;  // it fits where it is
  void* q = Malloc(n);
  if (!q) return nullptr;  // SQLite keeps the old block on failure
  // Here n exceeds had, so the whole old block fits in the new one.
  std::memcpy(q, p, had);
  Free(p);
  return q;
}

// Matches what Malloc really reserves: 100 gives 128, while a large 70001 gives 70008.
int Roundup(int n) {
  const std::uint32_t cls = ClassOf(static_cast<std::size_t>(n > 0 ? n : 1));
  return cls == kLarge ? (n + 7) & ~7 : static_cast<int>(kSmallest << cls);
}

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

}  // namespace

bool UseSqliteMemoryPool() {
  if (!kPool) return false;
  // Runs once per process, so a refusal is remembered too.
  static const bool installed = [] {
    static const sqlite3_mem_methods methods{&Malloc, &Free, &Realloc, &Size, &Roundup, &Init, &Shutdown, nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  return installed;
}

}  // namespace tv
