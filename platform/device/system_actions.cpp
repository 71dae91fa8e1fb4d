#include "platform/device/system_actions.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

extern char** environ;

namespace tv {
namespace {

std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
std::vector<pid_t>& Running() {
  static std::vector<pid_t> running;
  return running;
}
bool g_quit = false;

bool SystemOpen(const std::string& address) {
  char program[] = "xdg-open";
  std::string arg = address;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) {
    std::fprintf(stderr, "open address: no opener could be started\n");
    return false;
  }
  Running().push_back(pid);
  return true;
}

}  // namespace

bool IsOpenableAddress(const std::string& address) {
  const bool scheme = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  if (!scheme || address.size() <= 8) return false;
  return std::none_of(address.begin(), address.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

bool OpenAddress(const std::string& address) {
  if (!IsOpenableAddress(address)) return false;
  if (Opener()) return Opener()(address);
  return SystemOpen(address);
}

bool TakeOpenFailure() {
  auto& running = Running();
  for (size_t i = 0; i < running.size(); ++i) {
    int status = 0;
    const pid_t done = waitpid(running[i], &status, WNOHANG);
    if (done == 0) continue;  // still running
    running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
    if (done < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return true;
    --i;
  }
  return false;
}

void SetAddressOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

void RequestQuit() { g_quit = true; }
bool QuitRequested() { return g_quit; }
void ClearQuitRequest() { g_quit = false; }

}  // namespace tv
