// Where a test's game looks for its web service when the test does not mean to talk to one:
//
//   options.server = tv::testing::kNoService;     // an in-process game (app::StartGame)
//   ... --server http://127.0.0.1:1/ ...           // a launch (game_launch.h adds it)
//
// Nothing listens on port 1 of the loopback, so every request fails at once, as with no network; a
// developer's own service on the game's default address never answers a test's run.
#pragma once

namespace tv::testing {

inline constexpr const char* kNoService = "http://127.0.0.1:1/";

}  // namespace tv::testing
