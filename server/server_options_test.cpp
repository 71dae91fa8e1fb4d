// The server's command line: both value forms, its checks, and an offers file found from anywhere.
#include "server/server_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace tv::server {
namespace {

// Takes the list by value because it puts a program name in front, which the parser skips as
// argv[0].
bool Parse(std::vector<const char*> args, ServerOptions& o, std::string& err) {
  args.insert(args.begin(), "tollvane-server");
  return ParseServerOptions(static_cast<int>(args.size()), args.data(), o, &err);
}

// Mixes "--opt=value" and "--opt value" in one line, so a value taken from the wrong neighbour
// would upset the options after it.
TEST(ServerOptions, ReadsEveryOptionInBothForms) {
  ServerOptions o;
  std::string err;
  ASSERT_TRUE(Parse({"--db=sqlite:x.db", "--listen", "0.0.0.0:9000", "--address-rate=7", "--limit-loopback",
                     "--device-rate", "0", "--board-cache=0.5", "--offers", "o.txt", "--store-link", "https://s",
                     "--per-address=1000", "--thread-slice-us", "0"},
                    o, err))
      << err;
  EXPECT_EQ(o.database, "sqlite:x.db");
  EXPECT_EQ(o.listen, "0.0.0.0:9000");
  EXPECT_EQ(o.settings.addressRate, 7);
  // No option sets this directly; it is derived as twice the address rate of 7.
  EXPECT_EQ(o.settings.addressBurst, 14);
  EXPECT_TRUE(o.settings.limitLoopback);
  EXPECT_EQ(o.settings.devicePostRate, 0);
  EXPECT_EQ(o.settings.boardCacheSeconds, 0.5);
  EXPECT_EQ(o.offersFile, "o.txt");
  EXPECT_EQ(o.settings.storeLink, "https://s");
  EXPECT_EQ(o.limits.maxPerAddress, 1000);
  EXPECT_EQ(o.settings.threadSlice.count(), 0);
}

TEST(ServerOptions, RefusesBadValues) {
  // Each row expects the exact message. A bare "--db" or "--device-rate" must reach the server's
  // own checks, and for "--port 80" only the first leftover argument is named.
  struct Case {
    std::vector<const char*> args;
    const char* error;
  } cases[] = {
      {{"--address-rate", "-1"}, "--address-rate needs a number >= 0"},
      {{"--address-rate", "nan"}, "--address-rate needs a number >= 0"},
      {{"--device-rate"}, "--device-rate needs a number >= 0"},
      {{"--board-cache", "1s"}, "--board-cache needs seconds >= 0"},
      {{"--db"}, "--db needs a value"},
      {{"--per-address", "0"}, "--per-address needs a whole number >= 1"},
      {{"--per-address", "8.5"}, "--per-address needs a whole number >= 1"},
      {{"--thread-slice-us", "-5"}, "--thread-slice-us needs a whole number 0-100000"},
      {{"--port", "80"}, "bad argument: --port"},
  };
  for (auto& c : cases) {
    // Fresh options for each row, because a refused parse may already have written some of them.
    ServerOptions o;
    std::string err;
    EXPECT_FALSE(Parse(c.args, o, err)) << c.error;
    EXPECT_EQ(err, c.error);
  }
}

TEST(ServerOptions, TheDefaultOffersFileDoesNotDependOnTheWorkingFolder) {
  namespace fs = std::filesystem;
  const fs::path before = fs::current_path();
  // Leaves the starting folder, so a path relative to it would no longer lead to the offers file.
  fs::current_path(fs::temp_directory_path());
  ServerOptions o;
  std::string err;
  const bool ok = Parse({}, o, err);
  // Goes back before any assertion: a failing ASSERT returns at once and would leave later tests
  // in the temporary folder.
  fs::current_path(before);
  ASSERT_TRUE(ok) << err;
  // The last fallback, content/ under the working folder, is relative and would fail here, so the
  // file must have been found through the environment variable or by climbing from the test
  // program.
  EXPECT_TRUE(fs::path(o.offersFile).is_absolute()) << o.offersFile;
  EXPECT_TRUE(fs::exists(o.offersFile)) << o.offersFile;
  // rfind with position 0 can only match at the start, so this is a prefix check.
  EXPECT_NE(o.database.rfind("sqlite:", 0), std::string::npos);
}

}  // namespace
}  // namespace tv::server
