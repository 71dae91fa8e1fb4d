// The offers file, which whoever runs the service edits by hand: a bad one is refused with a message,
// never a crash, and every entry a loaded file serves is one the game can read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "online/protocol.h"
#include "server/offers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  tv::server::Offers offers;
  std::string error;
  if (!offers.Parse(text, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  for (int64_t day = 0; day < 3; ++day) {
    const std::string mission = offers.MissionFor(day);
    const std::string challenge = offers.ChallengeFor(day);
    if (!mission.empty() && !tv::protocol::ParseMission(mission)) __builtin_trap();
    if (!challenge.empty() && !tv::protocol::ParseChallenge(challenge)) __builtin_trap();
  }
  return 0;
}
