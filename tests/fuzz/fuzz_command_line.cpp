// The command line and --date: any arguments are parsed or refused with a one-line reason.
// Input: the arguments separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args{"tollvane"};
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\0') {
      args.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  app::Options o;
  std::string error;
  if (!app::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, &error)) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
  } else if (o.seconds && o.frames) {
    __builtin_trap();
  }
  int date[5];
  if (app::ParseDate(text, date) && (date[1] < 1 || date[1] > 12 || date[2] < 1 || date[2] > 31)) __builtin_trap();
  return 0;
}
