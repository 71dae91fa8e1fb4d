#include "server/request_head.h"

namespace tv::server {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool ContainsTokenNoCase(std::string_view list, std::string_view token) {
  while (true) {
    const size_t comma = list.find(',');
    if (EqualsNoCase(Trim(list.substr(0, comma)), token)) return true;
    if (comma == std::string_view::npos) return false;
    list.remove_prefix(comma + 1);
  }
}

// The characters of a method or a header name.
bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum && std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) return false;
  }
  return true;
}

// A target is visible ASCII: no space, no control character, nothing past 0x7E.
bool IsTarget(std::string_view text) {
  if (text.empty() || text.front() != '/') return false;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) return false;
  }
  return true;
}

// Header values may hold tabs and bytes past ASCII (as opaque text), never another control character.
bool IsValue(std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t') || u == 0x7F) return false;
  }
  return true;
}

HeadParse Refuse(int status) {
  HeadParse parse;
  parse.result = HeadResult::refused;
  parse.status = status;
  return parse;
}

// "METHOD /target HTTP/1.x": 0 when good, else the refusal's status.
int ReadRequestLine(std::string_view line, RequestHead& head, bool& http10) {
  const size_t space1 = line.find(' ');
  if (space1 == std::string_view::npos) return 400;
  const size_t space2 = line.find(' ', space1 + 1);
  if (space2 == std::string_view::npos || line.find(' ', space2 + 1) != std::string_view::npos) return 400;
  const std::string_view method = line.substr(0, space1);
  const std::string_view target = line.substr(space1 + 1, space2 - space1 - 1);
  const std::string_view version = line.substr(space2 + 1);
  if (!IsToken(method) || !IsTarget(target)) return 400;
  if (version != "HTTP/1.1" && version != "HTTP/1.0") return version.starts_with("HTTP/") ? 505 : 400;
  http10 = version == "HTTP/1.0";
  head.method = method;
  std::string_view path = target.substr(1);
  if (const size_t question = path.find('?'); question != std::string_view::npos) {
    head.query = path.substr(question + 1);
    path = path.substr(0, question);
  }
  head.path = path;
  return 0;
}

}  // namespace

HeadParse ParseRequestHead(std::string_view received, const HeadLimits& limits) {
  // Blank lines before a request are tolerated (some clients end a body with an extra line break).
  size_t start = 0;
  while (received.substr(start, 2) == "\r\n") start += 2;
  if (start > limits.maxHeaderBytes) return Refuse(431);
  const std::string_view rest = received.substr(start);
  HeadParse parse;
  RequestHead& head = parse.head;
  bool http10 = false;
  // A broken request line is refused as soon as it is whole, without waiting for the rest of the head.
  const size_t lineEnd = rest.find("\r\n");
  if (lineEnd == std::string_view::npos) {
    return received.size() > limits.maxHeaderBytes ? Refuse(431) : parse;
  }
  if (const int status = ReadRequestLine(rest.substr(0, lineEnd), head, http10)) return Refuse(status);
  // The request line holds no line break, so the first blank line is at or after its end.
  const size_t blank = rest.find("\r\n\r\n");
  if (blank == std::string_view::npos) {
    return received.size() > limits.maxHeaderBytes ? Refuse(431) : parse;
  }
  head.headBytes = start + blank + 4;
  if (head.headBytes > limits.maxHeaderBytes) return Refuse(431);

  head.keepAlive = !http10;
  bool lengthSeen = false;
  bool transferCoded = false;
  std::string_view headers = blank > lineEnd ? rest.substr(lineEnd + 2, blank - lineEnd) : std::string_view{};
  while (!headers.empty()) {
    const size_t end = headers.find("\r\n");
    const std::string_view line = headers.substr(0, end);
    headers.remove_prefix(end == std::string_view::npos ? headers.size() : end + 2);
    if (line.empty()) continue;
    const size_t colon = line.find(':');
    // A folded line (one that starts with a space) or a name with a space before its colon is refused.
    if (colon == std::string_view::npos || !IsToken(line.substr(0, colon))) return Refuse(400);
    const std::string_view name = line.substr(0, colon);
    const std::string_view value = Trim(line.substr(colon + 1));
    if (!IsValue(value)) return Refuse(400);
    if (EqualsNoCase(name, "content-length")) {
      if (value.empty()) return Refuse(400);
      size_t parsed = 0;
      for (const char c : value) {
        if (c < '0' || c > '9') return Refuse(400);
        // Saturates just past the limit: any longer number is as much too long.
        parsed = parsed > limits.maxBodyBytes ? parsed : parsed * 10 + static_cast<size_t>(c - '0');
      }
      if (lengthSeen && parsed != head.contentLength) return Refuse(400);
      head.contentLength = parsed;
      lengthSeen = true;
    } else if (EqualsNoCase(name, "transfer-encoding")) {
      transferCoded = true;
    } else if (EqualsNoCase(name, "connection")) {
      if (ContainsTokenNoCase(value, "close")) {
        head.keepAlive = false;
      } else if (ContainsTokenNoCase(value, "keep-alive")) {
        head.keepAlive = true;
      }
    } else if (EqualsNoCase(name, "expect")) {
      head.expectContinue = EqualsNoCase(value, "100-continue");
    }
  }
  if (transferCoded) return Refuse(411);
  if (head.contentLength > limits.maxBodyBytes) return Refuse(413);
  parse.result = HeadResult::ready;
  return parse;
}

}  // namespace tv::server
