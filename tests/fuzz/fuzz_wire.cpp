// What crosses the network: request bodies the server decodes and answers the game parses.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "online/protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto form = tv::protocol::DecodeForm(text)) {
    // What decodes must encode and decode back to the same fields.
    auto again = tv::protocol::DecodeForm(tv::protocol::EncodeForm(*form));
    if (!again || again->size() != form->size()) __builtin_trap();
  }
  tv::protocol::ParseBoard(text);
  tv::protocol::ParseMission(text);
  tv::protocol::ParseChallenge(text);
  tv::protocol::ParseCount(text);
  tv::protocol::ParseLimit(text);
  tv::protocol::ParseDigits(text);
  return 0;
}
