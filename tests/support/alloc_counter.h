#pragma once
// Counts every heap allocation of the process at the malloc level, so a test or benchmark can show
// that a steady frame allocates nothing, C libraries included (text shaping, physics, the store):
//
//   const long long before = tv::testing::HeapAllocations();
//   StepFrames(60);
//   EXPECT_EQ(tv::testing::HeapAllocations() - before, 0);
//
// It defines malloc, calloc, realloc, free and the aligned allocators in the program itself, which
// the dynamic linker prefers over the C library's for every shared library too, and forwards them to
// the C library's own entry points. C++ new reaches malloc, so it is counted as well. Each call that
// hands out a block (realloc too, unless it only shrinks or frees) counts once.
//
//   HeapAllocations()        every thread of the process
//   ThreadHeapAllocations()  the calling thread only (a frame's own allocations, without a
//                            background writer's or a mixer's)
//   TraceAllocations(true)   also prints a backtrace of each allocation of this thread to stderr,
//                            to find what allocates (build with -g; addr2line turns them into lines)
//   kCountsAllocations       false in sanitizer builds, which bring their own allocator: counts stay 0
//                            there, so a test that asserts on them should skip.
//
// Include it in exactly one .cpp of a test or benchmark program: it defines the global functions.
// Does not: count mmap'd memory a library maps by itself, or work with static glibc.
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TV_ALLOC_COUNTER_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define TV_ALLOC_COUNTER_OFF 1
#endif
#endif

namespace tv::testing {
#ifdef TV_ALLOC_COUNTER_OFF
inline constexpr bool kCountsAllocations = false;
#else
inline constexpr bool kCountsAllocations = true;
#endif
inline std::atomic<long long> g_heapAllocations{0};
inline thread_local long long t_heapAllocations = 0;
inline long long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }
inline long long ThreadHeapAllocations() { return t_heapAllocations; }
inline thread_local bool t_trace = false;
inline void TraceAllocations(bool on) {
  void* warm[1];
  if (on) backtrace(warm, 1);  // loads the unwinder now, not inside an allocation
  t_trace = on;
}
inline void CountAllocation() {
  g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  ++t_heapAllocations;
  if (t_trace) {
    t_trace = false;  // the unwinder may allocate: no trace of the trace
    void* frames[24];
    const int n = backtrace(frames, 24);
    backtrace_symbols_fd(frames, n, 2);
    static const char kEnd[] = "--\n";
    (void)!write(2, kEnd, sizeof kEnd - 1);
    t_trace = true;
  }
}
}  // namespace tv::testing

#ifndef TV_ALLOC_COUNTER_OFF
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
void* __libc_valloc(std::size_t);
void* __libc_pvalloc(std::size_t);
std::size_t malloc_usable_size(void*) noexcept;

void* malloc(std::size_t n) noexcept {
  tv::testing::CountAllocation();
  return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
  tv::testing::CountAllocation();
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t n) noexcept {
  // Growing may move the block: that is an allocation. Shrinking and freeing are not.
  if (!p || n > malloc_usable_size(p)) tv::testing::CountAllocation();
  return __libc_realloc(p, n);
}
void free(void* p) noexcept { __libc_free(p); }
void* memalign(std::size_t alignment, std::size_t n) noexcept {
  tv::testing::CountAllocation();
  return __libc_memalign(alignment, n);
}
void* aligned_alloc(std::size_t alignment, std::size_t n) noexcept {
  tv::testing::CountAllocation();
  return __libc_memalign(alignment, n);
}
int posix_memalign(void** out, std::size_t alignment, std::size_t n) noexcept {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return 22;  // EINVAL
  tv::testing::CountAllocation();
  void* p = __libc_memalign(alignment, n);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void* valloc(std::size_t n) noexcept {
  tv::testing::CountAllocation();
  return __libc_valloc(n);
}
void* pvalloc(std::size_t n) noexcept {
  tv::testing::CountAllocation();
  return __libc_pvalloc(n);
}
}  // extern "C"
#endif
