// tollvane-fairness: proves every shipped track stretch passable at every run speed and prints the
// tightest margin; exit 1 with the failing chunk's line when one is not.
//
//   tollvane-fairness [CONTENT_DIR]        (default: content)
#include <cstdio>
#include <string>

#include "tools/fairness.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "content";
  if (argc > 2 || (argc == 2 && std::string(argv[1]).rfind("-", 0) == 0)) {
    std::fprintf(stderr, "usage: tollvane-fairness [CONTENT_DIR]\n");
    return 2;
  }
  game::fair::Content content;
  std::string error;
  if (!game::fair::LoadContent(dir, content, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto speeds = game::fair::Speeds(content);
  const game::fair::Report r = game::fair::CheckAll(content, speeds);
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.failure.c_str());
    return 1;
  }
  std::printf("every track passes: %d cases (scenes x variant choices x %zu speeds from %.2f to %.2f)\n", r.cases,
              speeds.size(), content.startSpeed, content.maxSpeed);
  std::printf("tightest margin: %.2f units (%s)\n", r.margin, r.tightest.c_str());
  return 0;
}
