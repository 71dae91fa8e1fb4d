// application/x-www-form-urlencoded, as the game posts its forms and the web service reads them: fields
// in the order given, unreserved bytes as they are, a space as '+', every other byte as %XX.
//
// Usage:
//   std::string body = tv::net::EncodeForm({{"table", "useTollvane"}, {"limit", "30"}});
//   std::optional<tv::net::FormFields> got = tv::net::DecodeForm(body);  // nullopt on "%4", "%zz"
//
// Plain standard C++ with no other dependency, so the web service links it as well as the game.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tv::net {

// Fields in the order they are sent.
using FormFields = std::vector<std::pair<std::string, std::string>>;

std::string UrlEncode(std::string_view text);
std::string EncodeForm(const FormFields& fields);
// Undoes UrlEncode; nullopt on a broken escape.
std::optional<std::string> UrlDecode(std::string_view text);
// Splits "a=1&b=2" (empty parts skipped, "a" reads as a=""); nullopt when any part fails to decode.
std::optional<FormFields> DecodeForm(std::string_view body);

}  // namespace tv::net
