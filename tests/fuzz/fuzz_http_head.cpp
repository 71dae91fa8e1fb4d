// Request heads as any client may send them: the reader must never read past what it was given, and
// whatever it takes must be a request the server can answer.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/request_head.h"

namespace {

bool Inside(std::string_view part, std::string_view whole) {
  return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tv::server::HeadLimits limits{1024, 512};
  const auto parse = tv::server::ParseRequestHead(text, limits);
  if (parse.result == tv::server::HeadResult::refused) {
    const int s = parse.status;
    if (s != 400 && s != 411 && s != 413 && s != 431 && s != 505) __builtin_trap();
  }
  if (parse.result != tv::server::HeadResult::ready) return 0;
  const auto& head = parse.head;
  if (head.headBytes > size || head.headBytes > limits.maxHeaderBytes) __builtin_trap();
  if (head.contentLength > limits.maxBodyBytes || head.method.empty()) __builtin_trap();
  if (!Inside(head.method, text) || !Inside(head.path, text) || !Inside(head.query, text)) __builtin_trap();
  if (text.substr(head.headBytes - 4, 4) != "\r\n\r\n") __builtin_trap();
  // The same head with more bytes after it (a body, the next request) reads the same.
  const auto again = tv::server::ParseRequestHead(text.substr(0, head.headBytes), limits);
  if (again.result != parse.result || again.head.headBytes != head.headBytes) __builtin_trap();
  return 0;
}
