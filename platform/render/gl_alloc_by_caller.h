#pragma once
// Splits the heap allocations this thread makes while some work runs by whose code asked for them:
//
//   tv::testing::Allocations a = tv::testing::CountByCaller([&] { renderer.Draw(packet, nullptr); });
//   a.ours     called from this program's own code (through the C or C++ runtime or directly)
//   a.others   called from a shared library, such as the GL driver allocating inside a draw call
//
// It turns on the malloc-level counter's backtraces for the work, with stderr sent to a scratch file,
// and reads each allocation's first caller outside the allocator and the runtimes. Slow: for one
// frame, not a timed loop. Needs tests/support/alloc_counter.h in the same program (this includes it,
// so include this instead, in one .cpp only). An allocation whose caller cannot be found counts as ours.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "tests/support/alloc_counter.h"

namespace tv::testing {

inline const void* ModuleOf(const void* address) {
  Dl_info info{};
  return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

inline void OwnMarker() {}

struct Allocations {
  int ours = 0, others = 0;
};

template <class Work>
Allocations CountByCaller(Work&& work) {
  std::FILE* log = std::tmpfile();
  if (!log) return {-1, -1};
  std::fflush(stderr);
  const int savedErr = dup(2);
  dup2(fileno(log), 2);
  ::tv::testing::TraceAllocations(true);
  work();
  ::tv::testing::TraceAllocations(false);
  dup2(savedErr, 2);
  close(savedErr);

  const void* self = ModuleOf(reinterpret_cast<const void*>(&OwnMarker));
  const void* libc = ModuleOf(reinterpret_cast<const void*>(&std::fprintf));
  const void* libcxx = ModuleOf(reinterpret_cast<const void*>(static_cast<void* (*)(std::size_t)>(&::operator new)));
  Allocations out;
  std::rewind(log);
  char line[1024];
  bool inAllocator = true, decided = false;
  while (std::fgets(line, sizeof line, log)) {
    if (line[0] == '-' && line[1] == '-') {
      if (!decided) ++out.ours;  // no caller found: counted against us
      inAllocator = true, decided = false;
      continue;
    }
    if (decided) continue;
    if (inAllocator) {  // the counting allocator's own frames, up to the entry point that was called
      for (const char* entry : {"(malloc+", "(calloc+", "(realloc+", "(aligned_alloc+", "(posix_memalign+",
                                "(memalign+", "(valloc+", "(pvalloc+"})
        if (std::strstr(line, entry)) inAllocator = false;
      continue;
    }
    const char* open = std::strrchr(line, '[');
    if (!open) continue;
    const void* address = reinterpret_cast<const void*>(std::strtoull(open + 1, nullptr, 16));
    const void* module = ModuleOf(address);
    if (module == libc || module == libcxx) continue;
    (module == self ? out.ours : out.others) += 1;
    decided = true;
  }
  std::fclose(log);
  return out;
}

}  // namespace tv::testing
