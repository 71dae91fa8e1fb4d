// Replay files come from the data folder or from another player: a bad one is refused with a message,
// never a crash, and one that reads gives frames that all read and writes back to a file that reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "replay/replay_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  game::Replay replay;
  std::string error;
  if (!game::ParseReplay(bytes, replay, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  game::ReplayFrameReader reader(replay);
  static game::ReplayFrame frame;
  uint32_t frames = 0;
  while (reader.Next(frame)) ++frames;
  if (frames != replay.frameCount || !reader.error().empty()) __builtin_trap();
  game::Replay again;
  if (!game::ParseReplay(game::SerializeReplay(replay), again, &error) || again.frameCount != replay.frameCount)
    __builtin_trap();
  return 0;
}
