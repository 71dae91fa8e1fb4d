// Asks the kernel to run the calling thread in short turns: when it wakes (a request arrived, a batch
// is committed) it gets a processor sooner on a busy machine, at the price of being switched out
// sooner while it keeps running. Its share of the processor stays the same. The threads that answer
// players use it, so that builds or other services on the machine add less to the answers' latency.
//
// Usage:
//   AskForShortSlices(std::chrono::microseconds(500));   // on the thread itself, once
//
// Does not:
//   - need any privilege, nor change the thread's priority or policy;
//   - do anything on kernels that choose turns themselves (before Linux 6.12 the request is ignored);
//     a refusal is reported as false and changes nothing.
#pragma once

#include <chrono>

namespace tv::server {

bool AskForShortSlices(std::chrono::microseconds slice);

}  // namespace tv::server
