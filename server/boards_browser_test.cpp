// The boards page in a real headless browser: what a player's browser builds from it and what it draws.
// Skipped when no Chromium is on PATH. The screenshot is left as boards_page.png next to the test program.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/test_support.h"

namespace tv::server::test {
namespace {

namespace fs = std::filesystem;

// Directories are tried in PATH order, both names in each, so an earlier directory wins over the
// preferred name. An empty result makes the test skip.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      // An empty PATH entry means the current directory.
      const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
  }
  return {};
}

// Runs the browser with its output to `outFile`; false when it fails or outlasts `seconds`.
bool RunBrowser(const std::vector<std::string>& args, const std::string& outFile, int seconds) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    // These pointers borrow the strings in `args`, which stay alive until execv. The first must be
    // a full path, since execv does not search PATH.
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = ::open("/dev/null", O_WRONLY);
    if (out >= 0) dup2(out, 1);
    // Browser messages on stderr are dropped, so `outFile` holds only what goes to stdout, such as
    // the dumped document.
    if (null >= 0) dup2(null, 2);
    setpgid(0, 0);  // so that a stuck browser goes down with all its helpers
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process, and the parent sees a failed run.
    _exit(127);
  }
  if (pid < 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  // WNOHANG returns 0 while the browser runs; a blocking wait could not enforce the deadline.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      // Reaps the killed browser so that no zombie is left.
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that cannot be opened reads as empty, which the callers' checks then report.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// PNG stores its integers this way: bytes 00 00 01 9C give 412. The caller must make sure that
// four bytes exist from `at`.
uint32_t BigEndian(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // Without the cast a byte such as 9C could be negative, and its sign bits would overwrite the
  // higher bytes.
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(BoardsPageBrowser, ShowsTheSeededRowsInOrderAndAMarkupNameAsText) {
  const std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "no chromium on PATH";
  TempDir dir;
  ServerProcess server("sqlite:" + dir.path() + "/scores.db");
  ASSERT_TRUE(server.ok()) << server.failure();
  // Seeded out of score order, so insertion order cannot pass for ranking. The second name decodes
  // to "<i>Bo</i> <img src=x>".
  const struct {
    const char* id;
    const char* formName;
    int score;
  } seeded[] = {{"a", "Ann", 300}, {"b", "%3Ci%3EBo%3C%2Fi%3E+%3Cimg+src%3Dx%3E", 500}, {"c", "Cy", 100}};
  for (const auto& row : seeded) {
    const std::string form = std::string("table=useTollvane&idUser=") + row.id + "&name=" + row.formName +
                             "&avatar=Null&score=" + std::to_string(row.score) +
                             "&country=DE&win=0&lose=0&fail=0";
    ASSERT_EQ(Post(server.port(), "PostScoreQK.php", form).body, "Done");
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/boards?country=DE";
  // Each run has its own profile directory, so the second browser cannot meet a lock or state left
  // by the first.
  auto browser = [&](const std::string& profile, std::vector<std::string> extra) {
    std::vector<std::string> args = {chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update",
                                     "--disable-sync", "--user-data-dir=" + dir.path() + "/" + profile};
    // Chromium refuses to start as root with its sandbox on.
    if (::geteuid() == 0) args.push_back("--no-sandbox");
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(url);
    return args;
  };

  // The document the browser built: names are text nodes, never elements.
  const std::string domFile = dir.path() + "/dom.html";
  ASSERT_TRUE(RunBrowser(browser("dom", {"--dump-dom"}), domFile, 60)) << "chromium did not load the page";
  const std::string dom = ReadFile(domFile);
  // Writing the document out escapes angle brackets in text nodes again, so a name kept as text
  // comes back in this form, while real elements would show as plain tags.
  const std::string markupName = "&lt;i&gt;Bo&lt;/i&gt; &lt;img src=x&gt;";
  const size_t world = dom.find("World");
  ASSERT_NE(world, std::string::npos) << dom;
  // All three players are from DE and appear on both boards; searching from "World" finds the
  // first occurrence of each, expected by score as 500, 300, 100.
  const size_t first = dom.find(markupName, world);
  const size_t second = dom.find("Ann", world);
  const size_t third = dom.find("Cy", world);
  // npos is the largest size_t, so a missing second name already fails `second < third`; only the
  // first and third need their own test.
  EXPECT_TRUE(first != std::string::npos && first < second && second < third && third != std::string::npos)
      << "rows out of order:\n" << dom;
  EXPECT_EQ(dom.find("<i>"), std::string::npos) << "a name became markup:\n" << dom;
  EXPECT_EQ(dom.find("<img"), std::string::npos) << "a name became markup:\n" << dom;

  // What a phone-sized window draws.
  const std::string shot = TV_BOARDS_SHOT;
  // A picture left by an earlier run must not pass for this one's.
  fs::remove(shot);
  ASSERT_TRUE(RunBrowser(browser("shot", {"--window-size=412,915", "--hide-scrollbars", "--screenshot=" + shot}),
                         dir.path() + "/shot.log", 60))
      << "chromium took no screenshot";
  const std::string png = ReadFile(shot);
  // The first 24 bytes hold the signature and the header up to width and height, so the reads
  // below stay in range; the extra 1000 rule out a nearly empty file.
  ASSERT_GE(png.size(), 24u + 1000u) << "no screenshot at " << shot;
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The width sits at offset 16, after the 8-byte signature and the first chunk's length and type.
  EXPECT_EQ(BigEndian(png, 16), 412u) << "screenshot width";
  std::printf("boards page screenshot: %s\n", shot.c_str());
}

}  // namespace
}  // namespace tv::server::test
