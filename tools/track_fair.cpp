// tollvane-fairness: proves every shipped track stretch passable at every run speed and prints the
// tightest margin; exit 1 with the failing chunk's line when one is not.
//
//   tollvane-fairness [CONTENT_DIR [CODE...]]    (default: content; CODEs: check that sequence only)
#include <cstdio>
#include <string>
#include <vector>

#include "tools/fairness.h"

int main(int argc, char** argv) {
  const std::string dir = argc > 1 ? argv[1] : "content";
  if (argc > 1 && std::string(argv[1]).rfind("-", 0) == 0) {
    std::fprintf(stderr, "usage: tollvane-fairness [CONTENT_DIR [CODE...]]\n");
    return 2;
  }
  game::fair::Content content;
  std::string error;
  if (!game::fair::LoadContent(dir, content, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  const auto speeds = game::fair::Speeds(content);
  game::fair::Report r;
  if (argc > 2) {
    const std::vector<std::string> codes(argv + 2, argv + argc);
    for (float speed : speeds) {
      const game::fair::Report one = game::fair::CheckSequence(content, codes, speed, "the sequence");
      ++r.cases;
      if (!one.ok && r.ok) r.ok = false, r.failure = one.failure;
      if (one.margin < r.margin) r.margin = one.margin, r.tightest = one.tightest;
    }
  } else {
    r = game::fair::CheckAll(content, speeds);
  }
  if (!r.ok) {
    std::fprintf(stderr, "%s\n", r.failure.c_str());
    return 1;
  }
  std::printf("every track passes: %d cases (sequences x variant choices x %zu speeds from %.2f to %.2f)\n", r.cases,
              speeds.size(), content.startSpeed, content.maxSpeed);
  std::printf("tightest margin: %.2f units (%s)\n", r.margin, r.tightest.c_str());
  return 0;
}
