// The request-head reader on its own: what it takes, what it waits for and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "server/request_head.h"

namespace tv::server {
namespace {

// The limits are small so that short inputs can cross them: a Content-Length of 65 is one past the
// body limit, and the row with 240 letters comes to 31 + 5 + 240 + 4 = 280 bytes, past 256.
constexpr HeadLimits kLimits{256, 64};

// The reason is printed when a check fails, since the input alone would not tell which rule broke.
// Rows that are not refused leave the status at 0, and the loop does not compare it for them.
struct Case {
  const char* why;
  std::string input;
  HeadResult result;
  int status = 0;  // when refused
};

// Rows are grouped by outcome: first heads still waiting for bytes, then whole ones, then refused
// ones with their status.
TEST(RequestHead, TakesWaitsForOrRefusesEachHead) {
  // A good request line with its own line break but no blank line, so it is incomplete alone and
  // each row that appends to it tests only what it appends. A row needs one more empty line to
  // become a whole head.
  const std::string post = "POST /GetScoreQK.php HTTP/1.1\r\n";
  // Where a row could break two rules, the order of checks in the parser picks the status. The
  // 26-digit length stops growing at 99, the first value past 64, and so ends as 413 instead of
  // overflowing.
  const Case cases[] = {
      {"nothing yet", "", HeadResult::incomplete},
      {"half a request line", "POST /Get", HeadResult::incomplete},
      {"a request line without headers yet", post, HeadResult::incomplete},
      {"headers without their blank line", post + "Host: x\r\n", HeadResult::incomplete},
      {"a whole head", post + "Host: x\r\nContent-Length: 3\r\n\r\n", HeadResult::ready},
      {"no headers at all", "GET / HTTP/1.0\r\n\r\n", HeadResult::ready},
      {"blank lines before the head", "\r\n\r\nGET / HTTP/1.1\r\n\r\n", HeadResult::ready},
      {"a value with a tab and UTF-8", post + "X-Name: a\tb\xc3\xa9\r\n\r\n", HeadResult::ready},
      {"the same length twice", post + "Content-Length: 3\r\ncontent-length: 3\r\n\r\n", HeadResult::ready},
      {"junk without spaces", "HELLO\r\n\r\n", HeadResult::refused, 400},
      {"junk is refused before its head ends", "HELLO\r\n", HeadResult::refused, 400},
      {"two spaces", "GET  / HTTP/1.1\r\n\r\n", HeadResult::refused, 400},
      {"a space in the target", "GET /a b HTTP/1.1\r\n\r\n", HeadResult::refused, 400},
      {"a target not from the root", "GET http://x/ HTTP/1.1\r\n\r\n", HeadResult::refused, 400},
      {"a control character in the target", "GET /a\x01 HTTP/1.1\r\n\r\n", HeadResult::refused, 400},
      {"a method that is no token", "G(T / HTTP/1.1\r\n\r\n", HeadResult::refused, 400},
      {"another HTTP version", "GET / HTTP/3.0\r\n\r\n", HeadResult::refused, 505},
      {"not HTTP", "GET / FTP/1.0\r\n\r\n", HeadResult::refused, 400},
      {"a header without a colon", post + "Host x\r\n\r\n", HeadResult::refused, 400},
      {"a space before the colon", post + "Content-Length : 3\r\n\r\n", HeadResult::refused, 400},
      {"a folded header line", post + "X-A: b\r\n c\r\n\r\n", HeadResult::refused, 400},
      {"an empty name", post + ": b\r\n\r\n", HeadResult::refused, 400},
      {"a control character in a value", post + "X-A: b\x7f\r\n\r\n", HeadResult::refused, 400},
      {"a bare line feed in a value", post + "X-A: b\nContent-Length: 9\r\n\r\n", HeadResult::refused, 400},
      {"two different lengths", post + "Content-Length: 3\r\nContent-Length: 4\r\n\r\n", HeadResult::refused, 400},
      {"a signed length", post + "Content-Length: +3\r\n\r\n", HeadResult::refused, 400},
      {"an empty length", post + "Content-Length:\r\n\r\n", HeadResult::refused, 400},
      {"a list of lengths", post + "Content-Length: 3, 3\r\n\r\n", HeadResult::refused, 400},
      {"a chunked body", post + "Transfer-Encoding: chunked\r\n\r\n", HeadResult::refused, 411},
      {"any transfer coding", post + "Transfer-Encoding: identity\r\nContent-Length: 1\r\n\r\n", HeadResult::refused,
       411},
      {"a body past the limit", post + "Content-Length: 65\r\n\r\n", HeadResult::refused, 413},
      {"a length past 64 bits", post + "Content-Length: 99999999999999999999999999\r\n\r\n", HeadResult::refused,
       413},
      {"a head past the limit", post + "X-A: " + std::string(240, 'a') + "\r\n\r\n", HeadResult::refused, 431},
      {"an unfinished head past the limit", post + "X-A: " + std::string(300, 'a'), HeadResult::refused, 431},
      {"a request line past the limit", "GET /" + std::string(300, 'a'), HeadResult::refused, 431},
  };
  for (const auto& c : cases) {
    // The parser keeps nothing between calls, so the rows are independent and can be added in any
    // order.
    const HeadParse parse = ParseRequestHead(c.input, kLimits);
    EXPECT_EQ(parse.result, c.result) << c.why;
    if (c.result == HeadResult::refused) {
      EXPECT_EQ(parse.status, c.status) << c.why;
    }
  }
  // 200 line breaks make 400 bytes. The parser skips them all, finds its start offset past 256 and
  // refuses before it looks for a request line.
  std::string blankLines;
  for (int i = 0; i < 200; ++i) blankLines += "\r\n";
  EXPECT_EQ(ParseRequestHead(blankLines, kLimits).status, 431) << "blank lines count against the head's size";
}

// Checks what a ready head reports: the split of the target, the body length, and the two flags,
// which are matched without regard to case.
TEST(RequestHead, ReadsTheFieldsTheServerUses) {
  struct Fields {
    std::string input;
    std::string method, path, query;
    size_t contentLength;
    bool keepAlive, expectContinue;
  };
  // The path loses its leading slash, so "/" reads as an empty path. "upgrade, CLOSE" shows that
  // the Connection value is searched as a comma list, and "  5 " that blanks around a value are
  // trimmed before the digits are checked.
  const Fields cases[] = {
      {"POST /GetScoreQK.php HTTP/1.1\r\nContent-Length: 12\r\n\r\n", "POST", "GetScoreQK.php", "", 12, true, false},
      {"GET /Others/ChangeLink.php?index=0 HTTP/1.1\r\nConnection: close\r\n\r\n", "GET", "Others/ChangeLink.php",
       "index=0", 0, false, false},
      {"GET / HTTP/1.0\r\n\r\n", "GET", "", "", 0, false, false},
      {"GET /a HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", "GET", "a", "", 0, true, false},
      {"GET /a HTTP/1.1\r\nconnection: upgrade, CLOSE\r\n\r\n", "GET", "a", "", 0, false, false},
      {"POST /a HTTP/1.1\r\nExpect: 100-Continue\r\ncontent-LENGTH:  5 \r\n\r\n", "POST", "a", "", 5, true, true},
  };
  for (const auto& c : cases) {
    // The head's views point into c.input, which stays alive for the whole loop body. Parsing a
    // temporary string here would leave them dangling at the next line.
    const HeadParse parse = ParseRequestHead(c.input, kLimits);
    // Stops the test at once, because the fields mean nothing unless the head is ready.
    ASSERT_EQ(parse.result, HeadResult::ready) << c.input;
    EXPECT_EQ(parse.head.method, c.method) << c.input;
    EXPECT_EQ(parse.head.path, c.path) << c.input;
    EXPECT_EQ(parse.head.query, c.query) << c.input;
    EXPECT_EQ(parse.head.contentLength, c.contentLength) << c.input;
    EXPECT_EQ(parse.head.keepAlive, c.keepAlive) << c.input;
    EXPECT_EQ(parse.head.expectContinue, c.expectContinue) << c.input;
    // Every input ends at its blank line, so the head is the whole text. That holds for the row
    // announcing 12 body bytes too: the parser does not wait for a body.
    EXPECT_EQ(parse.head.headBytes, c.input.size()) << c.input;
  }
  // A pipelined second request is left for the next call: the head ends at the first blank line.
  const std::string first = "GET /a HTTP/1.1\r\n\r\n";
  // The joined text is a temporary that lives until the end of this statement, which is enough
  // because only a number is read from the result. The expected value is 19, the size of the first
  // request alone.
  EXPECT_EQ(ParseRequestHead(first + "GET /b HTTP/1.1\r\n\r\n", kLimits).head.headBytes, first.size());
}

}  // namespace
}  // namespace tv::server
