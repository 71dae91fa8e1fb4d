// The one file-loading helper: every failure is one line that starts with the file's name.
#include "platform/scene/text_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace tv {
namespace {

TEST(LoadTextFile, NamesTheFileInEveryFailure) {
  namespace fs = std::filesystem;
  // The process id keeps test processes running at the same time off each other's file.
  const fs::path file = fs::temp_directory_path() / ("tvtext-" + std::to_string(::getpid()) + ".txt");
  // The temporary stream closes at the end of this statement, so the bytes are on disk before the
  // first load.
  std::ofstream(file) << "speed 7";
  const std::string path = file.string();
  // Gives a reason without the path, which LoadTextFile has to put in front.
  auto refuse = [](std::string_view, std::string* why) {
    *why = "3: unknown word 'speed'";
    return false;
  };
  // Names the path itself; with `named` set it must not appear twice.
  auto named = [&](std::string_view, std::string* why) {
    *why = path + ":3: unknown word 'speed'";
    return false;
  };
  struct Case {
    std::string file;
    TextParser parse;
    LoadOptions options;
    std::string error;
  } cases[] = {
      {path + ".missing", refuse, {"palette"}, path + ".missing: cannot read the palette"},
      {path, refuse, {}, path + ": 3: unknown word 'speed'"},
      {path, named, {"input script", true}, path + ":3: unknown word 'speed'"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(LoadTextFile(c.file, c.parse, &error, c.options));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(LoadTextFile(c.file, c.parse, nullptr, c.options)) << "no error wanted: still false";
  }
  std::string seen;
  // The comma expression stores the text and then yields true, the parser's success.
  EXPECT_TRUE(LoadTextFile(path, [&](std::string_view text, std::string*) { return seen = text, true; }, nullptr));
  EXPECT_EQ(seen, "speed 7");
  fs::remove(file);
}

}  // namespace
}  // namespace tv
