#pragma once
// Counts heap allocations by replacing the global operator new, so a test or benchmark can show that a
// steady frame allocates nothing:
//
//   const long long before = tv::testing::HeapAllocations();
//   StepFrames(60);
//   EXPECT_EQ(tv::testing::HeapAllocations() - before, 0);
//
// Include it in exactly one .cpp of a test or benchmark program: it defines the global operators.
#include <atomic>
#include <cstdlib>
#include <new>

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace tv::testing {
inline std::atomic<long long> g_heapAllocations{0};
inline long long HeapAllocations() { return g_heapAllocations.load(std::memory_order_relaxed); }
}  // namespace tv::testing

void* operator new(std::size_t n) {
  tv::testing::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  tv::testing::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  tv::testing::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  tv::testing::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
