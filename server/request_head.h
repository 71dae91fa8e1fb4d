// Reads one HTTP/1.x request head out of the bytes a connection has received so far. A pure function:
// no I/O, no state, nothing kept; the views it returns point into the text it was given.
//
// Usage:
//   const HeadParse parse = ParseRequestHead(received, {8 * 1024, 8 * 1024});
//   if (parse.result == HeadResult::incomplete) { /* wait for more bytes */ }
//   if (parse.result == HeadResult::refused)    { /* answer parse.status, then close */ }
//   // ready: the body is the parse.head.contentLength bytes after parse.head.headBytes
//
// Strict where a lenient reading would let two programs disagree about where a request ends: a header
// name with a space before its colon, a folded header line, a control character, two different
// lengths, or any transfer coding are refused rather than guessed at.
//
// Does not:
//   - read or check the body (the caller waits for contentLength bytes after the head);
//   - decode percent escapes in the target, or require a Host header;
//   - accept chunked bodies (411) or versions other than HTTP/1.0 and HTTP/1.1 (505).
#pragma once

#include <cstddef>
#include <string_view>

namespace tv::server {

struct HeadLimits {
  size_t maxHeaderBytes = 8 * 1024;  // the head with its blank line
  size_t maxBodyBytes = 8 * 1024;
};

struct RequestHead {
  std::string_view method;
  std::string_view path;   // without the leading '/' and without the query
  std::string_view query;  // after '?', may be empty
  size_t headBytes = 0;    // bytes up to and including the blank line (and blank lines before the head)
  size_t contentLength = 0;
  bool keepAlive = true;        // HTTP/1.1 unless "Connection: close"; HTTP/1.0 only with "keep-alive"
  bool expectContinue = false;  // "Expect: 100-continue"
};

enum class HeadResult { incomplete, ready, refused };

struct HeadParse {
  HeadResult result = HeadResult::incomplete;
  int status = 0;  // when refused: 400, 411, 413, 431 or 505
  RequestHead head;
};

HeadParse ParseRequestHead(std::string_view received, const HeadLimits& limits);

}  // namespace tv::server
